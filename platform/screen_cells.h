// The PC text screen as the platform sees it: 25 x 80 cells of one code page
// 437 byte and one attribute byte each, a cursor, and the keys of a PC keyboard.
#pragma once

#include <array>
#include <cstdint>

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

inline constexpr int CellIndex(int row, int column) {  // 1-based
    return (row - 1) * kScreenColumns + (column - 1);
}

// Shapes of the visible cursor: hidden except while the line editor waits.
enum class CursorShape : std::uint8_t { Hidden, Underline, HalfBlock };

struct CursorView {
    int row = 1;     // 1 to 25
    int column = 1;  // 1 to 80
    CursorShape shape = CursorShape::Hidden;
    friend bool operator==(const CursorView&, const CursorView&) = default;
};

// A key as the PC keyboard delivers it: a character key is one byte (1 to 255),
// an extended key is a scan code with `extended` set.
struct Key {
    std::uint8_t code = 0;
    bool extended = false;
    friend bool operator==(const Key&, const Key&) = default;
};

}  // namespace tunario
