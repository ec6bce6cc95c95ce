// The command line: `tunario [FILE]` browses FILE, or tunario.del in the
// current directory; three options answer without starting the screen, and
// without a terminal: a usage text, the version, and a check of a hits file.
#pragma once

#include <string>
#include <string_view>

namespace tunario {

// The file the program reads when none is named.
inline constexpr char kDefaultHitsFile[] = "tunario.del";

struct CommandLine {
    enum class Action { Browse, Help, Version, Check, Refuse };
    Action action = Action::Browse;
    std::string hitsFile = kDefaultHitsFile;  // for Browse and Check
    std::string refusal;                      // for Refuse: the line that says why
};

// -h or --help, -V or --version, --check: the first of these decides. One
// argument that is no option names the hits file, for browsing and for
// --check alike (so `--check FILE` and `--check=FILE` name it too); "--"
// ends the options. Any other argument that begins with "-", or a second
// file, is refused.
CommandLine ParseCommandLine(int argc, const char* const* argv);

// What --help prints: what the program does, what it reads, where the sample
// database lies beside the program at `programPath` (found when asked, so
// that it is right wherever the program was installed), and the manual.
std::string HelpText(const std::string& programPath);

// What --version prints.
std::string_view VersionText();

}  // namespace tunario
