/*
 * Turns the program's arguments into one CommandLine and builds the texts that --help and
 * --version print. ParseCommandLine walks the arguments once, keeping the first answering option
 * it meets and at most one file name. It returns a Refuse command with a finished message for an
 * unknown option or a second name. HelpText looks for the sample database each time it is called,
 * and when none is found it names where an installed one would lie.
 */
#include "app/command_line.h"

#include <optional>

#include "app/installed_sample.h"
#include "app/path_words.h"

namespace tunario {

namespace {

// Cutting this prefix's length off the argument leaves the file name, so "--check=hits.del" names
// "hits.del" and also sets the Check action.
constexpr std::string_view kCheckWithFile = "--check=";

// Builds the whole line to show: "unknown option '-x'" gives "tunario: unknown option '-x';
// tunario --help tells how to start it."
CommandLine Refused(const std::string& why) {
    CommandLine command;
    command.action = CommandLine::Action::Refuse;
    command.refusal = "tunario: " + why + "; tunario --help tells how to start it.";
    return command;
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    std::optional<CommandLine::Action> action;
    std::optional<std::string> file;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        std::optional<CommandLine::Action> option;
        std::optional<std::string_view> named;
        // After "--", or for an argument without a leading '-', the argument is a file name. A
        // lone "-" starts with '-', matches no option below and is refused.
        if (optionsEnded || !argument.starts_with('-')) {
            named = argument;
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "-h" || argument == "--help") {
            option = CommandLine::Action::Help;
        } else if (argument == "-V" || argument == "--version") {
            option = CommandLine::Action::Version;
        } else if (argument == "--check") {
            option = CommandLine::Action::Check;
        } else if (argument.starts_with(kCheckWithFile)) {
            option = CommandLine::Action::Check;
            named = argument.substr(kCheckWithFile.size());
        } else {
            return Refused("unknown option '" + std::string(argument) + "'");
        }
        // The first answering option wins, so "-V --help" gives Version; the later option is
        // passed over, not refused. "--check=FILE" sets both option and named.
        if (option && !action) action = option;
        if (named) {
            // "a.del b.del" stops here, and so does "--check=a.del b.del", since both of its
            // arguments name a file.
            if (file) return Refused("one file at a time, not both '" + *file + "' and '" + std::string(*named) + "'");
            file = std::string(*named);
        }
    }
    // Without an option the action stays Browse, and without a name the file stays
    // kDefaultHitsFile.
    CommandLine command;
    if (action) command.action = *action;
    if (file) command.hitsFile = *file;
    return command;
}

std::string HelpText(const std::string& programPath) {
    // An empty result means no sample was found; the text then names InstalledSamplePlace, or a
    // PREFIX path when programPath is empty.
    const std::string sample = SampleBeside(programPath);
    const std::string sampleText =
        sample.empty() ? "No sample database was found beside this program (an installed one has it\n"
                         "in " +
                             (programPath.empty() ? std::string("PREFIX/share/tunario/tunario.del")
                                                  : InstalledSamplePlace(programPath)) +
                             ").\n"
                       : "The sample database is " + sample + "; browse it with\n  tunario " + ShellWord(sample) + "\n";
    return "Usage: tunario [FILE]\n"
           "       tunario --check [FILE]\n"
           "       tunario -h | --help | -V | --version\n"
           "\n"
           "tunario browses a database of number-one chart hits, albums and singles, on an\n"
           "80 x 25 colour text screen in the terminal: search by artist, title, year or\n"
           "weeks at number one. It reads FILE, or else tunario.del in the current\n"
           "directory, and writes no file.\n"
           "\n"
           "  --check [FILE]  read FILE (tunario.del by default) as every search reads it and\n"
           "                  report, by line, what a search would run into and what to do;\n"
           "                  exit status 0 when the file reads as it is written, 1 when\n"
           "                  records read otherwise than written, 2 when a search would\n"
           "                  stop with a failure or the file cannot be read\n"
           "  -h, --help      show this text\n"
           "  -V, --version   show the version\n"
           "\n"
           "The colours are the PC's own where COLORTERM is truecolor or 24bit, else the\n"
           "terminal's 16; TUNARIO_COLOURS=pc or TUNARIO_COLOURS=terminal chooses.\n" +
           sampleText +
           "tunario-from-csv makes a hits file from a CSV file, such as a spreadsheet's\n"
           "export (tunario-from-csv --help). More in man tunario.\n";
}

std::string_view VersionText() { return "tunario 1.0.0\n"; }

}  // namespace tunario
