/*
 * Finds the sample database from where the running program sits. ProgramPath reads the
 * /proc/self/exe link. SampleBeside tries two places two directories above the program, the
 * installed share directory and then a source tree's data directory, and keeps the first that is a
 * regular file.
 */
#include "app/installed_sample.h"

#include <filesystem>
#include <system_error>

namespace tunario {

namespace {

namespace fs = std::filesystem;

// The directory above the one that holds the program.
fs::path Above(const std::string& programPath) { return fs::path(programPath).parent_path().parent_path(); }

}  // namespace

std::string ProgramPath() {
    std::error_code error;
    // Where this link cannot be read, the empty result makes SampleBeside return empty at once.
    const fs::path path = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

std::string InstalledSamplePlace(const std::string& programPath) {
    return (Above(programPath) / "share" / "tunario" / "tunario.del").string();
}

std::string SampleBeside(const std::string& programPath) {
    if (programPath.empty()) return {};
    // The installed place comes first, so it wins: /usr/bin/tunario tries
    // /usr/share/tunario/tunario.del, then /usr/data/tunario.del.
    const fs::path candidates[] = {InstalledSamplePlace(programPath), Above(programPath) / "data" / "tunario.del"};
    for (const fs::path& candidate : candidates) {
        std::error_code error;
        // A failing check sets `error` and counts as absent.
        if (fs::is_regular_file(candidate, error)) return candidate.lexically_normal().string();
    }
    return {};
}

}  // namespace tunario
