// Reading a record that is wanted only when it matches: a search stores the
// texts of the records it lists and not of the many it passes over, which
// keeps it at the speed of the scan.
#pragma once

#include <optional>

#include "search/hit_record.h"
#include "search/hits_file.h"
#include "search/plain_line.h"

namespace tunario {

// Reads the next record exactly as `ReadRecord` does, with the same failures,
// and asks `wanted` about it. Only a wanted record is sure to be stored in
// `record`; returns whether it was wanted.
template <typename Wanted>
bool ReadRecordIf(HitsFile& file, HitRecord& record, Wanted wanted) {
    if (const std::optional<RecordView> view = FindPlainLine(file)) {
        if (!wanted(*view)) return false;
        StorePlainLine(*view, record);
        return true;
    }
    ReadRecord(file, record);
    return wanted(ViewOf(record));
}

}  // namespace tunario
