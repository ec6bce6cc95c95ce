// The common case of the hits file, read in one pass: a record that stands
// on one plain line. It gives exactly the record that the field-by-field
// reader gives for such a line, several times faster.
#pragma once

#include <cstddef>
#include <optional>

#include "search/hit_record.h"
#include "search/hits_file.h"

namespace tunario {

// How much longer than the file data it holds the reader's buffer is, so
// that `ReadPlainLine` can look past the data without a bounds check.
inline constexpr std::size_t kPlainLinePadding = 192;

// Reads the next record when it is a plain line: six unquoted fields with no
// control byte or quote in them, every text without leading or trailing
// blanks, weeks of one to four digits, and CR LF at the end, all among the
// bytes in the buffer. The view then shows the record in place in the
// buffer, until the next read. Gives nothing, having consumed nothing, for
// any other record, which the field-by-field reader then takes. (The view is
// returned rather than filled in, so that a caller does not clear one for
// every record.)
std::optional<RecordView> FindPlainLine(HitsFile& file);

// Stores a record that `FindPlainLine` has just found.
void StorePlainLine(const RecordView& view, HitRecord& record);

// `FindPlainLine` and `StorePlainLine` together.
bool ReadPlainLine(HitsFile& file, HitRecord& record);

}  // namespace tunario
