// Turns the cell array into escape sequences: each frame brings the terminal
// from what it is known to show to the new cells and cursor, sending only
// what differs, to be written in one go.
#pragma once

#include <optional>
#include <string>

#include "platform/palette.h"
#include "platform/screen_cells.h"

namespace tunario {

// What the terminal is known to show. A default-constructed view knows
// nothing, so the next frame clears the terminal and draws every cell.
struct TerminalView {
    std::optional<CellGrid> cells;
    std::optional<std::uint8_t> attr;  // the colours in effect, as a PC attribute
    int row = 0, column = 0;           // where the next glyph lands; 0 when unknown
    std::optional<bool> cursorVisible;
    std::optional<CursorShape> cursorStyle;  // the last shape set (Underline or HalfBlock)
};

// Appends to `out` the bytes that make a terminal showing `view` show `cells`
// (at its top left) and `cursor`, and updates `view` to match. Appends nothing
// when the terminal already shows them. Only the cells that differ are sent,
// with a cursor move only where the next cell is not the adjacent one and
// only the colour parts that change; every byte of a cell goes out as its
// code page 437 glyph, so no byte of the data reaches the terminal raw. After
// column 80 the next cell always comes after a cursor move, so the frame
// never makes the terminal wrap or scroll. A visible cursor is hidden while
// cells change under it, and shown afterwards where `cursor` says: an
// underline for overwriting, a block for inserting (terminals have no
// half-height block, and a block is what users know for insert mode). The
// colours go out in `palette`.
void AppendFrame(std::string& out, TerminalView& view, const CellGrid& cells, const CursorView& cursor,
                 Palette palette);

// The SGR sequence that sets all colours of `attr` from any previous state:
// it resets the attributes first, then sets foreground, background and, for
// an attribute with bit 7, blinking.
std::string AttributeSgr(std::uint8_t attr, Palette palette);

}  // namespace tunario
