// The terminal settings the program runs with, and the ones it gives back.
#pragma once

#include <termios.h>

#include <string_view>

namespace tunario {

// The line settings for reading keys: `original` with input taken byte by
// byte, unechoed and untranslated.
termios RawMode(const termios& original);

// Sent when the program takes the terminal over (and again after it was
// stopped and continued).
inline constexpr std::string_view kTakeOverSequence =
    "\x1b[?1036h"  // xterm sends ESC before the key for Alt, which the key decoder reads as Alt
    "\x1b[?7l"     // autowrap off, so the cell at row 25, column 80 is drawn without scrolling
    "\x1b[?25l";   // the cursor shows only while the line editor waits for a key

// Sent when the terminal is given back, also from signal handlers (so it is a
// constant, ready before any signal can come).
inline constexpr std::string_view kGiveBackSequence =
    "\x1b[0m"      // the shell's colours, not the program's
    "\x1b[0 q"     // the cursor in the terminal's usual shape
    "\x1b[?25h"    // the cursor visible again
    "\x1b[?7h"     // autowrap on, as shells and other programs expect
    "\x1b[?1036l"; // Alt back to xterm's usual behaviour

}  // namespace tunario
