// The terminal's size, and whether the 80 x 25 screen fits.
#pragma once

#include <optional>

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

}  // namespace tunario
