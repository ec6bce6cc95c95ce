// The command line. The program itself takes no arguments and ignores any it
// is given; three options answer without starting the screen, and without a
// terminal: a usage text, the version, and a check of a hits file.
#pragma once

#include <string>
#include <string_view>

namespace tunario {

struct CommandLine {
    enum class Action { Browse, Help, Version, Check };
    Action action = Action::Browse;
    std::string checkedFile = "tunario.del";  // for Check
};

// The first option among the arguments decides; every other argument is ignored.
CommandLine ParseCommandLine(int argc, const char* const* argv);

// What --help prints: what the program does, what it reads, where the sample
// database is installed, and the manual.
std::string HelpText();

// What --version prints.
std::string_view VersionText();

}  // namespace tunario
