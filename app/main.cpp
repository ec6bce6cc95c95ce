// tunario: browses the number-one hits of tunario.del on an 80 x 25 colour screen.
#include <cstdio>

#include "app/command_line.h"
#include "app/hits_file_check.h"
#include "app/main_loop.h"
#include "platform/terminal_device.h"

int main(int argc, char** argv) {
    const tunario::CommandLine command = tunario::ParseCommandLine(argc, argv);
    switch (command.action) {
    case tunario::CommandLine::Action::Help:
        std::fputs(tunario::HelpText().c_str(), stdout);
        return 0;
    case tunario::CommandLine::Action::Version:
        std::fputs(std::string(tunario::VersionText()).c_str(), stdout);
        return 0;
    case tunario::CommandLine::Action::Check:
        return tunario::CheckHitsFile(command.checkedFile.c_str(), stdout);
    case tunario::CommandLine::Action::Browse:
        break;
    }

    std::string whyNot;
    std::unique_ptr<tunario::TerminalDevice> terminal = tunario::TerminalDevice::Open(whyNot);
    if (!terminal) {
        std::fprintf(stderr, "tunario: %s\n", whyNot.c_str());
        return 1;
    }
    tunario::TextConsole console(*terminal);
    return tunario::RunProgram(console);
}
