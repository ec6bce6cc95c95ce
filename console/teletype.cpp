/*
 * Keeps the cells and cursor equal to what the terminal shows of teletype text: CR and LF move the
 * cursor, other bytes land at it, and a line feed on row 25 scrolls the whole screen.
 */
#include "console/teletype.h"

#include <algorithm>

namespace tunario {

namespace {

void LineFeed(TextConsole& console) {
    if (console.state.row < kScreenRows) {
        ++console.state.row;
        return;
    }
    auto& cells = console.cells;
    // Rows 2 to 25 move up one and the cursor stays on row 25.
    std::copy(cells.begin() + CellIndex(2, 1), cells.end(), cells.begin());
    std::fill(cells.begin() + CellIndex(kScreenRows, 1), cells.end(), Cell{' ', CurrentAttribute(console.state)});
}

}  // namespace

void MirrorTeletype(TextConsole& console, std::string_view text) {
    ConsoleState& s = console.state;
    for (char c : text) {
        if (c == '\r') {
            s.column = 1;
        } else if (c == '\n') {
            LineFeed(console);
        } else {
            // A byte after column 80 first wraps, so after row 25's last byte the cursor rests at
            // 81.
            if (s.column > kScreenColumns) {  // the held wrap
                s.column = 1;
                LineFeed(console);
            }
            console.cells[CellIndex(s.row, s.column)] = Cell{static_cast<std::uint8_t>(c), CurrentAttribute(s)};
            ++s.column;
        }
    }
}

}  // namespace tunario
