// One record of the hits file. The searches share one record, which every
// read overwrites, so its texts keep their capacity from record to record.
#pragma once

#include <cstdint>
#include <string>

namespace tunario {

struct HitRecord {
    std::string date;
    std::int16_t weeks = 0;
    std::string title;
    std::string artist;
    std::string kind;   // "a" album, "s" single
    std::string extra;  // read and never used
};

}  // namespace tunario
