// What the hits file's fuzz targets share: the input written as the hits
// file, the search keys taken from it, and the report of a difference.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "reader/field_reader.h"

namespace tunario::fuzz {

// Writes the input to a file of its own, made once and removed at exit;
// returns its path.
const char* WriteFixture(const std::uint8_t* data, std::size_t size);

// Keys that the records of the input hold, and one made of its first bytes:
// a part of the title and of the artist of one of the records, upper-cased.
std::vector<std::pair<RecordField, std::string>> SearchKeys(const char* path, const std::uint8_t* data,
                                                            std::size_t size);

// Reports on standard error that `what` reads otherwise than it should, then
// aborts, so that libFuzzer keeps the input.
[[noreturn]] void Mismatch(const std::string& what);

}  // namespace tunario::fuzz
