/*
 * Writes each fuzz input to a private temporary file and derives from it the searches the targets
 * compare. The file's path is made on the first call and reused, so every later input overwrites
 * the same file. Searches opens that file with a buffer big enough for the whole input, takes text
 * keys from the input's first bytes and from a record read from it, and adds weeks searches whose
 * ranges come from the first two bytes.
 */
#include "tests/fuzz/fuzz_fixture.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "console/failure.h"
#include "reader/hits_file.h"
#include "reader/text_match.h"

namespace tunario::fuzz {

namespace {

// Both stay empty until the first WriteFixture call and never change after it.
std::string gDirectory;
std::string gPath;

// Runs at exit; the file goes first, because rmdir removes only an empty directory.
void RemoveFixture() {
    unlink(gPath.c_str());
    rmdir(gDirectory.c_str());
}

}  // namespace

const char* WriteFixture(const std::uint8_t* data, std::size_t size) {
    if (gPath.empty()) {
        char pattern[] = "/tmp/tunario-fuzz-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        gDirectory = pattern;
        gPath = gDirectory + "/tunario.del";
        std::atexit(RemoveFixture);
    }
    // O_TRUNC makes each input replace the previous one whole; an empty input leaves an empty
    // file.
    const int fd = open(gPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) std::abort();
    std::size_t written = 0;
    // write may take fewer bytes than asked, so the loop repeats until all are written; a return
    // of 0 or an error aborts.
    while (written < size) {
        const ssize_t n = write(fd, data + written, size - written);
        if (n <= 0) std::abort();
        written += static_cast<std::size_t>(n);
    }
    close(fd);
    // This points into gPath, which is never reassigned after the first call, so it stays valid
    // between calls.
    return gPath.c_str();
}

namespace {

// A search for `upperKey` in `field`, as the artist and title searches look
// for it; in the date, the test that the year search's skip stands for.
FuzzSearch TextSearch(RecordField field, const std::string& upperKey) {
    static const char* const kNames[] = {"date", "weeks", "title", "artist", "kind", "extra"};
    return {std::string("a search of the ") + kNames[static_cast<int>(field)] + " for \"" + upperKey + "\"",
            FilterFor(field, upperKey), [field, upperKey](const RecordView& view) {
                // Date and Title pick their field; every other field searches the artist.
                const std::string_view text = field == RecordField::Date    ? view.date
                                              : field == RecordField::Title ? view.title
                                                                            : view.artist;
                return ContainsUpperCased(text, upperKey);
            }};
}

// A weeks search for the values from `low` to `high`.
FuzzSearch WeeksSearch(int low, int high) {
    return {"a weeks search from " + std::to_string(low) + " to " + std::to_string(high), FilterForWeeks(low, high),
            [low, high](const RecordView& view) { return view.weeks >= low && view.weeks <= high; }};
}

}  // namespace

std::vector<FuzzSearch> Searches(const char* path, const std::uint8_t* data, std::size_t size) {
    std::vector<std::pair<RecordField, std::string>> keys;
    const std::string head(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 3));
    if (!head.empty()) {
        keys.emplace_back(RecordField::Artist, UpperCaseAZ(head));
        keys.emplace_back(RecordField::Title, UpperCaseAZ(head));
    }
    HitsFile file;
    // The buffer holds the whole input plus one byte, with a floor of 65,536 bytes.
    file.bufferSize = std::max(size + 1, std::size_t{1} << 16);
    try {
        Open(file, path);
        HitRecord r;
        // Up to size % 7 + 1 records are read, and r keeps the last one; a 10-byte input reads up
        // to 4.
        for (std::size_t n = 0; n <= size % 7 && !AtEnd(file); ++n) ReadFields(file, r);
        const auto part = [&](const std::string& text) {
            // The key is centred in the field: with a 12-byte input, "HELLO" gives length 3 from
            // index 1, "ELL".
            const std::size_t length = std::min<std::size_t>(text.size(), 1 + size % 5);
            return UpperCaseAZ(text.substr((text.size() - length) / 2, length));
        };
        if (!r.title.empty()) keys.emplace_back(RecordField::Title, part(r.title));
        if (!r.artist.empty()) keys.emplace_back(RecordField::Artist, part(r.artist));
        if (!r.date.empty()) keys.emplace_back(RecordField::Date, part(r.date));
    } catch (const ProgramEnd&) {}
    CloseAll(file);
    std::vector<FuzzSearch> searches;
    for (const auto& [field, upperKey] : keys) searches.push_back(TextSearch(field, upperKey));
    searches.push_back(WeeksSearch(1, 99));
    if (size >= 2) {
        // low falls in 1 to 99, and high is never below low: data[0] = 200 gives low 3, and
        // data[1] = 1 gives high max(3, 1) = 3.
        const int low = 1 + data[0] % 99;
        searches.push_back(WeeksSearch(low, low));
        searches.push_back(WeeksSearch(low, std::max(low, data[1] % 100)));
    }
    return searches;
}

void Mismatch(const std::string& what) {
    std::fprintf(stderr, "MISMATCH: %s\n", what.c_str());
    std::abort();
}

}  // namespace tunario::fuzz
