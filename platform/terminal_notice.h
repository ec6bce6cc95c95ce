// What the terminal shows instead of the screen when it cannot show it: too
// small, or not showing UTF-8. Plain ASCII, so that any terminal shows it.
#pragma once

#include <string>

#include "platform/terminal_size.h"

namespace tunario {

// The bytes that clear the terminal and ask for one of 80 x 25, saying how
// large it is, and that Ctrl+C ends the program: each sentence on one row
// where that fits, else on as many rows as the width needs (every width from
// 20 columns shows the request whole), the last sentence left out where the
// rows are too few for it, and in short where they are too few for the
// request. Nothing is written beyond the terminal's size, and the cursor is
// left at the start of the row below the notice (where there is one), for
// what the shell writes after the program.
std::string TooSmallNotice(const TerminalSize& size);

// The same for a terminal that does not show UTF-8: what is wrong, what to
// do about it, and that Ctrl+C ends the program.
std::string NotUtf8Notice(const TerminalSize& size);

}  // namespace tunario
