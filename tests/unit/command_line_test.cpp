// The command line: the first option decides, everything else is ignored.
#include <gtest/gtest.h>

#include <vector>

#include "app/command_line.h"

namespace tunario {
namespace {

using Action = CommandLine::Action;

TEST(CommandLine, FirstOptionDecides) {
    struct Case {
        std::vector<const char*> arguments;
        Action action;
        const char* checkedFile;
    };
    const Case cases[] = {
        {{}, Action::Browse, "tunario.del"},         {{"anything", "-x"}, Action::Browse, "tunario.del"},
        {{"--help"}, Action::Help, "tunario.del"},   {{"x", "--version", "--help"}, Action::Version, "tunario.del"},
        {{"--check"}, Action::Check, "tunario.del"}, {{"--check", "mine.del", "--help"}, Action::Check, "mine.del"},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv{"tunario"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const CommandLine command = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(command.action, c.action) << argv.size();
        EXPECT_EQ(command.checkedFile, c.checkedFile) << argv.size();
    }
}

}  // namespace
}  // namespace tunario
