// Fuzzes the hits file reader. Whatever the bytes, reading every record ends
// at the end of the data or with "Overflow", "Out of string space" or "Input
// past end of file", never with a crash, a hang or unbounded memory; and the
// records and the failure are the same whatever the size of the read buffer,
// and when only some records are wanted (as a search reads them).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/failure.h"
#include "search/hits_file.h"
#include "search/read_record_if.h"

namespace {

using tunario::HitRecord;
using tunario::HitsFile;
using tunario::ProgramEnd;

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

struct Outcome {
    std::vector<std::string> records;
    int failure = 0;
    bool operator==(const Outcome&) const = default;
};

std::string Line(const tunario::RecordView& r) {
    return std::string(r.date) + '|' + std::to_string(r.weeks) + '|' + std::string(r.title) + '|' +
           std::string(r.artist) + '|' + std::string(r.kind) + '|' + std::string(r.extra);
}

// Every record when `everyOther` is false; otherwise only every other record
// is wanted and stored, and the others are taken as the reader showed them
// to the question whether they are wanted.
Outcome ReadAll(std::size_t bufferSize, bool everyOther = false) {
    Outcome outcome;
    HitsFile file;
    file.bufferSize = bufferSize;
    try {
        Open(file, gPath.c_str());
        HitRecord r;
        while (!AtEnd(file)) {
            if (!everyOther) {
                ReadRecord(file, r);
                outcome.records.push_back(Line(ViewOf(r)));
                continue;
            }
            const bool wanted = outcome.records.size() % 2 == 0;
            std::string seen;
            const bool stored = ReadRecordIf(file, r, [&](const tunario::RecordView& view) {
                seen = Line(view);
                return wanted;
            });
            if (stored != wanted || (wanted && Line(ViewOf(r)) != seen)) std::abort();
            outcome.records.push_back(seen);
        }
    } catch (const ProgramEnd& end) {
        outcome.failure = end.number;
    }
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    WriteFixture(data, size);
    // A buffer larger than any input reads it in one go, as the program's
    // own buffer does for a file of this size.
    const Outcome whole = ReadAll(std::max(size + 1, std::size_t{1} << 16));
    // A one-byte buffer puts a refill between every two bytes; it costs a
    // read per byte, so larger inputs use a prime size instead.
    for (std::size_t bufferSize : {std::size_t{7}, size <= 1024 ? std::size_t{1} : std::size_t{61}}) {
        if (!(ReadAll(bufferSize) == whole)) {
            std::fprintf(stderr, "a buffer of %zu bytes reads differently\n", bufferSize);
            std::abort();
        }
    }
    if (!(ReadAll(std::max(size + 1, std::size_t{1} << 16), true) == whole)) {
        std::fprintf(stderr, "reading only the wanted records reads differently\n");
        std::abort();
    }
    return 0;
}
