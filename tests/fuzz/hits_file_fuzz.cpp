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
#include <algorithm>
#include <cstdint>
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
#include "tests/fuzz/fuzz_fixture.h"
#include "tests/fuzz/reference_reader.h"
#include "tests/support/record_line.h"

namespace {

// The input, written as a hits file.
const char* gPath = nullptr;

using tunario::HitRecord;
using tunario::HitsFile;
using tunario::ProgramEnd;
using tunario::reference::Outcome;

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
        Open(file, gPath);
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
                if (stored != wanted || (wanted && tunario::testing::RecordLine(r) != seen)) {
                    tunario::fuzz::Mismatch("reading only the wanted records stores another record than it shows: " +
                                            seen);
                }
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
        tunario::fuzz::Mismatch("reading ends with failure " + std::to_string(outcome.failure));
    }
    return outcome;
}

// A search: the records it lists, then where the reading stopped. Without
// `skip` every record is read by the field-by-field reader.
Outcome Search(std::size_t bufferSize, const tunario::fuzz::FuzzSearch& search, bool skip) {
    Outcome outcome;
    HitsFile file;
    file.bufferSize = bufferSize;
    try {
        Open(file, gPath);
        HitRecord r;
        for (;;) {
            if (skip) tunario::SkipRecordsWithout(file, search.filter);
            if (AtEnd(file)) break;
            if (skip) {
                if (!ReadRecordIf(file, r, search.wants)) continue;
            } else {
                ReadFields(file, r);
                if (!search.wants(tunario::ViewOf(r))) continue;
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

std::string Describe(const Outcome& outcome) {
    std::string text = std::to_string(outcome.records.size()) + " records";
    for (std::size_t i = 0; i < outcome.records.size(); ++i) {
        text += "\n  " + outcome.records[i];
        if (i < outcome.offsets.size()) text += "  (up to " + std::to_string(outcome.offsets[i]) + ")";
    }
    if (!outcome.offsets.empty()) text += "\n  stopped at " + std::to_string(outcome.offsets.back());
    return text + ", failure " + std::to_string(outcome.failure);
}

void Expect(const Outcome& outcome, const Outcome& expected, const std::string& what, std::size_t bufferSize) {
    if (outcome == expected) return;
    tunario::fuzz::Mismatch(what + " with a buffer of " + std::to_string(bufferSize) + " bytes reads " +
                            Describe(outcome) + "\nwhere it should read " + Describe(expected));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gPath = tunario::fuzz::WriteFixture(data, size);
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
            Expect(ReadAll(bufferSize, Path::kEveryRecord), expected,
                   std::string("the record scan with the ") + tunario::ScanKernelName(kernel) + " kernel", bufferSize);
        }
        Expect(ReadAll(whole, Path::kEveryOther), expected, "reading only the wanted records", whole);
    }
    for (std::size_t bufferSize : {whole, small}) {
        Expect(ReadAll(bufferSize, Path::kFieldsOnly), expected, "the field-by-field reader", bufferSize);
    }
    for (const tunario::fuzz::FuzzSearch& search : tunario::fuzz::Searches(gPath, data, size)) {
        const Outcome listed = Search(whole, search, false);
        for (tunario::ScanKernel kernel : tunario::RunnableScanKernels()) {
            tunario::UseScanKernel(kernel);
            for (std::size_t bufferSize : {whole, std::size_t{200}}) {
                Expect(Search(bufferSize, search, true), listed,
                       search.name + " with the " + tunario::ScanKernelName(kernel) + " kernel", bufferSize);
            }
        }
    }
    return 0;
}
