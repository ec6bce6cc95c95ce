// What the hits file's fuzz targets share: the input written as the hits
// file, the search keys taken from it, and the report of a difference.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "reader/field_reader.h"
#include "reader/hit_record.h"
#include "reader/record_skip.h"

namespace tunario::fuzz {

// Writes the input to a file of its own, made once and removed at exit;
// returns its path.
const char* WriteFixture(const std::uint8_t* data, std::size_t size);

// A search the targets try: what its skip passes records with, and which
// records it lists.
struct FuzzSearch {
    std::string name;  // for a report
    KeyFilter filter;
    std::function<bool(const RecordView&)> wants;
};

// Text searches for keys that the records of the input hold, and for one
// made of its first bytes: a part of the title, of the artist and of the
// date (which the year search's skip looks at) of one of the records,
// upper-cased; and weeks searches for every value and for ranges drawn from
// the input's first bytes.
std::vector<FuzzSearch> Searches(const char* path, const std::uint8_t* data, std::size_t size);

// Reports on standard error that `what` reads otherwise than it should, then
// aborts, so that libFuzzer keeps the input.
[[noreturn]] void Mismatch(const std::string& what);

}  // namespace tunario::fuzz
