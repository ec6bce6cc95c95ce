// The program's one control loop: main screen, menu, the chosen search or quit.
#pragma once

#include <string>

#include "console/text_screen.h"

namespace tunario {

struct ProgramResult {
    int status = 0;
    // For standard error once the terminal is given back: after a failure of
    // the hits file, the line that names it (DataFileHint); else empty.
    std::string hint;
};

// Runs the program on `console`, browsing the hits file `fileName`, until
// one of its ends.
ProgramResult RunProgram(TextConsole& console, const std::string& fileName);

}  // namespace tunario
