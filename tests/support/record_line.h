// A record written as one line, "date|weeks|title|artist|kind|extra", so a
// test compares whole records as readable texts.
#pragma once

#include <string>

#include "reader/hit_record.h"

namespace tunario::testing {

std::string RecordLine(const RecordView& record);
inline std::string RecordLine(const HitRecord& record) { return RecordLine(ViewOf(record)); }

}  // namespace tunario::testing
