#include "platform/frame_writer.h"

#include <array>
#include <cstdio>

#include "platform/cp437.h"

namespace tunario {

namespace {

// PC colour numbers count blue as 1 and red as 4; ANSI has them the other way
// round (and cyan and yellow swapped with them).
constexpr std::array<int, 8> kAnsiColour{0, 4, 2, 6, 1, 5, 3, 7};

int Foreground(std::uint8_t attr) { return attr & 0x0F; }
int Background(std::uint8_t attr) { return (attr >> 4) & 0x07; }
bool Blinking(std::uint8_t attr) { return (attr & 0x80) != 0; }

// Colours 8 to 15 are the bright forms, SGR 90 to 97.
int ForegroundSgr(std::uint8_t attr) {
    const int colour = Foreground(attr);
    return (colour < 8 ? 30 : 90) + kAnsiColour[colour & 7];
}
int BackgroundSgr(std::uint8_t attr) { return 40 + kAnsiColour[Background(attr)]; }

void AppendNumber(std::string& out, int value) {
    char text[12];
    const int length = std::snprintf(text, sizeof text, "%d", value);
    out.append(text, static_cast<std::size_t>(length));
}

void AppendCursorPosition(std::string& out, int row, int column) {
    out += "\x1b[";
    AppendNumber(out, row);
    out += ';';
    AppendNumber(out, column);
    out += 'H';
}

// Sends only the colour parts that change; from an unknown state, all of them
// after a reset.
void AppendColourChange(std::string& out, std::optional<std::uint8_t> from, std::uint8_t to) {
    if (!from) {
        out += AttributeSgr(to);
        return;
    }
    if (*from == to) return;
    out += "\x1b[";
    bool first = true;
    auto part = [&](int value) {
        if (!first) out += ';';
        AppendNumber(out, value);
        first = false;
    };
    if (Foreground(*from) != Foreground(to)) part(ForegroundSgr(to));
    if (Background(*from) != Background(to)) part(BackgroundSgr(to));
    if (Blinking(*from) != Blinking(to)) part(Blinking(to) ? 5 : 25);
    out += 'm';
}

void AppendCursor(std::string& out, TerminalView& view, const CursorView& cursor) {
    if (cursor.shape == CursorShape::Hidden) {
        if (view.cursorVisible != false) out += "\x1b[?25l";
        view.cursorVisible = false;
        return;
    }
    if (view.row != cursor.row || view.column != cursor.column) {
        AppendCursorPosition(out, cursor.row, cursor.column);
        view.row = cursor.row;
        view.column = cursor.column;
    }
    // DECSCUSR: steady underline in overwrite mode, steady block in insert mode.
    if (view.cursorStyle != cursor.shape) {
        out += cursor.shape == CursorShape::Underline ? "\x1b[4 q" : "\x1b[2 q";
        view.cursorStyle = cursor.shape;
    }
    if (view.cursorVisible != true) out += "\x1b[?25h";
    view.cursorVisible = true;
}

}  // namespace

std::string AttributeSgr(std::uint8_t attr) {
    std::string out = "\x1b[0;";
    AppendNumber(out, ForegroundSgr(attr));
    out += ';';
    AppendNumber(out, BackgroundSgr(attr));
    if (Blinking(attr)) out += ";5";
    out += 'm';
    return out;
}

void AppendFrame(std::string& out, TerminalView& view, const CellGrid& cells, const CursorView& cursor) {
    const bool repaint = !view.cells.has_value();
    if (repaint) {
        // Reset the colours first so the clear leaves the terminal's own
        // background outside the 80 x 25 screen.
        out += "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
        view.cells = cells;
        view.attr.reset();
        view.cursorVisible = false;
        view.row = 1;
        view.column = 1;
    } else if (*view.cells == cells) {
        AppendCursor(out, view, cursor);
        return;
    }

    // Hide a visible cursor while cells change under it.
    if (view.cursorVisible != false) out += "\x1b[?25l";
    view.cursorVisible = false;

    for (int row = 1; row <= kScreenRows; ++row) {
        for (int column = 1; column <= kScreenColumns; ++column) {
            const int index = CellIndex(row, column);
            const Cell cell = cells[index];
            if (!repaint && (*view.cells)[index] == cell) continue;
            if (view.row != row || view.column != column) AppendCursorPosition(out, row, column);
            AppendColourChange(out, view.attr, cell.attr);
            view.attr = cell.attr;
            out += Cp437Glyph(cell.glyph);
            // Autowrap is off: after column 80 the terminal's cursor stays on
            // column 80, so the next cell always needs a cursor move.
            view.row = row;
            view.column = column < kScreenColumns ? column + 1 : 0;
        }
    }
    view.cells = cells;
    AppendCursor(out, view, cursor);
}

}  // namespace tunario
