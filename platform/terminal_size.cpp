/*
 * Asks the kernel for a terminal's window size, and tells whether the fixed screen fits in it.
 */
#include "platform/terminal_size.h"

#include <sys/ioctl.h>

#include "platform/screen_cells.h"

namespace tunario {

std::optional<TerminalSize> QueryTerminalSize(int fd) {
    winsize size{};
    if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return std::nullopt;
    return TerminalSize{size.ws_row, size.ws_col};
}

bool ScreenFits(const std::optional<TerminalSize>& size) {
    // An unknown size counts as fitting; a known one must reach the screen's rows and columns
    // both.
    return !size || (size->rows >= kScreenRows && size->columns >= kScreenColumns);
}

}  // namespace tunario
