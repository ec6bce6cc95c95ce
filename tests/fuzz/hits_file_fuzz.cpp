// Fuzzes the hits file reader. Whatever the bytes, reading every record ends
// at the end of the data or with "Overflow", "Out of string space" or "Input
// past end of file", never with a crash, a hang or unbounded memory; and the
// records, the offsets the reader reports and the failure are those of a
// plain byte-by-byte reading of the grammar (reference_reader.h): through
// the record scan with each of its kernels, through the field-by-field
// reader alone, through buffers of every size, and when only some records
// are wanted (as a search reads them). A text search, which passes over the
// records whose field cannot hold its key, lists the records, and stops
// where and how, that the field-by-field reader gives.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/failure.h"
#include "reader/field_reader.h"
#include "reader/hits_file.h"
#include "reader/read_record_if.h"
#include "reader/record_scan.h"
#include "reader/record_skip.h"
#include "reader/scan_index.h"
#include "reader/text_match.h"
#include "tests/fuzz/reference_reader.h"
#include "tests/support/record_line.h"

namespace {

using tunario::HitRecord;
using tunario::HitsFile;
using tunario::ProgramEnd;
using tunario::reference::Outcome;

std::string gDirectory;
std::string gPath;

void RemoveFixture() {
    unlink(gPath.c_str());
    rmdir(gDirectory.c_str());
}

void WriteFixture(const std::uint8_t* data, std::size_t size) {
    if (gPath.empty()) {
        char pattern[] = "/tmp/tunario-fuzz-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        gDirectory = pattern;
        gPath = gDirectory + "/tunario.del";
        std::atexit(RemoveFixture);
    }
    const int fd = open(gPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) std::abort();
    std::size_t written = 0;
    while (written < size) {
        const ssize_t n = write(fd, data + written, size - written);
        if (n <= 0) std::abort();
        written += static_cast<std::size_t>(n);
    }
    close(fd);
}

enum class Path {
    kEveryRecord,  // ReadRecord: the scan, or the field reader where it declines
    kEveryOther,   // ReadRecordIf wanting every other record, as a search does
    kFieldsOnly,   // the field-by-field reader alone
};

Outcome ReadAll(std::size_t bufferSize, Path path) {
    Outcome outcome;
    HitsFile file;
    file.bufferSize = bufferSize;
    try {
        Open(file, gPath.c_str());
        HitRecord r;
        while (!AtEnd(file)) {
            if (path == Path::kEveryOther) {
                // The unwanted records are taken as the reader showed them
                // to the question whether they are wanted.
                const bool wanted = outcome.records.size() % 2 == 0;
                std::string seen;
                const bool stored = ReadRecordIf(file, r, [&](const tunario::RecordView& view) {
                    seen = tunario::testing::RecordLine(view);
                    return wanted;
                });
                if (stored != wanted || (wanted && tunario::testing::RecordLine(r) != seen)) std::abort();
                outcome.records.push_back(seen);
            } else {
                if (path == Path::kEveryRecord) {
                    ReadRecord(file, r);
                } else {
                    ReadFields(file, r);
                }
                outcome.records.push_back(tunario::testing::RecordLine(r));
            }
            outcome.offsets.push_back(ReadOffset(file));
        }
    } catch (const ProgramEnd& end) {
        outcome.failure = end.number;
    }
    outcome.offsets.push_back(ReadOffset(file));
    CloseAll(file);
    switch (outcome.failure) {
    case 0:
    case tunario::kOverflow:
    case tunario::kOutOfStringSpace:
    case tunario::kInputPastEndOfFile:
        break;
    default:
        std::fprintf(stderr, "unexpected failure %d\n", outcome.failure);
        std::abort();
    }
    return outcome;
}

// The field that a search of `field` looks at: the date for the year
// search, which the skip passes over where it cannot hold the year's key.
std::string_view SearchedText(const tunario::RecordView& view, tunario::RecordField field) {
    return field == tunario::RecordField::Date ? view.date
           : field == tunario::RecordField::Title ? view.title
                                                  : view.artist;
}

// A search that passes over records with `filter` and lists the records that
// `matches`: the records it lists, then where the reading stopped. Without
// `skip` every record is read by the field-by-field reader.
template <typename Matches>
Outcome Search(std::size_t bufferSize, const tunario::KeyFilter& filter, Matches matches, bool skip) {
    Outcome outcome;
    HitsFile file;
    file.bufferSize = bufferSize;
    try {
        Open(file, gPath.c_str());
        HitRecord r;
        for (;;) {
            if (skip) tunario::SkipRecordsWithout(file, filter);
            if (AtEnd(file)) break;
            if (skip) {
                if (!ReadRecordIf(file, r, matches)) continue;
            } else {
                ReadFields(file, r);
                if (!matches(tunario::ViewOf(r))) continue;
            }
            outcome.records.push_back(tunario::testing::RecordLine(r));
        }
    } catch (const ProgramEnd& end) {
        outcome.failure = end.number;
    }
    outcome.offsets.push_back(ReadOffset(file));
    CloseAll(file);
    return outcome;
}

// A text search for `upperKey` in `field`.
Outcome Search(std::size_t bufferSize, tunario::RecordField field, const std::string& upperKey, bool skip) {
    return Search(
        bufferSize, tunario::FilterFor(field, upperKey),
        [&](const tunario::RecordView& view) { return tunario::ContainsUpperCased(SearchedText(view, field), upperKey); },
        skip);
}

// A weeks search for the values from `low` to `high`.
Outcome Search(std::size_t bufferSize, std::pair<int, int> range, bool skip) {
    const int low = range.first, high = range.second;
    return Search(
        bufferSize, tunario::FilterForWeeks(low, high),
        [&](const tunario::RecordView& view) { return view.weeks >= low && view.weeks <= high; }, skip);
}

// Ranges of the weeks search: every value it takes, and two drawn from the
// input's first bytes.
std::vector<std::pair<int, int>> WeeksRanges(const std::uint8_t* data, std::size_t size) {
    std::vector<std::pair<int, int>> ranges{{1, 99}};
    if (size >= 2) {
        const int low = 1 + data[0] % 99;
        ranges.emplace_back(low, low);
        ranges.emplace_back(low, std::max(low, data[1] % 100));
    }
    return ranges;
}

// Keys that the records of the input hold, and one made of its first bytes:
// a part of the title and of the artist of one of the records.
std::vector<std::pair<tunario::RecordField, std::string>> SearchKeys(const std::uint8_t* data, std::size_t size) {
    std::vector<std::pair<tunario::RecordField, std::string>> keys;
    const std::string head(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 3));
    if (!head.empty()) {
        keys.emplace_back(tunario::RecordField::Artist, tunario::UpperCaseAZ(head));
        keys.emplace_back(tunario::RecordField::Title, tunario::UpperCaseAZ(head));
    }
    HitsFile file;
    file.bufferSize = std::max(size + 1, std::size_t{1} << 16);
    try {
        Open(file, gPath.c_str());
        HitRecord r;
        for (std::size_t n = 0; n <= size % 7 && !AtEnd(file); ++n) ReadFields(file, r);
        const auto part = [&](const std::string& text) {
            const std::size_t length = std::min<std::size_t>(text.size(), 1 + size % 5);
            return tunario::UpperCaseAZ(text.substr((text.size() - length) / 2, length));
        };
        if (!r.title.empty()) keys.emplace_back(tunario::RecordField::Title, part(r.title));
        if (!r.artist.empty()) keys.emplace_back(tunario::RecordField::Artist, part(r.artist));
        if (!r.date.empty()) keys.emplace_back(tunario::RecordField::Date, part(r.date));
    } catch (const ProgramEnd&) {
    }
    CloseAll(file);
    return keys;
}

void Expect(const Outcome& outcome, const Outcome& expected, const char* what, std::size_t bufferSize) {
    if (outcome == expected) return;
    std::fprintf(stderr, "%s with a buffer of %zu bytes reads differently from the reference\n", what,
                 bufferSize);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    WriteFixture(data, size);
    const Outcome expected =
        tunario::reference::Reader(std::string_view(reinterpret_cast<const char*>(data), size)).ReadAll();
    // A buffer larger than any input reads it in one go, as the program's own
    // buffer does for a file of this size; a one-byte buffer puts a refill
    // between every two bytes, at a read per byte, so larger inputs use a
    // prime size instead.
    const std::size_t whole = std::max(size + 1, std::size_t{1} << 16);
    const std::size_t small = size <= 1024 ? 1 : 61;
    for (tunario::ScanKernel kernel : tunario::RunnableScanKernels()) {
        tunario::UseScanKernel(kernel);
        for (std::size_t bufferSize : {whole, std::size_t{7}, std::size_t{64}, small}) {
            Expect(ReadAll(bufferSize, Path::kEveryRecord), expected, tunario::ScanKernelName(kernel), bufferSize);
        }
        Expect(ReadAll(whole, Path::kEveryOther), expected, "reading only the wanted records", whole);
    }
    for (std::size_t bufferSize : {whole, small}) {
        Expect(ReadAll(bufferSize, Path::kFieldsOnly), expected, "the field-by-field reader", bufferSize);
    }
    for (const auto& [field, key] : SearchKeys(data, size)) {
        const Outcome listed = Search(whole, field, key, false);
        for (tunario::ScanKernel kernel : tunario::RunnableScanKernels()) {
            tunario::UseScanKernel(kernel);
            for (std::size_t bufferSize : {whole, std::size_t{200}}) {
                Expect(Search(bufferSize, field, key, true), listed, "a text search", bufferSize);
            }
        }
    }
    for (const std::pair<int, int>& range : WeeksRanges(data, size)) {
        const Outcome listed = Search(whole, range, false);
        for (tunario::ScanKernel kernel : tunario::RunnableScanKernels()) {
            tunario::UseScanKernel(kernel);
            for (std::size_t bufferSize : {whole, std::size_t{200}}) {
                Expect(Search(bufferSize, range, true), listed, "a weeks search", bufferSize);
            }
        }
    }
    return 0;
}
