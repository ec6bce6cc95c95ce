// tunario: browses the number-one hits of tunario.del on an 80 x 25 colour screen.
#include <cstdio>

#include "app/command_line.h"
#include "app/hits_file_check.h"
#include "app/installed_sample.h"
#include "app/main_loop.h"
#include "platform/terminal_device.h"

int main(int argc, char** argv) {
    const tunario::CommandLine command = tunario::ParseCommandLine(argc, argv);
    switch (command.action) {
    case tunario::CommandLine::Action::Help:
        std::fputs(tunario::HelpText(tunario::ProgramPath()).c_str(), stdout);
        return 0;
    case tunario::CommandLine::Action::Version:
        std::fputs(std::string(tunario::VersionText()).c_str(), stdout);
        return 0;
    // The check runs before any terminal is opened, so it needs none; its return is the
    // CheckStatus value.
    case tunario::CommandLine::Action::Check:
        return tunario::CheckHitsFile(command.hitsFile.c_str(), stdout);
    // A refused command line exits with 2, the same status a check gives when a search would stop.
    case tunario::CommandLine::Action::Refuse:
        std::fprintf(stderr, "%s\n", command.refusal.c_str());
        return 2;
    case tunario::CommandLine::Action::Browse:
        break;
    }

    std::string whyNot;
    // Open gives its reason through `whyNot`; without a terminal the program exits with 1 before
    // drawing anything.
    std::unique_ptr<tunario::TerminalDevice> terminal = tunario::TerminalDevice::Open(whyNot);
    if (!terminal) {
        std::fprintf(stderr, "tunario: %s\n", whyNot.c_str());
        return 1;
    }
    tunario::TextConsole console(*terminal);
    const tunario::ProgramResult result = tunario::RunProgram(console, command.hitsFile);
    // The terminal is given back by now: the hint lands below the report.
    terminal.reset();
    // The hint is empty unless the hits file failed, so after a normal quit nothing is written
    // here.
    std::fputs(result.hint.c_str(), stderr);
    return result.status;
}
