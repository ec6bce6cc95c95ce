// The command line: the options, the hits file named, the arguments refused;
// and the places the usage text and the failure hint point a user at.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "app/command_line.h"
#include "app/data_file_hint.h"
#include "app/path_words.h"
#include "tests/support/case_table.h"
#include "tests/support/temp_directory.h"

namespace tunario {
namespace {

using Action = CommandLine::Action;
using testing::ForEachCase;
using testing::TempDirectory;

// Puts the program name in front as argv[0], so each case lists only its arguments and argc counts
// the name as well.
CommandLine Parse(const std::vector<const char*>& arguments) {
    std::vector<const char*> argv{"tunario"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLine, OptionsAndTheFile) {
    struct Case {
        std::vector<const char*> arguments;
        Action action;
        const char* hitsFile;
    };
    // No argument falls back to tunario.del; "--" ends the options, so "-odd.del" is a file name.
    // --version beats --help and --check beats --help, whatever their order. The file may come
    // before or after --check or be attached with '=', and "--check=" gives an empty name rather
    // than the default.
    const Case cases[] = {
        {{}, Action::Browse, "tunario.del"},
        {{"hits.del"}, Action::Browse, "hits.del"},
        {{"--", "-odd.del"}, Action::Browse, "-odd.del"},
        {{"--help"}, Action::Help, "tunario.del"},
        {{"-h"}, Action::Help, "tunario.del"},
        {{"-V"}, Action::Version, "tunario.del"},
        {{"x.del", "--version", "--help"}, Action::Version, "x.del"},
        {{"--check"}, Action::Check, "tunario.del"},
        {{"--check", "mine.del", "--help"}, Action::Check, "mine.del"},
        {{"--check=mine.del"}, Action::Check, "mine.del"},
        {{"mine.del", "--check"}, Action::Check, "mine.del"},
        {{"--check="}, Action::Check, ""},
    };
    for (const Case& c : cases) {
        const CommandLine command = Parse(c.arguments);
        // Shows the argument list with any failure, so the failing case can be told apart from the
        // rest.
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        EXPECT_EQ(command.action, c.action);
        EXPECT_EQ(command.hitsFile, c.hitsFile);
    }
}

TEST(CommandLine, RefusesWhatItDoesNotKnow) {
    struct Case {
        std::vector<const char*> arguments;
        const char* refusal;
    };
    // An unknown option is refused even after --help, and a lone "-" counts as an option. Short
    // options do not combine ("-hV"), and a second file name is refused, also when the first came
    // through --check=.
    const Case cases[] = {
        {{"-x"}, "tunario: unknown option '-x'; tunario --help tells how to start it."},
        {{"--help", "--colour"}, "tunario: unknown option '--colour'; tunario --help tells how to start it."},
        {{"-"}, "tunario: unknown option '-'; tunario --help tells how to start it."},
        {{"-hV"}, "tunario: unknown option '-hV'; tunario --help tells how to start it."},
        {{"a.del", "b.del"},
         "tunario: one file at a time, not both 'a.del' and 'b.del'; tunario --help tells how to start it."},
        {{"--check=a.del", "b.del"},
         "tunario: one file at a time, not both 'a.del' and 'b.del'; tunario --help tells how to start it."},
    };
    for (const Case& c : cases) {
        const CommandLine command = Parse(c.arguments);
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        EXPECT_EQ(command.action, Action::Refuse);
        EXPECT_EQ(command.refusal, c.refusal);
    }
}

// The usage text names the sample where it lies beside the program: installed
// under a prefix, or in the source tree the program was built in.
TEST(CommandLine, HelpNamesTheSampleBesideTheProgram) {
    // Builds two layouts in the temporary directory, each with a one-byte sample: prefix/bin
    // beside prefix/share/tunario, and tree/build beside tree/data.
    TempDirectory directory;
    const std::string root = directory.path();
    std::filesystem::create_directories(root + "/prefix/bin");
    std::filesystem::create_directories(root + "/prefix/share/tunario");
    std::ofstream(root + "/prefix/share/tunario/tunario.del") << "x";
    std::filesystem::create_directories(root + "/tree/build");
    std::filesystem::create_directories(root + "/tree/data");
    std::ofstream(root + "/tree/data/tunario.del") << "x";

    // `HelpText` gets the program's path, and the sample is expected relative to it:
    // bin/../share/tunario when installed, build/../data in the source tree.
    const std::string installed = HelpText(root + "/prefix/bin/tunario");
    EXPECT_NE(installed.find("The sample database is " + root +
                             "/prefix/share/tunario/tunario.del; browse it with\n"
                             "  tunario " +
                             root + "/prefix/share/tunario/tunario.del\n"),
              std::string::npos)
        << installed;
    const std::string built = HelpText(root + "/tree/build/tunario");
    EXPECT_NE(built.find("The sample database is " + root + "/tree/data/tunario.del;"), std::string::npos) << built;
    // The elsewhere directory is never created. The path the text names is then the parent of the
    // program's directory, which is root, plus share/tunario/tunario.del.
    const std::string alone = HelpText(root + "/elsewhere/tunario");
    EXPECT_NE(alone.find("No sample database was found beside this program (an installed one has it\nin " + root +
                         "/share/tunario/tunario.del)."),
              std::string::npos)
        << alone;
}

TEST(CommandLine, FailureHintNamesTheFileAndTheNextStep) {
    TempDirectory directory;
    const std::string here = directory.path();
    // A relative name is resolved against the current directory, which `TempDirectory` made the
    // temporary one, so the hint shows the absolute path.
    EXPECT_EQ(DataFileHint(SearchSession::FileStep::Opening, "tunario.del"),
              "tunario: could not open the hits file " + here + "/tunario.del; tunario --help tells how to name it.\n");
    // "./sub/../my hits.del" collapses to here/my hits.del although sub does not exist. The space
    // in the name makes the suggested command quote the path.
    EXPECT_EQ(DataFileHint(SearchSession::FileStep::Reading, "./sub/../my hits.del"),
              "tunario: reading " + here + "/my hits.del failed; tunario --check '" + here +
                  "/my hits.del' tells where and why.\n");
    // With no failed step there is no hint at all.
    EXPECT_EQ(DataFileHint(SearchSession::FileStep::None, "tunario.del"), "");
    // A quote inside a word is written as '\'' (close the quote, an escaped quote, open again),
    // and the empty word becomes '' so that it still counts as an argument.
    EXPECT_EQ(ShellWord("it's"), "'it'\\''s'");
    EXPECT_EQ(ShellWord(""), "''");
}

}  // namespace
}  // namespace tunario
