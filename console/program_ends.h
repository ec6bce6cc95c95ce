// The three ends of the program and the final steps they share.
#pragma once

#include "console/failure.h"
#include "console/text_screen.h"

namespace tunario {

// The normal end, after "Quit to DOS".
[[noreturn]] void EndProgram();

// The break stop: Ctrl+C in the line editor, with the cursor already at the
// end of the typed text. Throws away waiting keys and ends the program.
[[noreturn]] void BreakStop(TextConsole& console);

// Runs the final steps for `end` once the files are closed: the report or
// "*Break*" on standard output, the key wait when standard input and output
// are the terminal, and the console given back. Returns the exit status.
int FinishProgram(TextConsole& console, const ProgramEnd& end);

}  // namespace tunario
