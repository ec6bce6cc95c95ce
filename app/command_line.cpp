#include "app/command_line.h"

#ifndef TUNARIO_DATA_DIR
#define TUNARIO_DATA_DIR "/usr/local/share/tunario"
#endif

namespace tunario {

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine command;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help") {
            command.action = CommandLine::Action::Help;
            return command;
        }
        if (argument == "--version") {
            command.action = CommandLine::Action::Version;
            return command;
        }
        if (argument == "--check") {
            command.action = CommandLine::Action::Check;
            if (i + 1 < argc) command.checkedFile = argv[i + 1];
            return command;
        }
    }
    return command;
}

std::string HelpText() {
    return "Usage: tunario\n"
           "       tunario --check [FILE]\n"
           "       tunario --help | --version\n"
           "\n"
           "tunario browses a database of number-one chart hits, albums and singles, on an\n"
           "80 x 25 colour text screen in the terminal: search by artist, title, year or\n"
           "weeks at number one. It reads the file tunario.del in the current directory\n"
           "and writes no file.\n"
           "\n"
           "  --check [FILE]  read FILE (tunario.del by default) as every search reads it and\n"
           "                  report, by line and field, what a search would run into;\n"
           "                  exit status 1 when a search would stop before its totals\n"
           "  --help          show this text\n"
           "  --version       show the version\n"
           "\n"
           "The colours are the PC's own where COLORTERM is truecolor or 24bit, else the\n"
           "terminal's 16; TUNARIO_COLOURS=pc or TUNARIO_COLOURS=terminal chooses.\n"
           "\n"
           "The sample database is installed as " TUNARIO_DATA_DIR
           "/tunario.del:\n"
           "copy it into a directory and start tunario there. More in man tunario.\n";
}

std::string_view VersionText() { return "tunario 1.0.0\n"; }

}  // namespace tunario
