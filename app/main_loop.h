// The program's one control loop: main screen, menu, the chosen search or quit.
#pragma once

#include "console/text_screen.h"

namespace tunario {

// Runs the program on `console` until one of its ends; returns the exit status.
int RunProgram(TextConsole& console);

}  // namespace tunario
