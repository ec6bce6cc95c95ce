#include "platform/terminal_size.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <vector>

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
    // The notice in pieces that a row break never splits: the sizes stay whole.
    const std::string pieces[] = {
        "Please",  "make",
        "the",     "terminal",
        "at",      "least",
        "80 x 25", "(it is " + std::to_string(size.columns) + " x " + std::to_string(size.rows) + ")"};
    const auto width = static_cast<std::size_t>(std::max(size.columns, 1));
    std::vector<std::string> rows(1);
    for (const std::string& piece : pieces) {
        if (!rows.back().empty() && rows.back().size() + 1 + piece.size() > width) rows.emplace_back();
        if (!rows.back().empty()) rows.back() += ' ';
        rows.back() += piece;
    }
    // Too few rows for it all: the gist, which fits any width from 12 columns.
    if (rows.size() > static_cast<std::size_t>(std::max(size.rows, 1))) rows.assign(1, "Need 80 x 25");

    std::string bytes(escape::kBlankDisplay);  // the cursor is home after it
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) escape::AppendCursorTo(bytes, static_cast<int>(i) + 1, 1);
        bytes += rows[i].substr(0, width);  // a piece wider than the terminal is cut
    }
    return bytes;
}

}  // namespace tunario
