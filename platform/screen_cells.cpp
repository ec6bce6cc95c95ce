/*
 * Writes keys, cells and cursors in readable form, with one shared helper that shows a byte as a
 * quoted character when printable and as its number otherwise.
 */
#include "platform/screen_cells.h"

#include <iomanip>
#include <ostream>

namespace tunario {

namespace {

// A byte as a quoted character when it is printable ASCII, else its number.
void PutByte(std::ostream& out, std::uint8_t byte) {
    // Space to '~' only, so 13 prints as 13 and 0x61 as 'a'.
    if (byte >= 0x20 && byte < 0x7F) {
        out << '\'' << static_cast<char>(byte) << '\'';
    } else {
        out << static_cast<int>(byte);
    }
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Key& key) {
    if (key.extended) return out << "scan " << static_cast<int>(key.code);
    out << "char ";
    PutByte(out, key.code);
    return out;
}

std::ostream& operator<<(std::ostream& out, const Cell& cell) {
    PutByte(out, cell.glyph);
    // Saves the flags and fill so the hex and zero fill don't leak into later output; attr 0x07
    // prints "07".
    const auto flags = out.flags();
    const char fill = out.fill('0');
    out << ' ' << std::uppercase << std::hex << std::setw(2) << static_cast<int>(cell.attr);
    out.fill(fill);
    out.flags(flags);
    return out;
}

std::ostream& operator<<(std::ostream& out, const CursorView& cursor) {
    // Indexed by the CursorShape value, so this order must match the enum's.
    static constexpr const char* kShapes[] = {"hidden", "underline", "half block"};
    return out << "row " << cursor.row << " column " << cursor.column << ' ' << kShapes[static_cast<int>(cursor.shape)];
}

}  // namespace tunario
