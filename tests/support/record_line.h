// A record written as one line, "date|weeks|title|artist|kind|extra", so a
// test compares whole records as readable texts.
#pragma once

#include <cstddef>
#include <string>

#include "reader/hit_record.h"

namespace tunario::testing {

std::string RecordLine(const RecordView& record);
inline std::string RecordLine(const HitRecord& record) { return RecordLine(ViewOf(record)); }

// The bytes of a plain record "d,1,t,a,s,xxx" of `length` bytes (at least
// 12), its CR LF included.
inline std::string RecordOfLength(std::size_t length) { return "d,1,t,a,s," + std::string(length - 12, 'x') + "\r\n"; }

}  // namespace tunario::testing
