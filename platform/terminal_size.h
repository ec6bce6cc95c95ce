// The terminal's size, and what to show when the 80 x 25 screen does not fit.
#pragma once

#include <optional>
#include <string>

namespace tunario {

struct TerminalSize {
    int rows = 0;
    int columns = 0;
};

// The size of the terminal on `fd`, or nothing when it does not tell (a
// serial line may report 0 x 0).
std::optional<TerminalSize> QueryTerminalSize(int fd);

// True when the 80 x 25 screen fits; a terminal that does not tell its size
// is taken at its word that it is a terminal.
bool ScreenFits(const std::optional<TerminalSize>& size);

// The bytes that clear the terminal and ask for one of 80 x 25, saying how
// large it is: on one row where that fits, else on as many rows as the width
// needs (every width from 20 columns shows it whole), and in short where the
// rows are too few. Nothing is written beyond the terminal's size.
std::string TooSmallNotice(const TerminalSize& size);

}  // namespace tunario
