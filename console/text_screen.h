// The 25 x 80 colour text screen: cells, cursor, colours and print window,
// with the teletype printing rules. The cell array is the truth; the device
// only ever shows a copy, brought up to date by `Flush`.
//
// The rules every operation keeps:
// - The cursor stands on a row 1 to 25 and a column 1 to 81. Column 81 is
//   the pending position: writing in column 80 leaves the cursor there, the
//   next printable byte first moves to column 1 of the next row, and a line
//   end from it moves down one row only, so a text that fills a row exactly
//   and ends its line leaves no empty row. The visible cursor shows the
//   pending position on column 80.
// - Rows windowTop to windowBottom are the print window: only they scroll,
//   and `ClearWindow` and byte 12 blank them. A line end on the window's
//   bottom row scrolls the window up one row; rows outside it never move,
//   which is how a listing keeps its caption and header on rows 1 and 2.
// - Row 25 is always writable, inside the window or not: `Locate` accepts it
//   and `ClearWindow` always blanks it. A line end on row 25 below the window
//   continues on the window's bottom row, scrolling the window.
// - An operation given an argument outside its range fails with "Illegal
//   function call" and changes nothing. The program's own calls never do.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/device.h"
#include "platform/screen_cells.h"

namespace tunario {

// The bytes `PutChar` acts on instead of showing a glyph. Every other byte,
// 8 and 127 to 255 among them, shows its code page 437 glyph: the main
// screen's note is byte 14, and the weeks field steps back over a digit with
// kCursorLeft.
namespace control_byte {
inline constexpr std::uint8_t kBell = 7;
inline constexpr std::uint8_t kTab = 9;              // blanks to the next column 1 + 8k
inline constexpr std::uint8_t kLineFeed = 10;        // a line end
inline constexpr std::uint8_t kHome = 11;            // to the window's first row, column 1
inline constexpr std::uint8_t kFormFeed = 12;        // blanks the window only, not row 25
inline constexpr std::uint8_t kCarriageReturn = 13;  // a line end, like kLineFeed
inline constexpr std::uint8_t kCursorRight = 28;
inline constexpr std::uint8_t kCursorLeft = 29;
inline constexpr std::uint8_t kCursorUp = 30;
inline constexpr std::uint8_t kCursorDown = 31;
}  // namespace control_byte

struct ConsoleState {
    std::uint8_t row = 1;
    std::uint8_t column = 1;      // 81 is the pending position after column 80
    std::uint8_t foreground = 7;  // 0 to 15, or 16 to 31 for 0 to 15 blinking
    std::uint8_t background = 0;  // 0 to 15; only 0 to 7 show, 8 to 15 as 0 to 7
    std::uint8_t windowTop = 1;
    std::uint8_t windowBottom = 24;
};

struct TextConsole {
    explicit TextConsole(Device& output) : device(output) {}

    Device& device;
    ConsoleState state;
    CellGrid cells{};
    CursorShape cursorShape = CursorShape::Hidden;  // shown only while line input waits
};

// The PC attribute byte of the current colours: the foreground's low four
// bits, the background's low three, and bit 7 for a blinking foreground.
std::uint8_t CurrentAttribute(const ConsoleState& state);

// Later writes, clears, blanks and scrolled-in rows use these colours.
// Refuses a foreground outside 0 to 31 or a background outside 0 to 15.
void SetColour(TextConsole& console, int foreground, int background);

// Moves the cursor; writes nothing. Refuses a column outside 1 to 80 and a
// row outside the print window, except row 25, which is always accepted.
void Locate(TextConsole& console, int row, int column);

// Sets the rows that scroll and that `ClearWindow` blanks, and moves the
// cursor to (top, 1); the screen does not change. Refuses anything but
// 1 <= top <= bottom <= 25.
void SetPrintWindow(TextConsole& console, int top, int bottom);

// Blanks the print window and then row 25, all 80 columns, in the current
// colours, and moves the cursor to (windowTop, 1). Row 25 is blanked even
// outside the window: it was the PC's function-key label line, which a clear
// blanked while the labels were off, and this program never shows them.
void ClearWindow(TextConsole& console);

// Writes one byte at the cursor in the current colours and advances it,
// wrapping from the pending position; or, for a byte of `control_byte`,
// does what that byte does and shows nothing. The cursor moves never write
// or scroll: up and down act only inside the window and stop at its edges;
// right and left move along any row and step across a row's end only
// inside the window; left from the pending position goes to column 80.
void PutChar(TextConsole& console, std::uint8_t byte);

// Prints `text` as one item: when it is longer than what is left of the row
// and the cursor is not in column 1, it starts on a fresh row instead of
// being split; then every byte goes through `PutChar`, so a text longer than
// a row wraps and its control bytes act. The empty text writes nothing and
// never moves the cursor, even from the pending position. A line end
// follows when `newLine` is set.
// (The bare flag is the original's interface and stays: each screen is
// written down as a sequence of such prints, with or without a line end,
// and the calls follow that sequence one for one.)
void PrintText(TextConsole& console, std::string_view text, bool newLine);

// A line end: column 1 of the next row; on the window's bottom row the
// window scrolls and the cursor stays on that row.
void NewLine(TextConsole& console);

// Writes blanks up to `column`: nothing when the cursor stands on it, a line
// end first when the cursor is already past it (the pending position counts
// as 81). Takes any value: 81 is column 1, 90 column 10, 0 and below column 1.
void Tab(TextConsole& console, int column);

// The row the next printable byte would be written on. From the pending
// position it looks ahead, without moving or scrolling: the next row, or the
// window's bottom row when the cursor is on it or on row 25 below it. The
// listing asks this after each row to know whether the page is full.
int CursorRow(const TextConsole& console);

// Where the visible cursor stands: the pending position shows on column 80.
CursorView VisibleCursor(const TextConsole& console);

// Brings the device up to date with the cells and the cursor. The keyboard
// flushes before every key wait and the bell, and the ends before their
// report; between flush points all drawing stays in the cells.
void Flush(TextConsole& console);

}  // namespace tunario
