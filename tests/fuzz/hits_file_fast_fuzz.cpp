// Fuzzes the hits file reader for breadth: hundreds of inputs a second,
// with the fastest kernel, one buffer that holds the whole input and no
// sanitizer, where hits_file_fuzz.cpp tries every kernel and buffer size
// against the plain grammar. Every path is held to the field-by-field
// reader:
// - the record scan reads the same records, stops at the same place and
//   fails the same way;
// - the record skip, started at every record's first byte (and at each of
//   64 records put before the input, to enter it at every place of a
//   block), stops at the first byte of a record, having passed only
//   records that the field-by-field reader reads whole, without a failure,
//   before the end of the data, and that the search does not want;
// - a search, skip and scan together, lists what the field-by-field
//   reader lists and stops where it stops.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "console/failure.h"
#include "reader/field_reader.h"
#include "reader/hits_file.h"
#include "reader/read_record_if.h"
#include "reader/record_skip.h"
#include "reader/text_match.h"
#include "tests/fuzz/fuzz_fixture.h"
#include "tests/support/record_line.h"

namespace {

using tunario::HitRecord;
using tunario::HitsFile;
using tunario::ProgramEnd;
using tunario::fuzz::FuzzSearch;
using tunario::testing::RecordLine;

// Every record of a file as one path reads it.
struct Reading {
    std::vector<HitRecord> records;
    std::vector<std::uint64_t> starts;  // each record's first byte, then that of the record after the last
    std::uint64_t stoppedAt = 0;        // where the reading stopped
    int failure = 0;
};

bool operator==(const Reading& a, const Reading& b) {
    return a.records == b.records && a.starts == b.starts && a.stoppedAt == b.stoppedAt && a.failure == b.failure;
}

template <typename Read>
Reading ReadEvery(const char* path, std::size_t bufferSize, Read read) {
    Reading reading;
    HitsFile file;
    file.bufferSize = bufferSize;
    try {
        Open(file, path);
        HitRecord record;
        while (!AtEnd(file)) {
            reading.starts.push_back(ReadOffset(file));
            read(file, record);
            reading.records.push_back(record);
        }
    } catch (const ProgramEnd& end) {
        reading.failure = end.number;
    }
    if (reading.starts.size() == reading.records.size()) reading.starts.push_back(ReadOffset(file));
    reading.stoppedAt = ReadOffset(file);
    CloseAll(file);
    return reading;
}


std::string Describe(const Reading& reading) {
    std::string text = std::to_string(reading.records.size()) + " records";
    for (std::size_t i = 0; i < reading.records.size(); ++i) {
        text += "\n  at " + std::to_string(reading.starts[i]) + ": " + RecordLine(reading.records[i]);
    }
    return text + "\n  stopped at " + std::to_string(reading.stoppedAt) + ", failure " +
           std::to_string(reading.failure);
}

// The skip started at the first byte of each record, the whole input in the
// buffer.
void CheckSkipFromEveryRecord(const char* path, std::size_t bufferSize, const Reading& fields,
                              const FuzzSearch& search) {
    HitsFile file;
    file.bufferSize = bufferSize;
    Open(file, path);
    if (!AtEnd(file)) {  // fills the buffer
        for (std::size_t from = 0; from < fields.starts.size(); ++from) {
            file.position = static_cast<std::size_t>(fields.starts[from]);
            tunario::SkipRecordsWithout(file, search.filter);
            const auto first = fields.starts.begin() + static_cast<std::ptrdiff_t>(from);
            const auto stop = std::find(first, fields.starts.end(), file.position);
            const std::string where = "the skip of " + search.name + " from offset " + std::to_string(*first) +
                                      " to " + std::to_string(file.position);
            if (stop == fields.starts.end()) tunario::fuzz::Mismatch(where + " stops elsewhere than at a record");
            for (auto passed = first; passed != stop; ++passed) {
                const HitRecord& record = fields.records[static_cast<std::size_t>(passed - fields.starts.begin())];
                if (search.wants(tunario::ViewOf(record))) {
                    tunario::fuzz::Mismatch(where + " passes a match: " + RecordLine(record));
                }
            }
        }
    }
    CloseAll(file);
}

// A search as the program runs it: the records it lists, and where and how
// it stops.
Reading Search(const char* path, std::size_t bufferSize, const FuzzSearch& search) {
    Reading listing;
    HitsFile file;
    file.bufferSize = bufferSize;
    try {
        Open(file, path);
        HitRecord record;
        for (;;) {
            tunario::SkipRecordsWithout(file, search.filter);
            if (AtEnd(file)) break;
            const std::uint64_t start = ReadOffset(file);
            if (ReadRecordIf(file, record, search.wants)) {
                listing.starts.push_back(start);
                listing.records.push_back(record);
            }
        }
    } catch (const ProgramEnd& end) {
        listing.failure = end.number;
    }
    listing.stoppedAt = ReadOffset(file);
    CloseAll(file);
    return listing;
}

// What the field-by-field reader's search lists.
Reading Matches(const Reading& fields, const FuzzSearch& search) {
    Reading listing;
    for (std::size_t i = 0; i < fields.records.size(); ++i) {
        if (!search.wants(tunario::ViewOf(fields.records[i]))) continue;
        listing.starts.push_back(fields.starts[i]);
        listing.records.push_back(fields.records[i]);
    }
    listing.stoppedAt = fields.stoppedAt;
    listing.failure = fields.failure;
    return listing;
}

// 64 plain records of 11 bytes, with no title or artist to hold a key: as
// 11 and 64 have no factor in common, the skip started at each of them
// enters the input at another of the 64 places of a block. A fault that
// needs one byte of the input at the end of a block is then tried with every
// input, not with one in 64.
constexpr std::size_t kAlignments = 64;
const std::string kAlignmentRecord = "d,1,,,s,x\r\n";

// What the field-by-field reader reads from the input with the alignment
// records before it, from its reading of the input alone.
Reading AfterAlignments(const Reading& input) {
    Reading reading;
    HitRecord alignment;
    alignment.date = "d";
    alignment.weeks = 1;
    alignment.kind = "s";
    alignment.extra = "x";
    reading.records.assign(kAlignments, alignment);
    reading.records.insert(reading.records.end(), input.records.begin(), input.records.end());
    for (std::size_t i = 0; i < kAlignments; ++i) reading.starts.push_back(i * kAlignmentRecord.size());
    const std::size_t shift = kAlignments * kAlignmentRecord.size();
    for (std::uint64_t start : input.starts) reading.starts.push_back(start + shift);
    reading.stoppedAt = input.stoppedAt + shift;
    reading.failure = input.failure;
    return reading;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* path = tunario::fuzz::WriteFixture(data, size);
    std::size_t whole = std::max(size + 1, tunario::kHitsBufferSize);
    const Reading fields = ReadEvery(path, whole, tunario::ReadFields);
    const Reading scanned = ReadEvery(path, whole, tunario::ReadRecord);
    if (scanned != fields) {
        tunario::fuzz::Mismatch("the record scan reads " + Describe(scanned) + "\nthe field-by-field reader " +
                                Describe(fields));
    }
    const std::vector<FuzzSearch> searches = tunario::fuzz::Searches(path, data, size);
    for (const FuzzSearch& search : searches) {
        const Reading listed = Search(path, whole, search);
        const Reading expected = Matches(fields, search);
        if (listed != expected) {
            tunario::fuzz::Mismatch(search.name + " lists " + Describe(listed) + "\nthe field-by-field reader " +
                                    Describe(expected));
        }
    }

    std::string aligned;
    for (std::size_t i = 0; i < kAlignments; ++i) aligned += kAlignmentRecord;
    aligned.append(reinterpret_cast<const char*>(data), size);
    path = tunario::fuzz::WriteFixture(reinterpret_cast<const std::uint8_t*>(aligned.data()), aligned.size());
    whole = std::max(aligned.size() + 1, tunario::kHitsBufferSize);
    const Reading alignedFields = AfterAlignments(fields);
    for (const FuzzSearch& search : searches) CheckSkipFromEveryRecord(path, whole, alignedFields, search);
    return 0;
}
