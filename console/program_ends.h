// The three ends of the program and the final steps they share.
#pragma once

#include "console/failure.h"
#include "console/text_screen.h"

namespace tunario {

// The normal end, after "Quit to DOS". Throws `ProgramEnd` to `main`, so
// nothing between here and there runs again.
[[noreturn]] void EndProgram();

// The break stop: Ctrl+C in the line editor, with the cursor already at the
// end of the typed text. Throws away waiting keys and ends the program the
// same way.
[[noreturn]] void BreakStop(TextConsole& console);

// Runs the final steps for `end` once the files are closed: the failure
// report or "*Break*" on standard output, which lands on the screen, in the
// program's colours under its text, when standard output is the terminal;
// then, when standard input is the terminal too, "Hit any key to return to
// system" and the wait for one key (any key, keys typed before it thrown
// away); then the console given back with the cursor below whatever was
// written, so that the shell goes on below the report. Returns the exit
// status, 0 for every end, as the original's were.
int FinishProgram(TextConsole& console, const ProgramEnd& end);

}  // namespace tunario
