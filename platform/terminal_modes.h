// The terminal settings the program runs with, and the ones it gives back.
#pragma once

#include <termios.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/escape_sequences.h"

namespace tunario {

// The line settings for reading keys: `original` with input taken byte by
// byte, unechoed and untranslated, no key raising a signal, and output
// processing left as it was (the failure report is plain text with line
// ends, written like any program's output). Each flag's reason is beside it.
termios RawMode(const termios& original);

// Sent when the program takes the terminal over (and again after it was
// stopped and continued).
inline constexpr auto kTakeOverBytes = escape::Join(
    // The three private modes below as the user has them, for the give-back
    // to restore (on terminals that can save them, xterm among them).
    escape::kSaveModes,
    // xterm sends ESC before the key for Alt, which the key decoder reads as Alt.
    escape::kMetaSendsEscapeOn,
    // The keypad in application mode, as terminfo asks full-screen programs
    // to: st, as started, sends Ins, Del and Ctrl+End as editing commands.
    escape::kKeypadApplication,
    // Autowrap off, so the cell at row 25, column 80 is drawn without scrolling.
    escape::kAutowrapOff,
    // The cursor shows only while the line editor waits for a key.
    escape::kCursorHidden);
inline constexpr std::string_view kTakeOverSequence = escape::View(kTakeOverBytes);

// Sent when the terminal is given back, also from signal handlers (so it is a
// constant, ready before any signal can come). The modes are first set as
// shells and other programs expect them, for terminals that cannot restore
// saved modes, then restored to what the take-over saved where they can.
inline constexpr auto kGiveBackBytes =
    escape::Join(escape::kResetColours,        // the shell's colours, not the program's
                 escape::kCursorUsualShape,    // the cursor in the terminal's usual shape (no terminal saves it)
                 escape::kCursorShown,         // the cursor visible again
                 escape::kAutowrapOn,          // autowrap on
                 escape::kMetaSendsEscapeOff,  // Alt as xterm has it by default
                 escape::kKeypadNormal,        // cursor keys and keypad as shells expect them
                 escape::kRestoreModes);       // the three modes as they were before the program
inline constexpr std::string_view kGiveBackSequence = escape::View(kGiveBackBytes);

// The give-back sequence with the cursor put back in `cursorStyle`, the
// DECSCUSR style the terminal said it had at the take-over (no terminal saves
// it); without one, in the terminal's usual shape.
std::string GiveBackSequence(std::optional<int> cursorStyle);

}  // namespace tunario
