// A small model of a terminal, enough to check what the program sends:
// cursor addressing, erase, colours (the 16 ANSI ones and 24-bit RGB), UTF-8 text, CR, LF and scrolling,
// autowrap, the bell, the cursor's visibility and shape, xterm's
// meta-sends-Escape, the cursor keys' and the keypad's mode, questions to
// the terminal (which it notes and does not answer), and saving and restoring those modes (XTSAVE and
// XTRESTORE, which a model without `savesModes` ignores, as many terminals
// do). Anything else it meets is recorded as a fault.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tunario::testing {

class TerminalModel {
public:
    struct Cell {
        std::string glyph = " ";  // UTF-8
        int foreground = 39;      // SGR colour numbers, 39 and 49 the defaults; or Rgb(r, g, b)
        int background = 49;
        bool blink = false;
    };

    TerminalModel(int rows, int columns);

    // A colour set in RGB (SGR 38;2 or 48;2), apart from every SGR number.
    static constexpr int Rgb(int r, int g, int b) { return 1 << 24 | r << 16 | g << 8 | b; }

    // Interprets `bytes`, which must end on a sequence boundary.
    void Feed(std::string_view bytes);

    const Cell& At(int row, int column) const;  // 1-based

    // The row `row` as text, its glyphs one after the other.
    std::string RowText(int row) const;

    int row = 1, column = 1;  // the cursor
    bool cursorVisible = true;
    int cursorStyle = 0;      // the last DECSCUSR parameter
    bool autowrap = true;
    bool metaSendsEscape = false;
    bool applicationCursorKeys = false;  // DECCKM
    bool applicationKeypad = false;      // DECKPAM (ESC =) and DECKPNM (ESC >)
    bool savesModes = true;
    int bells = 0;
    // The questions asked, such as "6n" (CSI 6 n) and "P$q q" (a DCS), in order.
    std::vector<std::string> questions;
    int scrolledLines = 0;    // by LF on the last row, or text wrapping past it
    // Unknown or malformed sequences, stray control bytes, invalid UTF-8.
    std::vector<std::string> faults;

private:
    void Sequence(std::string_view parameters, std::string_view intermediates, char final);
    void SelectGraphicRendition(std::string_view parameters);
    // The flag of private mode `mode`, or null for a mode the model lacks.
    bool* PrivateMode(int mode);
    void Print(std::string glyph);
    void LineFeed();
    void Fault(std::string what);

    int rows_, columns_;
    std::vector<Cell> cells_;
    Cell pen_;
    bool wrapPending_ = false;
    std::vector<std::pair<int, bool>> savedModes_;
};

}  // namespace tunario::testing
