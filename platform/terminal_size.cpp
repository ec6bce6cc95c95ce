#include "platform/terminal_size.h"

#include <sys/ioctl.h>

#include <algorithm>

#include "platform/escape_sequences.h"
#include "platform/screen_cells.h"

namespace tunario {

std::optional<TerminalSize> QueryTerminalSize(int fd) {
    winsize size{};
    if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return std::nullopt;
    return TerminalSize{size.ws_row, size.ws_col};
}

bool ScreenFits(const std::optional<TerminalSize>& size) {
    return !size || (size->rows >= kScreenRows && size->columns >= kScreenColumns);
}

std::string TooSmallNotice(const TerminalSize& size) {
    std::string text = "Please make the terminal at least 80 x 25 (it is " + std::to_string(size.columns) +
                       " x " + std::to_string(size.rows) + ")";
    text.resize(std::min(text.size(), static_cast<std::size_t>(std::max(size.columns, 1))));
    // The line at the top left of a blank display.
    return std::string(escape::kBlankDisplay) + text;
}

}  // namespace tunario
