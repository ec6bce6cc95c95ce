/*
 * Joins a record's fields with '|' in the order date, weeks, title, artist, kind, extra, with the
 * weeks written as a decimal number.
 */
#include "tests/support/record_line.h"

namespace tunario::testing {

std::string RecordLine(const RecordView& record) {
    std::string line(record.date);
    line += '|';
    line += std::to_string(record.weeks);
    for (std::string_view field : {record.title, record.artist, record.kind, record.extra}) {
        line += '|';
        line += field;
    }
    return line;
}

}  // namespace tunario::testing
