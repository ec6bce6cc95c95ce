// The PC text screen as the platform sees it: 25 x 80 cells of one code page
// 437 byte and one attribute byte each, a cursor, and the keys of a PC keyboard.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>

namespace tunario {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;

// One character cell. `attr` is the PC text attribute: bits 0-3 foreground,
// bits 4-6 background, bit 7 blinking.
struct Cell {
    std::uint8_t glyph = ' ';
    std::uint8_t attr = 0x07;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// Row-major, row 1 column 1 first.
using CellGrid = std::array<Cell, kScreenRows * kScreenColumns>;

// The index of a cell in a `CellGrid`; row and column are 1-based and must
// lie on the screen (nothing is checked).
inline constexpr int CellIndex(int row, int column) { return (row - 1) * kScreenColumns + (column - 1); }

// Shapes of the visible cursor: hidden except while the line editor waits.
enum class CursorShape : std::uint8_t { Hidden, Underline, HalfBlock };

// The cursor the display shows: where it stands and its shape.
struct CursorView {
    int row = 1;     // 1 to 25
    int column = 1;  // 1 to 80
    CursorShape shape = CursorShape::Hidden;
    friend bool operator==(const CursorView&, const CursorView&) = default;
};

// A key as the PC keyboard delivers it: a character key is one byte (1 to 255),
// an extended key is a scan code with `extended` set. The codes are named in
// platform/pc_keys.h.
struct Key {
    std::uint8_t code = 0;
    bool extended = false;

    static constexpr Key Character(std::uint8_t byte) { return Key{byte, false}; }        // char_key::
    static constexpr Key Extended(std::uint8_t scanCode) { return Key{scanCode, true}; }  // scan_code::
    friend bool operator==(const Key&, const Key&) = default;
};

// Readable forms for test failures and diagnostics: "char 'a'", "char 13",
// "scan 72"; "'A' 1F"; "row 20 column 22 underline".
std::ostream& operator<<(std::ostream& out, const Key& key);
std::ostream& operator<<(std::ostream& out, const Cell& cell);
std::ostream& operator<<(std::ostream& out, const CursorView& cursor);

}  // namespace tunario
