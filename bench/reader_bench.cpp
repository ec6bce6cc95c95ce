// Throughput of the hits file reader on large generated files: reading every
// record, and an artist search that matches nothing, beside `grep -c -i -F`
// for the same key on the same warm file in the same run. Also the peak
// memory of a process that runs one search, for a large and a small file.
//
//   reader_bench [--form NAME[,NAME...]|all] [--megabytes N] [--dir DIR]
//                [--like FILE] [--sample FILE] [--kernel NAME] [--key KEY]
//                [--search artist|year|weeks] [--keep]
//   reader_bench --write PATH [--form NAME] [--megabytes N] [--sample FILE]
//
// Each form (bench/hits_forms.h; "shipped" by default) is written to
// DIR/tunario-bench.del (default /tmp, 1024 MiB) from the records of the
// sample (data/tunario.del), measured, and removed unless --keep is given;
// --like FILE measures copies of FILE's bytes instead. --write only writes
// the file, for bench/compare, and prints the number of records. --kernel
// makes the record scan compute its masks with the named kernel (portable,
// sse2, avx2, avx512, neon) instead of the fastest this processor runs.
// --key searches the artists for KEY (ASCII) instead of "zqxjwv", which no
// artist of the sample holds; with --search year or weeks, KEY is a year of
// four digits from 19 (1957) or a range LOW-HIGH (90-99), and the search is
// that one, as the program makes it.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/hits_forms.h"
#include "console/failure.h"
#include "reader/hits_file.h"
#include "reader/read_record_if.h"
#include "reader/record_skip.h"
#include "reader/scan_index.h"
#include "reader/text_match.h"

extern char** environ;

namespace {

using tunario::HitRecord;
using tunario::HitsFile;

// The artist searched for: by default one that no artist of the sample has.
std::string gArtistKey = "zqxjwv";
// The search (`--search`): artist, year or weeks.
std::string gSearch = "artist";
constexpr int kRepeats = 3;

// Writes about `bytes` bytes to `path`: records in `form`, or copies of
// `pattern` when it is not empty.
void Generate(const std::string& path, std::uint64_t bytes, const std::string& form, const std::string& pattern,
              const tunario::bench::SampleColumns& columns) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        std::perror(path.c_str());
        std::exit(1);
    }
    if (pattern.empty()) {
        tunario::bench::WriteForm(out, form, columns, bytes);
    } else {
        for (std::uint64_t written = 0; written < bytes; written += pattern.size()) {
            if (std::fwrite(pattern.data(), 1, pattern.size(), out) != pattern.size()) {
                std::perror("write");
                std::exit(1);
            }
        }
    }
    if (std::fclose(out) != 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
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

// The record test and the skip's filter of the search `gSearch` for `key`
// (upper-cased; a year as typed, of four digits from 19, or LOW-HIGH weeks),
// as the program's searches make them.
struct BenchSearch {
    tunario::KeyFilter filter;
    std::function<bool(const tunario::RecordView&)> matches;
};

BenchSearch SearchFor(const std::string& key) {
    if (gSearch == "year") {
        const std::string tail = key.substr(key.size() - 2);
        return {tunario::FilterFor(tunario::RecordField::Date, tail), [tail](const tunario::RecordView& view) {
                    return view.date.size() >= 2 && view.date.substr(view.date.size() - 2) == tail;
                }};
    }
    if (gSearch == "weeks") {
        const int low = std::atoi(key.c_str());
        const int high = std::atoi(key.c_str() + key.find('-') + 1);
        return {tunario::FilterForWeeks(low, high),
                [low, high](const tunario::RecordView& view) { return view.weeks >= low && view.weeks <= high; }};
    }
    return {tunario::FilterFor(tunario::RecordField::Artist, key),
            [key](const tunario::RecordView& view) { return tunario::ContainsUpperCased(view.artist, key); }};
}

// Reads and stores every record; with a key, reads them as the search
// `gSearch` does, storing only those that it lists, and counts those.
std::uint64_t Search(const std::string& path, const std::string* upperKey) {
    HitsFile file;
    HitRecord record;
    std::uint64_t count = 0;
    try {
        Open(file, path.c_str());
        if (upperKey == nullptr) {
            while (!AtEnd(file)) {
                ReadRecord(file, record);
                ++count;
            }
        } else {
            const BenchSearch search = SearchFor(*upperKey);
            for (;;) {
                tunario::SkipRecordsWithout(file, search.filter);
                if (AtEnd(file)) break;
                if (tunario::ReadRecordIf(file, record, search.matches)) ++count;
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

// Runs `program` with `arguments`; its standard output.
std::string Run(const std::vector<std::string>& arguments) {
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
    waitpid(pid, &status, 0);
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

// The peak resident memory of this process in MiB (VmHWM), or -1.
double OwnPeakMiB() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return -1;
    char line[256];
    double peak = -1;
    while (std::fgets(line, sizeof line, status) != nullptr) {
        unsigned long kib;
        if (std::sscanf(line, "VmHWM: %lu kB", &kib) == 1) peak = kib / 1024.0;
    }
    std::fclose(status);
    return peak;
}

// Peak memory in MiB of a fresh process that runs one artist search on
// `path`. The process tells it itself: what wait4 reports for a child that
// posix_spawn started also counts the parent's memory, whose pages the child
// shared until it ran the program.
double SearchPeakMiB(const std::string& self, const std::string& path) {
    const std::string output = Run({self, "--search", gSearch, "--key", gArtistKey, "--search-only", path});
    return std::strtod(output.c_str() + std::min(output.size(), output.find(' ') + 1), nullptr);
}

// The figures of one form, measured side by side in one run.
struct Figures {
    std::string form;
    std::uint64_t megabytes = 0;
    std::uint64_t records = 0;
    double readSeconds = 0;
    double searchSeconds = 0;
    double grepSeconds = 0;
    std::uint64_t found = 0;
    std::string grepCount;
    double largePeakMiB = 0;
    double smallPeakMiB = 0;
};

Figures Measure(const std::string& self, const std::string& form, const std::string& pattern,
                const tunario::bench::SampleColumns& columns, const std::string& dir, std::uint64_t megabytes,
                bool keep) {
    Figures figures;
    figures.form = form;
    figures.megabytes = megabytes;
    const std::string path = dir + "/tunario-bench.del";
    const std::string smallPath = dir + "/tunario-bench-small.del";
    Generate(path, megabytes << 20, form, pattern, columns);
    Generate(smallPath, 1 << 20, form, pattern, columns);

    const std::string key = tunario::UpperCaseAZ(gArtistKey);
    figures.records = Search(path, nullptr);  // also warms the page cache
    Run({"grep", "-c", "-i", "-F", gArtistKey, path});

    figures.readSeconds = BestSeconds([&] { Search(path, nullptr); });
    figures.searchSeconds = BestSeconds([&] { figures.found = Search(path, &key); });
    figures.grepSeconds = BestSeconds([&] { figures.grepCount = Run({"grep", "-c", "-i", "-F", gArtistKey, path}); });
    while (!figures.grepCount.empty() && figures.grepCount.back() == '\n') figures.grepCount.pop_back();
    figures.largePeakMiB = SearchPeakMiB(self, path);
    figures.smallPeakMiB = SearchPeakMiB(self, smallPath);
    if (!keep) {
        unlink(path.c_str());
        unlink(smallPath.c_str());
    }
    return figures;
}

void Print(const Figures& f) {
    const double megabytesRead = static_cast<double>(f.megabytes << 20) / 1e6;
    std::printf("form %s: %llu MiB, %llu records, %s kernel\n", f.form.c_str(),
                static_cast<unsigned long long>(f.megabytes), static_cast<unsigned long long>(f.records),
                tunario::ScanKernelName(tunario::ScanKernelInUse()));
    std::printf("  read every record           %6.0f MB/s  (%.3f s, best of %d)\n", megabytesRead / f.readSeconds,
                f.readSeconds, kRepeats);
    std::printf("  %-6s search               %6.0f MB/s  (%.3f s, %llu found)\n", gSearch.c_str(),
                megabytesRead / f.searchSeconds, f.searchSeconds, static_cast<unsigned long long>(f.found));
    std::printf("  grep -c -i -F, same key     %6.0f MB/s  (%.3f s, count %s)\n", megabytesRead / f.grepSeconds,
                f.grepSeconds, f.grepCount.c_str());
    std::printf("  search time / grep time     %6.2f\n", f.searchSeconds / f.grepSeconds);
    std::printf("  peak RSS of one search      %6.2f MiB for %llu MiB, %.2f MiB for 1 MiB\n", f.largePeakMiB,
                static_cast<unsigned long long>(f.megabytes), f.smallPeakMiB);
    std::fflush(stdout);
}

// The forms side by side, each search's speed also as a share of the first
// form's.
void PrintTable(const std::vector<Figures>& all) {
    std::printf(
        "\n| form | read every record, MB/s | artist search, MB/s | grep -c -i -F, MB/s | "
        "search time / grep's | search speed / %s's | peak RSS, MiB |\n",
        all.front().form.c_str());
    std::printf("|---|---:|---:|---:|---:|---:|---:|\n");
    for (const Figures& f : all) {
        const double megabytesRead = static_cast<double>(f.megabytes << 20) / 1e6;
        std::printf("| %s | %.0f | %.0f | %.0f | %.2f | %.2f | %.2f |\n", f.form.c_str(), megabytesRead / f.readSeconds,
                    megabytesRead / f.searchSeconds, megabytesRead / f.grepSeconds, f.searchSeconds / f.grepSeconds,
                    (megabytesRead / f.searchSeconds) /
                        (static_cast<double>(all.front().megabytes << 20) / 1e6 / all.front().searchSeconds),
                    f.largePeakMiB);
    }
}

std::vector<std::string> SplitNames(const std::string& names) {
    std::vector<std::string> list;
    if (names == "all") {
        for (const tunario::bench::Form& form : tunario::bench::kForms) list.push_back(form.name);
        return list;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = names.find(',', start);
        list.push_back(names.substr(start, comma - start));
        if (comma == std::string::npos) return list;
        start = comma + 1;
    }
}

int Usage(const char* self) {
    std::fprintf(stderr,
                 "usage: %s [--form NAME[,NAME...]|all] [--megabytes N] [--dir DIR] [--like FILE] "
                 "[--sample FILE] [--kernel NAME] [--key KEY] [--search artist|year|weeks] [--keep]\n"
                 "       %s --write PATH [--form NAME] [--megabytes N] [--sample FILE]\nforms:\n",
                 self, self);
    for (const tunario::bench::Form& form : tunario::bench::kForms) {
        std::fprintf(stderr, "  %-12s %s\n", form.name, form.description);
    }
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t megabytes = 1024;
    std::string dir = "/tmp";
    bool keep = false;
    std::string pattern;
    std::string formNames = "shipped";
    std::string sample = TUNARIO_SOURCE_DIR "/data/tunario.del";
    std::string writePath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--kernel" && i + 1 < argc) {
            const std::string name = argv[++i];
            bool known = false;
            for (tunario::ScanKernel kernel : tunario::RunnableScanKernels()) {
                if (name == tunario::ScanKernelName(kernel)) {
                    tunario::UseScanKernel(kernel);
                    known = true;
                }
            }
            if (!known) {
                std::fprintf(stderr, "%s: no kernel named \"%s\" runs here\n", argv[0], name.c_str());
                return 2;
            }
            continue;
        }
        if (arg == "--key" && i + 1 < argc) {
            gArtistKey = argv[++i];
            continue;
        }
        if (arg == "--search" && i + 1 < argc) {
            gSearch = argv[++i];
            if (gSearch != "artist" && gSearch != "year" && gSearch != "weeks") return Usage(argv[0]);
            continue;
        }
        if (arg == "--search-only" && i + 1 < argc) {
            const std::string key = tunario::UpperCaseAZ(gArtistKey);
            const std::uint64_t found = Search(argv[i + 1], &key);
            std::printf("%llu %.2f\n", static_cast<unsigned long long>(found), OwnPeakMiB());
            return 0;
        }
        if (arg == "--megabytes" && i + 1 < argc) {
            megabytes = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--dir" && i + 1 < argc) {
            dir = argv[++i];
        } else if (arg == "--like" && i + 1 < argc) {
            pattern = ReadWhole(argv[++i]);
        } else if (arg == "--form" && i + 1 < argc) {
            formNames = argv[++i];
        } else if (arg == "--sample" && i + 1 < argc) {
            sample = argv[++i];
        } else if (arg == "--write" && i + 1 < argc) {
            writePath = argv[++i];
        } else if (arg == "--keep") {
            keep = true;
        } else {
            return Usage(argv[0]);
        }
    }
    const std::vector<std::string> forms = pattern.empty() ? SplitNames(formNames) : std::vector<std::string>{"like"};
    for (const std::string& form : forms) {
        if (pattern.empty() && !tunario::bench::IsForm(form)) {
            std::fprintf(stderr, "%s: no form named \"%s\"\n", argv[0], form.c_str());
            return Usage(argv[0]);
        }
    }
    if (megabytes == 0) return Usage(argv[0]);
    const tunario::bench::SampleColumns columns = tunario::bench::ReadSample(sample);

    if (!writePath.empty()) {
        if (forms.size() != 1 || !pattern.empty()) return Usage(argv[0]);
        std::FILE* out = std::fopen(writePath.c_str(), "wb");
        if (out == nullptr) {
            std::perror(writePath.c_str());
            return 1;
        }
        const std::uint64_t records = tunario::bench::WriteForm(out, forms.front(), columns, megabytes << 20);
        if (std::fclose(out) != 0) {
            std::perror(writePath.c_str());
            return 1;
        }
        std::printf("%llu\n", static_cast<unsigned long long>(records));
        return 0;
    }

    std::vector<Figures> all;
    for (const std::string& form : forms) {
        all.push_back(Measure(argv[0], form, pattern, columns, dir, megabytes, keep));
        Print(all.back());
    }
    if (all.size() > 1) PrintTable(all);
    return 0;
}
