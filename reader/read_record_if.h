// Reading a record that is wanted only when it matches: a search stores the
// texts of the records it lists and not of the many it passes over, which
// keeps it at the speed of the scan. This is the reader's one record path:
// `ReadRecord` is this with every record wanted.
#pragma once

#include <optional>

#include "reader/field_reader.h"
#include "reader/hit_record.h"
#include "reader/hits_file.h"
#include "reader/record_scan.h"

namespace tunario {

// Reads the next record exactly as the field-by-field reader does, with the
// same failures, and asks `wanted` about it: the record scan takes it in one
// pass, or, when it cannot, the field-by-field reader reads it from where the
// scan started. Only a wanted record is sure to be stored in `record`;
// returns whether it was wanted.
template <typename Wanted>
bool ReadRecordIf(HitsFile& file, HitRecord& record, Wanted wanted) {
    const std::optional<bool> scanned = ScanRecord(file, [&](const RecordView& view) {
        if (!wanted(view)) return false;
        StoreScannedRecord(view, record);
        return true;
    });
    if (scanned) return *scanned;
    ReadFields(file, record);
    return wanted(ViewOf(record));
}

}  // namespace tunario
