// Line input: a prompt, then one line typed and edited on the screen, taken
// as one text value.
#pragma once

#include <string>
#include <string_view>

#include "console/text_screen.h"

namespace tunario {

// Writes `prompt` at the cursor, lets the user type and edit a line of up to
// 255 bytes until Enter, and returns the line's value. A line that breaks the
// value rules is answered with "Redo from start" and asked for again. Leaves
// the cursor in column 1 of the row below the one the visible cursor stood on
// at Enter. Ctrl+C ends the program with the break stop.
std::string ReadLine(TextConsole& console, std::string_view prompt);

}  // namespace tunario
