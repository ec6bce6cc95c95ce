/*
 * Builds the numbered escape sequences: each appends CSI, its decimal parameters and a final byte
 * to the caller's string.
 */
#include "platform/escape_sequences.h"

#include <charconv>

namespace tunario::escape {

namespace {

void AppendNumber(std::string& out, int value) {
    // Twelve bytes hold any 32-bit int in decimal, sign and ten digits, so to_chars cannot run out
    // of room.
    char text[12];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    out.append(text, end);
}

}  // namespace

void AppendCursorTo(std::string& out, int row, int column) {
    out += "\x1b[";
    AppendNumber(out, row);
    out += ';';
    AppendNumber(out, column);
    out += 'H';
}

void AppendCursorStyle(std::string& out, int style) {
    out += "\x1b[";
    AppendNumber(out, style);
    out += " q";
}

void AppendGraphicRendition(std::string& out, std::span<const int> parameters) {
    out += "\x1b[";
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        // Semicolons go only between parameters: {0, 34, 41} gives ESC [0;34;41m, and an empty
        // span gives ESC [m.
        if (i > 0) out += ';';
        AppendNumber(out, parameters[i]);
    }
    out += 'm';
}

}  // namespace tunario::escape
