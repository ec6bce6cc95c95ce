/*
 * Keeps the cells and cursor of the text screen as bytes are printed. Every printable byte goes
 * through WritePrintable, which first carries out a line end held at column 81, and LineEnd moves
 * down or scrolls only the print window. PutChar interprets control bytes on top of that, and
 * PrintText adds the rule that moves a too-long item to a new row. CursorRow and VisibleCursor
 * turn the held column into where the cursor shows, and Flush hands cells and cursor to the
 * device.
 */
#include "console/text_screen.h"

#include <algorithm>

#include "console/failure.h"
#include "console/keyboard.h"

namespace tunario {

namespace {

constexpr int kPendingColumn = kScreenColumns + 1;

// Blanks whole rows firstRow through lastRow in the current colours; the end is one past the last
// row's column 80.
void FillRows(TextConsole& console, int firstRow, int lastRow) {
    const Cell blank{' ', CurrentAttribute(console.state)};
    std::fill(console.cells.begin() + CellIndex(firstRow, 1),
              console.cells.begin() + CellIndex(lastRow, kScreenColumns) + 1, blank);
}

// Rows top+1 to bottom move up one and the bottom row is blanked; rows outside the window never
// move.
void ScrollWindow(TextConsole& console) {
    const int top = console.state.windowTop;
    const int bottom = console.state.windowBottom;
    std::copy(console.cells.begin() + CellIndex(top + 1, 1),
              console.cells.begin() + CellIndex(bottom, kScreenColumns) + 1, console.cells.begin() + CellIndex(top, 1));
    FillRows(console, bottom, bottom);
}

bool InsideWindow(const ConsoleState& state) { return state.row >= state.windowTop && state.row <= state.windowBottom; }

// The line end: column 1 of the next row, scrolling the window on its bottom row.
void LineEnd(TextConsole& console) {
    ConsoleState& s = console.state;
    s.column = 1;
    // Row 25 below the window was the PC's status row: a line end there
    // carries on in the window, never below the screen.
    if (s.row == kScreenRows && s.windowBottom < kScreenRows) s.row = s.windowBottom;
    // On the window's bottom row the row stays and the window scrolls; elsewhere, including above
    // the window, the row just goes down.
    if (s.row == s.windowBottom) {
        ScrollWindow(console);
    } else {
        ++s.row;
    }
}

void WritePrintable(TextConsole& console, std::uint8_t byte) {
    ConsoleState& s = console.state;
    // The line end held since column 80 was written happens only now, so a row filled to its last
    // cell scrolls only when another byte follows.
    if (s.column == kPendingColumn) LineEnd(console);
    console.cells[CellIndex(s.row, s.column)] = Cell{byte, CurrentAttribute(s)};
    ++s.column;
}

void WriteBlanks(TextConsole& console, int count) {
    for (int i = 0; i < count; ++i) WritePrintable(console, ' ');
}

}  // namespace

std::uint8_t CurrentAttribute(const ConsoleState& state) {
    // Foreground 16 and above means blinking: foreground 17 on background 9 gives 0x80 | 0x10 | 1
    // = 0x91, since only the background's low three bits count.
    const int blink = state.foreground >= 16 ? 0x80 : 0;
    return static_cast<std::uint8_t>(blink | ((state.background & 7) << 4) | (state.foreground & 15));
}

void SetColour(TextConsole& console, int foreground, int background) {
    if (foreground < 0 || foreground > 31 || background < 0 || background > 15) {
        Fail(kIllegalFunctionCall);
    }
    console.state.foreground = static_cast<std::uint8_t>(foreground);
    console.state.background = static_cast<std::uint8_t>(background);
}

void Locate(TextConsole& console, int row, int column) {
    const ConsoleState& s = console.state;
    // Row 25 may be reached even when it lies outside the print window.
    const bool rowAllowed = (row >= s.windowTop && row <= s.windowBottom) || row == kScreenRows;
    if (row < 1 || !rowAllowed || column < 1 || column > kScreenColumns) {
        Fail(kIllegalFunctionCall);
    }
    console.state.row = static_cast<std::uint8_t>(row);
    console.state.column = static_cast<std::uint8_t>(column);
}

void SetPrintWindow(TextConsole& console, int top, int bottom) {
    if (top < 1 || top > bottom || bottom > kScreenRows) Fail(kIllegalFunctionCall);
    ConsoleState& s = console.state;
    s.windowTop = static_cast<std::uint8_t>(top);
    s.windowBottom = static_cast<std::uint8_t>(bottom);
    // A new window always puts the cursor at its top-left.
    s.row = s.windowTop;
    s.column = 1;
}

void ClearWindow(TextConsole& console) {
    ConsoleState& s = console.state;
    FillRows(console, s.windowTop, s.windowBottom);
    // Row 25 is blanked too, even when it lies outside the window.
    FillRows(console, kScreenRows, kScreenRows);
    s.row = s.windowTop;
    s.column = 1;
}

void PutChar(TextConsole& console, std::uint8_t byte) {
    ConsoleState& s = console.state;
    switch (byte) {
    case control_byte::kBell:
        Beep(console);
        return;
    case control_byte::kTab:  // at least one blank, then on to a column 1 + 8k
        // From column 9 this writes eight blanks and stops at 17; from column 8, one blank to 9.
        do {
            WritePrintable(console, ' ');
        } while ((s.column - 1) % 8 != 0);
        return;
    case control_byte::kLineFeed:
    case control_byte::kCarriageReturn:
        LineEnd(console);
        return;
    case control_byte::kHome:
        s.row = s.windowTop;
        s.column = 1;
        return;
    case control_byte::kFormFeed:  // unlike ClearWindow, row 25 stays
        FillRows(console, s.windowTop, s.windowBottom);
        s.row = s.windowTop;
        s.column = 1;
        return;
    case control_byte::kCursorRight:
        if (s.column < kScreenColumns) {
            ++s.column;
        } else if (InsideWindow(s) && s.row < s.windowBottom) {
            ++s.row;
            s.column = 1;
        }
        return;
    case control_byte::kCursorLeft:
        // From the held position the cursor goes back to column 80 on the same row.
        if (s.column == kPendingColumn) {
            s.column = kScreenColumns;
        } else if (s.column > 1) {
            --s.column;
        } else if (InsideWindow(s) && s.row > s.windowTop) {
            --s.row;
            s.column = kScreenColumns;
        }
        return;
    case control_byte::kCursorUp:
        if (InsideWindow(s) && s.row > s.windowTop) --s.row;
        return;
    case control_byte::kCursorDown:
        if (InsideWindow(s) && s.row < s.windowBottom) ++s.row;
        return;
    default:
        WritePrintable(console, byte);
    }
}

void PrintText(TextConsole& console, std::string_view text, bool newLine) {
    ConsoleState& s = console.state;
    const int roomLeft = kPendingColumn - s.column;
    // At column 78, room is 3, so a four-byte item starts on the next row; at column 1 it is split
    // instead, and empty text never moves.
    if (!text.empty() && static_cast<int>(text.size()) > roomLeft && s.column != 1) {
        LineEnd(console);
    }
    for (char c : text) PutChar(console, static_cast<std::uint8_t>(c));
    if (newLine) LineEnd(console);
}

void NewLine(TextConsole& console) { LineEnd(console); }

void Tab(TextConsole& console, int column) {
    // Columns past 80 wrap: column 85 gives 5, and 0 or less gives 1. From column 10 to target 5
    // the line ends first, then four blanks.
    const int target = column >= 1 ? ((column - 1) % kScreenColumns) + 1 : 1;
    const int current = console.state.column;
    if (current <= target) {
        WriteBlanks(console, target - current);
    } else {
        LineEnd(console);
        WriteBlanks(console, target - 1);
    }
}

int CursorRow(const TextConsole& console) {
    const ConsoleState& s = console.state;
    // At the held position the visible row is where the next byte would land: the next row, or the
    // window's bottom when that line end scrolls or moves row 25 into the window.
    if (s.column != kPendingColumn) return s.row;
    if (s.row == s.windowBottom || (s.row == kScreenRows && s.windowBottom < kScreenRows)) {
        return s.windowBottom;
    }
    return s.row + 1;
}

CursorView VisibleCursor(const TextConsole& console) {
    // The held column 81 shows as column 80 on the same row, so this row can differ from
    // CursorRow.
    return CursorView{console.state.row, std::min<int>(console.state.column, kScreenColumns), console.cursorShape};
}

void Flush(TextConsole& console) { console.device.Present(console.cells, VisibleCursor(console)); }

}  // namespace tunario
