// The frame writer, checked by feeding its output into a small terminal model.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/cp437.h"
#include "platform/frame_writer.h"
#include "platform/terminal_modes.h"
#include "tests/support/terminal_model.h"

namespace tunario {
namespace {

using testing::TerminalModel;

// The ANSI colour that shows each PC colour: PC 1 is blue (ANSI 4), PC 4 is red (ANSI 1).
constexpr int kAnsiForeground[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
constexpr int kAnsiBackground[8] = {40, 44, 42, 46, 41, 45, 43, 47};
// The PC's own text palette.
constexpr int kPcRgb[16] = {
    TerminalModel::Rgb(0x00, 0x00, 0x00), TerminalModel::Rgb(0x00, 0x00, 0xAA), TerminalModel::Rgb(0x00, 0xAA, 0x00),
    TerminalModel::Rgb(0x00, 0xAA, 0xAA), TerminalModel::Rgb(0xAA, 0x00, 0x00), TerminalModel::Rgb(0xAA, 0x00, 0xAA),
    TerminalModel::Rgb(0xAA, 0x55, 0x00), TerminalModel::Rgb(0xAA, 0xAA, 0xAA), TerminalModel::Rgb(0x55, 0x55, 0x55),
    TerminalModel::Rgb(0x55, 0x55, 0xFF), TerminalModel::Rgb(0x55, 0xFF, 0x55), TerminalModel::Rgb(0x55, 0xFF, 0xFF),
    TerminalModel::Rgb(0xFF, 0x55, 0x55), TerminalModel::Rgb(0xFF, 0x55, 0xFF), TerminalModel::Rgb(0xFF, 0xFF, 0x55),
    TerminalModel::Rgb(0xFF, 0xFF, 0xFF),
};

class FrameWriterTest : public ::testing::Test {
protected:
    FrameWriterTest() { model.Feed(kTakeOverSequence); }

    // Sends one frame to the model and returns its bytes.
    std::string Frame(const CellGrid& cells, const CursorView& cursor = {}) {
        std::string out;
        AppendFrame(out, view, cells, cursor, palette);
        model.Feed(out);
        return out;
    }

    // The model's 80 x 25 corner shows `cells`, glyph and colours, and nothing went wrong.
    void ExpectShows(const CellGrid& cells) {
        EXPECT_TRUE(model.faults.empty()) << model.faults.front();
        EXPECT_EQ(model.scrolledLines, 0);  // the cells never scroll the terminal
        int mismatches = 0;
        for (int row = 1; row <= kScreenRows; ++row) {
            for (int column = 1; column <= kScreenColumns; ++column) {
                const Cell cell = cells[CellIndex(row, column)];
                const TerminalModel::Cell& shown = model.At(row, column);
                const bool pc = palette == Palette::Pc;
                const bool same = shown.glyph == Cp437Glyph(cell.glyph) &&
                                  shown.foreground == (pc ? kPcRgb : kAnsiForeground)[cell.attr & 15] &&
                                  shown.background == (pc ? kPcRgb : kAnsiBackground)[(cell.attr >> 4) & 7] &&
                                  shown.blink == ((cell.attr & 0x80) != 0);
                if (!same && ++mismatches <= 5) {
                    ADD_FAILURE() << "row " << row << " column " << column << ": byte " << int(cell.glyph)
                                  << " attr " << int(cell.attr) << " shows " << shown.glyph << " "
                                  << shown.foreground << "/" << shown.background << (shown.blink ? " blink" : "");
                }
            }
        }
    }

    static CellGrid RandomCells(std::mt19937& random) {
        CellGrid cells;
        for (Cell& cell : cells) {
            cell.glyph = static_cast<std::uint8_t>(random());
            cell.attr = static_cast<std::uint8_t>(random());
        }
        return cells;
    }

    static CellGrid Filled(Cell cell) {
        CellGrid cells;
        cells.fill(cell);
        return cells;
    }

    TerminalView view;
    Palette palette = Palette::Terminal;
    TerminalModel model{30, 100};  // larger than the screen, which sits at the top left
};

TEST_F(FrameWriterTest, FirstFrameClearsAndDrawsEveryCell) {
    model.Feed("leftover");
    std::mt19937 random(1);
    const CellGrid cells = RandomCells(random);
    const std::string out = Frame(cells);
    ExpectShows(cells);
    EXPECT_EQ(model.At(1, 81).glyph, " ");   // the rest of the terminal is blank
    EXPECT_EQ(model.At(26, 1).glyph, " ");
    EXPECT_EQ(model.At(1, 81).background, 49);
    EXPECT_FALSE(model.cursorVisible);
}

TEST_F(FrameWriterTest, EveryFrameOfChangesShowsTheCells) {
    std::mt19937 random(2);
    CellGrid cells = RandomCells(random);
    Frame(cells);
    for (int frame = 0; frame < 40; ++frame) {
        const int changes = static_cast<int>(random() % 200);
        for (int i = 0; i < changes; ++i) {
            Cell& cell = cells[random() % cells.size()];
            if (random() % 2) cell.glyph = static_cast<std::uint8_t>(random());
            if (random() % 2) cell.attr = static_cast<std::uint8_t>(random());
        }
        Frame(cells);
        ExpectShows(cells);
    }
}

TEST_F(FrameWriterTest, SendsOnlyWhatChanged) {
    CellGrid cells = Filled(Cell{' ', 0x1F});
    Frame(cells);
    EXPECT_EQ(Frame(cells), "");  // nothing changed, nothing sent

    cells[CellIndex(12, 40)] = Cell{219, 0x1F};
    const std::string one = Frame(cells);
    EXPECT_EQ(one, "\x1b[12;40H" + std::string(Cp437Glyph(219)));  // no colour: it is already in effect
    ExpectShows(cells);

    // A moved menu bar: two rows of 30 cells change colour, a few hundred bytes at most.
    for (int column = 20; column < 50; ++column) {
        cells[CellIndex(12, column)].attr = 0x74;
        cells[CellIndex(13, column)].attr = 0x4F;
    }
    const std::string bar = Frame(cells);
    ExpectShows(cells);
    EXPECT_LT(bar.size(), 120u);
    EXPECT_EQ(std::count(bar.begin(), bar.end(), 'H'), 2);  // one cursor move per run of cells
    EXPECT_EQ(std::count(bar.begin(), bar.end(), 'm'), 2);  // one colour change per run
}

// In the PC's palette every colour goes out as RGB, the same on every
// terminal; blinking stays SGR 5, and only the parts that change are sent.
TEST_F(FrameWriterTest, ThePcPaletteSendsThePcsColoursInRgb) {
    palette = Palette::Pc;
    std::mt19937 random(3);
    CellGrid cells = RandomCells(random);
    Frame(cells);
    ExpectShows(cells);
    for (int frame = 0; frame < 20; ++frame) {
        for (int i = 0; i < 100; ++i) cells[random() % cells.size()].attr = static_cast<std::uint8_t>(random());
        Frame(cells);
        ExpectShows(cells);
    }

    cells = Filled(Cell{'x', 0x07});
    Frame(cells);
    cells[0] = Cell{'a', 0x07};
    cells[1] = Cell{'b', 0x9E};  // yellow blinking on blue
    const std::string out = Frame(cells);
    EXPECT_NE(out.find("a\x1b[38;2;255;255;85;48;2;0;0;170;5mb"), std::string::npos) << ::testing::PrintToString(out);
    cells[2] = Cell{'c', 0x1E};  // the same without blinking
    EXPECT_NE(Frame(cells).find("\x1b[25mc"), std::string::npos);
    ExpectShows(cells);
    EXPECT_EQ(AttributeSgr(0x4F, Palette::Pc), "\x1b[0;38;2;255;255;255;48;2;170;0;0m");
}

// A moved menu bar writes a few hundred bytes at most in either palette.
TEST_F(FrameWriterTest, ABarMoveWritesLittleInEitherPalette) {
    for (const Palette form : {Palette::Terminal, Palette::Pc}) {
        palette = form;
        view = TerminalView{};
        CellGrid cells = Filled(Cell{' ', 0x4F});
        for (int column = 25; column < 55; ++column) cells[CellIndex(12, column)].attr = 0x74;
        Frame(cells);
        for (int column = 25; column < 55; ++column) {
            cells[CellIndex(12, column)].attr = 0x4F;
            cells[CellIndex(13, column)].attr = 0x74;
        }
        const std::string bar = Frame(cells);
        ExpectShows(cells);
        EXPECT_LT(bar.size(), form == Palette::Pc ? 200u : 120u);
    }
}

TEST(PaletteTest, APersonsChoiceElseWhatTheTerminalTakes) {
    struct Case {
        const char* chosen;
        const char* colorTerm;
        Palette palette;
    };
    const Case cases[] = {
        {nullptr, nullptr, Palette::Terminal},     {nullptr, "truecolor", Palette::Pc},
        {nullptr, "24bit", Palette::Pc},           {nullptr, "256color", Palette::Terminal},
        {"pc", nullptr, Palette::Pc},              {"terminal", "truecolor", Palette::Terminal},
        {"", "truecolor", Palette::Pc},            {"rgb", "truecolor", Palette::Pc},  // not a palette: as unset
        {"PC", nullptr, Palette::Terminal},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChoosePalette(c.chosen, c.colorTerm), c.palette)
            << (c.chosen ? c.chosen : "(unset)") << ", " << (c.colorTerm ? c.colorTerm : "(unset)");
    }
}

TEST_F(FrameWriterTest, ColourChangesSendOnlyTheirParts) {
    CellGrid cells = Filled(Cell{'x', 0x07});
    Frame(cells);
    const struct {
        std::uint8_t from, to;
        std::string sgr;
    } cases[] = {
        {0x07, 0x01, "\x1b[34m"},   // PC blue
        {0x07, 0x0C, "\x1b[91m"},   // bright red
        {0x07, 0x47, "\x1b[41m"},   // red background
        {0x07, 0xF7, "\x1b[47;5m"}, // grey background, blinking
        {0x87, 0x07, "\x1b[25m"},   // blinking ends
    };
    for (const auto& c : cases) {
        cells[0] = Cell{'a', c.from};
        cells[1] = Cell{'b', c.to};
        view = TerminalView{};
        std::string out;
        AppendFrame(out, view, cells, {}, Palette::Terminal);
        const std::size_t b = out.rfind('b');
        const std::size_t a = out.rfind('a', b);
        EXPECT_EQ(out.substr(a + 1, b - a - 1), c.sgr) << int(c.from) << " to " << int(c.to);
    }
}

TEST_F(FrameWriterTest, TheCursorShowsOnlyWhereTheLineEditorWaits) {
    const CellGrid cells = Filled(Cell{'.', 0x1E});
    Frame(cells);
    EXPECT_FALSE(model.cursorVisible);

    Frame(cells, {20, 22, CursorShape::Underline});
    EXPECT_TRUE(model.cursorVisible);
    EXPECT_EQ(model.cursorStyle, 4);
    EXPECT_EQ(std::make_pair(model.row, model.column), std::make_pair(20, 22));

    Frame(cells, {20, 25, CursorShape::HalfBlock});
    EXPECT_EQ(model.cursorStyle, 2);
    EXPECT_EQ(std::make_pair(model.row, model.column), std::make_pair(20, 25));

    CellGrid typed = cells;
    typed[CellIndex(20, 25)] = Cell{'k', 0x1E};
    const std::string out = Frame(typed, {20, 26, CursorShape::HalfBlock});
    EXPECT_TRUE(out.starts_with("\x1b[?25l"));  // hidden while cells change under it
    EXPECT_TRUE(model.cursorVisible);
    EXPECT_EQ(model.column, 26);
    EXPECT_EQ(Frame(typed, {20, 26, CursorShape::HalfBlock}), "");

    Frame(typed, {20, 26, CursorShape::Hidden});
    EXPECT_FALSE(model.cursorVisible);
    ExpectShows(typed);
}

TEST_F(FrameWriterTest, NoByteOfTheCellsReachesTheTerminalRaw) {
    // Every byte, including ESC, BEL, CSI (0x9B) and DEL, in every colour.
    CellGrid cells;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        cells[i] = Cell{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 7)};
    }
    std::string out = Frame(cells);
    for (Cell& cell : cells) cell.glyph = static_cast<std::uint8_t>(cell.glyph + 1);
    out += Frame(cells);
    ExpectShows(cells);

    // Apart from the writer's own CSI sequences, nothing below 0x20 and no DEL.
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto byte = static_cast<unsigned char>(out[i]);
        if (byte == 0x1B) {
            ASSERT_EQ(out[i + 1], '[') << "at " << i;
        } else {
            ASSERT_TRUE(byte >= 0x20 && byte != 0x7F) << "raw byte " << int(byte) << " at " << i;
        }
    }
}

// On a terminal of exactly 80 x 25, even one whose autowrap is still on,
// drawing the last column of each row never makes the next glyph wrap and
// scroll: every cell after column 80 comes after a cursor move.
TEST_F(FrameWriterTest, TheLastColumnIsDrawnWithoutScrolling) {
    model = TerminalModel(kScreenRows, kScreenColumns);
    CellGrid cells = Filled(Cell{' ', 0x17});
    Frame(cells);
    for (int row = 23; row <= kScreenRows; ++row) {
        for (int column = 1; column <= kScreenColumns; ++column) {
            cells[CellIndex(row, column)] = Cell{static_cast<std::uint8_t>('A' + row - 23 + column % 7), 0x17};
        }
    }
    Frame(cells);
    ExpectShows(cells);
    cells[CellIndex(25, 80)] = Cell{'Z', 0x17};
    cells[CellIndex(24, 80)] = Cell{'X', 0x17};
    Frame(cells);
    ExpectShows(cells);
}

}  // namespace
}  // namespace tunario
