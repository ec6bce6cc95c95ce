// Throughput of the hits file reader on a large generated file: reading every
// record, and an artist search that matches nothing, beside `grep -c -i -F`
// for the same key on the same warm file in the same run. Also the peak
// memory of a process that runs one search, for a large and a small file.
//
//   reader_bench [--megabytes N] [--dir DIR] [--like FILE] [--keep]
//
// Writes DIR/tunario-bench.del (default /tmp, 1024 MiB) of generated records,
// or of copies of FILE's records (for example data/tunario.del), and removes
// it at the end unless --keep is given.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "console/failure.h"
#include "search/hits_file.h"
#include "search/read_record_if.h"
#include "search/text_match.h"

extern char** environ;

namespace {

using tunario::HitRecord;
using tunario::HitsFile;

constexpr char kMissingArtist[] = "zqxjwv";  // no artist generated or bundled has it
constexpr int kRepeats = 3;

const char* const kWords[] = {
    "Love",  "Baby",    "Night", "Heart", "Dance",   "Girl",   "Time",  "Way",    "Blue",
    "Home",  "Song",    "Tears", "Rain",  "Dream",   "Fire",   "Good",  "Little", "Day",
    "Crazy", "Forever", "Train", "Star",  "Wonder",  "Angel",  "Money", "Summer", "Sugar",
    "Heat",  "Magic",   "Road",  "Kiss",  "Shadow",  "Street", "Boys",  "River",  "Moon",
    "Don't", "Stop",    "Me",    "You",   "Tonight", "Again",  "Only",  "Your",   "Hold",
};
const char* const kNames[] = {
    "The",      "Brothers", "Supremes", "Johnny", "Mary",   "Stevens", "Kings",  "Orchestra",
    "Band",     "Four",     "Elton",    "Diana",  "Ross",   "Michael", "Jackson", "Bee",
    "Gees",     "Wings",    "Paul",     "Simon",  "Carter", "Whitney", "Houston", "Prince",
    "Madonna",  "Eagles",   "Stones",   "Rolling", "Doors", "Jr.",     "Big",     "Tommy",
};
const char* const kLabels[] = {"Columbia", "Capitol", "MGM", "Motown", "Epic", "Warner Bros.",
                               "Atlantic", "RCA",     "A&M", "Arista", "",     "Philadelphia International"};

// A small deterministic generator, so every run measures the same file.
struct Random {
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    std::uint32_t Next(std::uint32_t bound) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<std::uint32_t>(state % bound);
    }
};

template <std::size_t N>
void AppendWords(std::string& out, Random& random, const char* const (&words)[N], int count) {
    for (int i = 0; i < count; ++i) {
        if (i > 0) out += ' ';
        out += words[random.Next(N)];
    }
}

// One record line shaped like the real data: about 50 bytes, a quoted field
// with a comma now and then.
void AppendRecord(std::string& out, Random& random) {
    char date[16];
    std::snprintf(date, sizeof date, "%02u/%02u/%02u,%u,", random.Next(12) + 1, random.Next(28) + 1,
                  random.Next(42) + 58, random.Next(14) + 1);
    out += date;
    const bool quoted = random.Next(25) == 0;
    if (quoted) out += '"';
    AppendWords(out, random, kWords, 1 + static_cast<int>(random.Next(5)));
    if (quoted) out += ", Pt. 2\"";
    out += ',';
    AppendWords(out, random, kNames, 1 + static_cast<int>(random.Next(3)));
    out += random.Next(3) == 0 ? ",a," : ",s,";
    out += kLabels[random.Next(std::size(kLabels))];
    out += "\r\n";
}

// Writes about `bytes` bytes of records to `path`: copies of `pattern`, or
// generated records when `pattern` is empty.
void Generate(const std::string& path, std::uint64_t bytes, const std::string& pattern) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
    Random random;
    std::string chunk;
    std::uint64_t written = 0;
    while (written < bytes) {
        chunk.clear();
        while (chunk.size() < (1u << 20)) {
            if (pattern.empty()) {
                AppendRecord(chunk, random);
            } else {
                chunk += pattern;
            }
        }
        if (write(fd, chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size())) {
            std::perror("write");
            std::exit(1);
        }
        written += chunk.size();
    }
    close(fd);
}

std::string ReadWhole(const char* path) {
    std::string bytes;
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    char buffer[65536];
    ssize_t got;
    while (fd >= 0 && (got = read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(got));
    if (fd >= 0) close(fd);
    if (bytes.empty()) {
        std::fprintf(stderr, "cannot read records from %s\n", path);
        std::exit(1);
    }
    return bytes;
}

// Reads and stores every record; with a key, reads them as the artist search
// does, storing only those whose artist contains the key, and counts those.
std::uint64_t Search(const std::string& path, const std::string* upperKey) {
    HitsFile file;
    HitRecord record;
    std::uint64_t count = 0;
    try {
        Open(file, path.c_str());
        while (!AtEnd(file)) {
            if (upperKey == nullptr) {
                ReadRecord(file, record);
                ++count;
            } else if (tunario::ReadRecordIf(file, record, [&](const tunario::RecordView& view) {
                           return tunario::ContainsUpperCased(view.artist, *upperKey);
                       })) {
                ++count;
            }
        }
    } catch (const tunario::ProgramEnd& end) {
        std::fprintf(stderr, "reading %s failed: %s\n", path.c_str(),
                     std::string(tunario::FailureMessage(end.number)).c_str());
        std::exit(1);
    }
    CloseAll(file);
    return count;
}

// Runs `program` with `arguments`; its standard output, and its resource use.
std::string Run(const std::vector<std::string>& arguments, rusage* usage = nullptr) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) std::exit(1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot run %s\n", argv[0]);
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    std::string output;
    char buffer[4096];
    ssize_t got;
    while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<std::size_t>(got));
    close(pipeFds[0]);
    int status;
    rusage ignored;
    wait4(pid, &status, 0, usage ? usage : &ignored);
    return output;
}

// The best wall time of kRepeats runs, in seconds.
double BestSeconds(const std::function<void()>& run) {
    double best = 1e30;
    for (int i = 0; i < kRepeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

// Peak memory in MiB of a fresh process that runs one artist search on `path`.
double SearchPeakMiB(const std::string& self, const std::string& path) {
    rusage usage{};
    Run({self, "--search-only", path}, &usage);
    return usage.ru_maxrss / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t megabytes = 1024;
    std::string dir = "/tmp";
    bool keep = false;
    std::string pattern;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--search-only" && i + 1 < argc) {
            const std::string key = tunario::UpperCaseAZ(kMissingArtist);
            std::printf("%llu\n", static_cast<unsigned long long>(Search(argv[i + 1], &key)));
            return 0;
        }
        if (arg == "--megabytes" && i + 1 < argc) {
            megabytes = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--dir" && i + 1 < argc) {
            dir = argv[++i];
        } else if (arg == "--like" && i + 1 < argc) {
            pattern = ReadWhole(argv[++i]);
        } else if (arg == "--keep") {
            keep = true;
        } else {
            std::fprintf(stderr, "usage: %s [--megabytes N] [--dir DIR] [--like FILE] [--keep]\n", argv[0]);
            return 2;
        }
    }

    const std::string path = dir + "/tunario-bench.del";
    const std::string smallPath = dir + "/tunario-bench-small.del";
    Generate(path, megabytes << 20, pattern);
    Generate(smallPath, 1 << 20, pattern);
    const std::uint64_t bytes = megabytes << 20;

    const std::string key = tunario::UpperCaseAZ(kMissingArtist);
    const std::uint64_t records = Search(path, nullptr);  // also warms the page cache
    Run({"grep", "-c", "-i", "-F", kMissingArtist, path});

    std::uint64_t found = 0;
    std::string grepCount;
    const double readSeconds = BestSeconds([&] { Search(path, nullptr); });
    const double searchSeconds = BestSeconds([&] { found = Search(path, &key); });
    const double grepSeconds =
        BestSeconds([&] { grepCount = Run({"grep", "-c", "-i", "-F", kMissingArtist, path}); });
    while (!grepCount.empty() && grepCount.back() == '\n') grepCount.pop_back();

    const double megabytesRead = bytes / 1e6;
    std::printf("file                        %s: %llu MiB, %llu records\n", path.c_str(),
                static_cast<unsigned long long>(megabytes), static_cast<unsigned long long>(records));
    std::printf("read every record           %6.0f MB/s  (%.3f s, best of %d)\n", megabytesRead / readSeconds,
                readSeconds, kRepeats);
    std::printf("artist search, no match     %6.0f MB/s  (%.3f s, %llu found)\n",
                megabytesRead / searchSeconds, searchSeconds, static_cast<unsigned long long>(found));
    std::printf("grep -c -i -F, same key     %6.0f MB/s  (%.3f s, count %s)\n", megabytesRead / grepSeconds,
                grepSeconds, grepCount.c_str());
    std::printf("search time / grep time     %6.2f\n", searchSeconds / grepSeconds);
    std::printf("peak RSS of one search      %6.2f MiB for %llu MiB, %.2f MiB for 1 MiB\n",
                SearchPeakMiB(argv[0], path), static_cast<unsigned long long>(megabytes),
                SearchPeakMiB(argv[0], smallPath));

    if (!keep) {
        unlink(path.c_str());
        unlink(smallPath.c_str());
    }
    return 0;
}
