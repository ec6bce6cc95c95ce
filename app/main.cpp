// tunario: browses the number-one hits of tunario.del on an 80 x 25 colour screen.
#include <cstdio>

#include "app/main_loop.h"
#include "platform/terminal_device.h"

int main() {
    std::string whyNot;
    std::unique_ptr<tunario::TerminalDevice> terminal = tunario::TerminalDevice::Open(whyNot);
    if (!terminal) {
        std::fprintf(stderr, "tunario: %s\n", whyNot.c_str());
        return 1;
    }
    tunario::TextConsole console(*terminal);
    return tunario::RunProgram(console);
}
