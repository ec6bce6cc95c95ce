// One record of the hits file. The searches share one record, which every
// read overwrites, so its texts keep their capacity from record to record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tunario {

struct HitRecord {
    std::string date;
    std::int16_t weeks = 0;
    std::string title;
    std::string artist;
    std::string kind;   // "a" album, "s" single
    std::string extra;  // read and never used

    bool operator==(const HitRecord&) const = default;
};

// A record as read, seen where its texts stand: in the reader's buffer or in
// a `HitRecord`. Valid until the next read.
struct RecordView {
    std::string_view date;
    std::int16_t weeks = 0;
    std::string_view title;
    std::string_view artist;
    std::string_view kind;
    std::string_view extra;
};

inline RecordView ViewOf(const HitRecord& record) {
    return {record.date, record.weeks, record.title, record.artist, record.kind, record.extra};
}

}  // namespace tunario
