#include "platform/frame_writer.h"

#include "platform/cp437.h"
#include "platform/escape_sequences.h"

namespace tunario {

namespace {

int Foreground(std::uint8_t attr) { return attr & 0x0F; }
int Background(std::uint8_t attr) { return (attr >> 4) & 0x07; }
bool Blinking(std::uint8_t attr) { return (attr & 0x80) != 0; }

constexpr int kBlinkOn = 5, kBlinkOff = 25, kAllAttributesOff = 0;

// Sends only the colour parts that change; from an unknown state, all of them
// after a reset.
void AppendColourChange(std::string& out, std::optional<std::uint8_t> from, std::uint8_t to, Palette palette) {
    if (!from) {
        out += AttributeSgr(to, palette);
        return;
    }
    if (*from == to) return;
    SgrParameters parts;
    if (Foreground(*from) != Foreground(to)) AddForeground(parts, Foreground(to), palette);
    if (Background(*from) != Background(to)) AddBackground(parts, Background(to), palette);
    if (Blinking(*from) != Blinking(to)) parts.Add(Blinking(to) ? kBlinkOn : kBlinkOff);
    escape::AppendGraphicRendition(out, parts.View());
}

void AppendCursor(std::string& out, TerminalView& view, const CursorView& cursor) {
    if (cursor.shape == CursorShape::Hidden) {
        if (view.cursorVisible != false) out += escape::kCursorHidden;
        view.cursorVisible = false;
        return;
    }
    if (view.row != cursor.row || view.column != cursor.column) {
        escape::AppendCursorTo(out, cursor.row, cursor.column);
        view.row = cursor.row;
        view.column = cursor.column;
    }
    // An underline in overwrite mode, a block in insert mode: terminals offer
    // no half-height block, and the block is what users know for inserting.
    if (view.cursorStyle != cursor.shape) {
        out += cursor.shape == CursorShape::Underline ? escape::kCursorUnderline : escape::kCursorBlock;
        view.cursorStyle = cursor.shape;
    }
    if (view.cursorVisible != true) out += escape::kCursorShown;
    view.cursorVisible = true;
}

}  // namespace

std::string AttributeSgr(std::uint8_t attr, Palette palette) {
    SgrParameters parts;
    parts.Add(kAllAttributesOff);
    AddForeground(parts, Foreground(attr), palette);
    AddBackground(parts, Background(attr), palette);
    if (Blinking(attr)) parts.Add(kBlinkOn);
    std::string out;
    escape::AppendGraphicRendition(out, parts.View());
    return out;
}

void AppendFrame(std::string& out, TerminalView& view, const CellGrid& cells, const CursorView& cursor,
                 Palette palette) {
    const bool repaint = !view.cells.has_value();
    if (repaint) {
        // The colours are reset before the clear so that it leaves the
        // terminal's own background outside the 80 x 25 screen.
        out += escape::kBlankDisplay;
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
    if (view.cursorVisible != false) out += escape::kCursorHidden;
    view.cursorVisible = false;

    for (int row = 1; row <= kScreenRows; ++row) {
        for (int column = 1; column <= kScreenColumns; ++column) {
            const int index = CellIndex(row, column);
            const Cell cell = cells[index];
            if (!repaint && (*view.cells)[index] == cell) continue;
            if (view.row != row || view.column != column) escape::AppendCursorTo(out, row, column);
            AppendColourChange(out, view.attr, cell.attr, palette);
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
