// The printing rules of the text screen: items, the pending position, tabs,
// control bytes, scrolling inside the window, clearing and the cursor row.
#include <gtest/gtest.h>

#include "console/failure.h"
#include "console/text_screen.h"
#include "tests/support/case_table.h"
#include "tests/support/memory_device.h"
#include "tests/support/program_end.h"

namespace tunario {
namespace {

using testing::BlankScreen;
using testing::FailureOf;
using testing::ForEachCase;
using testing::MemoryDevice;
using testing::Padded;
using testing::RowText;
using namespace control_byte;

// Each test gets a fresh fixture, and tests that loop over cases call SetUp again to reset the
// console. Members are built in declaration order, so device must stay declared above console,
// which is built from it.
class TextScreenTest : public ::testing::Test {
protected:
    // The state the main screen leaves: window rows 1 to 25, colours 15 on 1.
    void SetUp() override { BlankScreen(console, 15, 1); }
    std::string Row(int row) const { return RowText(console.cells, row); }
    Cell At(int row, int column) const { return console.cells[CellIndex(row, column)]; }
    // Column 81 is the pending position: the cursor after a byte lands in column 80, before the
    // next byte moves it on.
    std::pair<int, int> Cursor() const { return {console.state.row, console.state.column}; }

    MemoryDevice device;
    TextConsole console{device};
};

// Cases: 75 leaves 6 columns for 12 bytes, so printing starts at 6,1 and ends at 6,13. 69+12 ends
// exactly on 80 and goes pending. 85 bytes from column 1 get no fresh row; 80 fill row 5 and 5
// wrap, leaving 6,6.
TEST_F(TextScreenTest, ItemRuleStartsATextThatDoesNotFitOnAFreshRow) {
    struct Case {
        const char* name;
        int column;
        std::size_t length;
        std::pair<int, int> cursorAfter;
    };
    const Case cases[] = {
        {"6 columns left: new row first", 75, 12, {6, 13}},
        {"exactly fits: ends in column 80, pending position", 69, 12, {5, 81}},
        {"longer than a row from column 1: no new row, wraps", 1, 85, {6, 6}},
        {"a box line from column 14", 14, 53, {5, 67}},
    };
    ForEachCase(cases, [&](const Case& c) {
        // Resets the screen and cursor so each case starts from the same blank state.
        SetUp();
        Locate(console, 5, c.column);
        PrintText(console, std::string(c.length, 'x'), false);
        EXPECT_EQ(Cursor(), c.cursorAfter);
    });
}

// 80 bytes leave the cursor pending at 4,81, and the line end then goes only to 5,1, not 6,1. Row
// 5 stays blank.
TEST_F(TextScreenTest, LineEndFromThePendingPositionMovesDownOneRow) {
    Locate(console, 4, 1);
    PrintText(console, std::string(80, 'a'), true);
    EXPECT_EQ(Cursor(), std::make_pair(5, 1));
    EXPECT_EQ(Row(5), Padded(""));
}

// A line end moves the cursor but blanks nothing. The 53 marks from column 14 cover columns 14 to
// 66, leaving 13 and 14 dots of the first print on either side.
TEST_F(TextScreenTest, PrintWithNewLineKeepsTheRestOfTheRow) {
    Locate(console, 2, 1);
    PrintText(console, std::string(80, '.'), false);
    Locate(console, 2, 14);
    PrintText(console, std::string(53, '#'), true);
    EXPECT_EQ(Row(2), std::string(13, '.') + std::string(53, '#') + std::string(14, '.'));
    EXPECT_EQ(Cursor(), std::make_pair(3, 1));
}

// The cursor stays pending at 7,81, yet CursorRow already reports row 8, the row the next byte
// would go to.
TEST_F(TextScreenTest, EmptyTextNeverMovesTheCursor) {
    Locate(console, 7, 80);
    PutChar(console, 'z');
    ASSERT_EQ(Cursor(), std::make_pair(7, 81));
    PrintText(console, "", false);
    EXPECT_EQ(Cursor(), std::make_pair(7, 81));
    EXPECT_EQ(CursorRow(console), 8);
}

// Worked cases: 24 bytes leave the cursor in column 25, so tab 31 writes blanks in 25 to 30.
// Targets above 80 lose 80 (90 gives 10). Targets of 0 or below mean column 1, which lies behind
// column 4, so a new row starts.
TEST_F(TextScreenTest, TabMovesWithBlanksOrStartsANewRow) {
    struct Case {
        const char* name;
        std::size_t before;  // bytes printed from column 1 first
        int target;
        std::pair<int, int> cursorAfter;
    };
    const Case cases[] = {
        {"six blanks to 31", 24, 31, {10, 31}},   {"on 31: nothing", 30, 31, {10, 31}},
        {"past 31: a new row", 39, 31, {11, 31}}, {"after Album", 5, 8, {10, 8}},
        {"after Single", 6, 8, {10, 8}},          {"81 is column 1", 0, 81, {10, 1}},
        {"90 is column 10", 0, 90, {10, 10}},     {"0 is column 1", 3, 0, {11, 1}},
        {"negative is column 1", 3, -7, {11, 1}}, {"from the pending position", 80, 8, {11, 8}},
    };
    ForEachCase(cases, [&](const Case& c) {
        SetUp();
        Locate(console, 10, 1);
        PrintText(console, std::string(c.before, 'x'), false);
        Tab(console, c.target);
        EXPECT_EQ(Cursor(), c.cursorAfter);
    });
    // The blanks overwrite in the current colours.
    SetUp();
    Locate(console, 12, 1);
    PrintText(console, std::string(40, 'o'), false);
    SetColour(console, 11, 1);
    Locate(console, 12, 25);
    Tab(console, 31);
    EXPECT_EQ(Row(12), std::string(24, 'o') + std::string(6, ' ') + std::string(10, 'o') + std::string(40, ' '));
    EXPECT_EQ(At(12, 30).attr, 0x1B);
}

TEST_F(TextScreenTest, ControlBytesActInsteadOfShowing) {
    struct Case {
        std::string name;
        std::pair<int, int> start;
        std::uint8_t byte;
        std::pair<int, int> cursorAfter;
    };
    // Window rows 3 to 20 hold for every case below. There is no SetUp between cases, so each case
    // places its own cursor.
    SetPrintWindow(console, 3, 20);
    // Tabs stop every 8 columns (1 to 9, 75 to pending 81). Right and left wrap between rows but
    // stop at the window's corners. Row 25 lies outside the window, so moves there stay on it.
    // Byte 8 prints like a glyph and advances.
    const Case cases[] = {
        {"tab from 1", {5, 1}, kTab, {5, 9}},
        {"tab from 9", {5, 9}, kTab, {5, 17}},
        {"tab from 75", {5, 75}, kTab, {5, 81}},
        {"LF", {5, 40}, kLineFeed, {6, 1}},
        {"CR", {5, 40}, kCarriageReturn, {6, 1}},
        {"home", {7, 40}, kHome, {3, 1}},
        {"right", {5, 40}, kCursorRight, {5, 41}},
        {"right at 80", {5, 80}, kCursorRight, {6, 1}},
        {"right at 80 of bottom", {20, 80}, kCursorRight, {20, 80}},
        {"right on row 25", {25, 40}, kCursorRight, {25, 41}},
        {"left", {5, 40}, kCursorLeft, {5, 39}},
        {"left at 1", {5, 1}, kCursorLeft, {4, 80}},
        {"left at 1 of top", {3, 1}, kCursorLeft, {3, 1}},
        {"up", {5, 40}, kCursorUp, {4, 40}},
        {"up at top", {3, 40}, kCursorUp, {3, 40}},
        {"up on row 25", {25, 40}, kCursorUp, {25, 40}},
        {"down", {5, 40}, kCursorDown, {6, 40}},
        {"down at bottom", {20, 40}, kCursorDown, {20, 40}},
        {"backspace glyph", {5, 40}, 8, {5, 41}},
    };
    ForEachCase(cases, [&](const Case& c) {
        Locate(console, c.start.first, c.start.second);
        PutChar(console, c.byte);
        EXPECT_EQ(Cursor(), c.cursorAfter);
    });
    // Column 40 of row 5 is where the last case printed byte 8, so the byte stayed on screen.
    EXPECT_EQ(At(5, 40).glyph, 8);  // byte 8 shows its glyph and does not erase
}

// "4" puts the cursor at 22,23. A left step goes back to 22, 0xB0 overwrites the digit and moves
// on to 23, and a final left step returns the cursor to column 22.
TEST_F(TextScreenTest, StepBackOverADigitLeavesTheShadeGlyph) {
    Locate(console, 20, 22);
    PrintText(console, "4", false);
    for (std::uint8_t c : {kCursorLeft, std::uint8_t{0xB0}, kCursorLeft}) {
        PrintText(console, std::string(1, static_cast<char>(c)), false);
    }
    EXPECT_EQ(At(20, 22).glyph, 0xB0);
    EXPECT_EQ(Cursor(), std::make_pair(20, 22));
}

// From the pending column 81, one step left gives 80, not 79.
TEST_F(TextScreenTest, PendingPositionStepsLeftToColumn80) {
    Locate(console, 5, 80);
    PutChar(console, 'q');
    PutChar(console, kCursorLeft);
    EXPECT_EQ(Cursor(), std::make_pair(5, 80));
}

// The window is rows 3 to 24, so row 25 keeps "bottom" while row 10 is blanked. The cursor goes to
// the window's top at column 1.
TEST_F(TextScreenTest, FormFeedBlanksOnlyTheWindow) {
    Locate(console, 25, 1);
    PrintText(console, "bottom", false);
    SetPrintWindow(console, 3, 24);
    Locate(console, 10, 1);
    PrintText(console, "gone", false);
    PutChar(console, kFormFeed);
    EXPECT_EQ(Row(10), Padded(""));
    EXPECT_EQ(Row(25), Padded("bottom"));
    EXPECT_EQ(Cursor(), std::make_pair(3, 1));
}

// Rows 1 and 2 lie above the window and must not move when it scrolls.
TEST_F(TextScreenTest, WindowScrollsAndKeepsRowsOutsideIt) {
    Locate(console, 1, 1);
    PrintText(console, "caption", true);
    PrintText(console, "header", true);
    SetPrintWindow(console, 3, 25);
    for (int row = 3; row <= 25; ++row) {
        Locate(console, row, 1);
        // Appended, not "row" + ...: g++ 12 warns falsely of overlapping copies in that on s390x.
        PrintText(console, std::string("row").append(std::to_string(row)), false);
    }
    SetColour(console, 14, 1);
    // After the scroll, row 3 holds "row4", row 24 holds "row25", and the new row 25 is blank in
    // colours 14 on 1, which is 0x1E.
    PutChar(console, kCarriageReturn);  // on the bottom row of the window: scrolls
    EXPECT_EQ(Row(1), Padded("caption"));
    EXPECT_EQ(Row(2), Padded("header"));
    EXPECT_EQ(Row(3), Padded("row4"));
    EXPECT_EQ(Row(24), Padded("row25"));
    EXPECT_EQ(Row(25), Padded(""));
    EXPECT_EQ(At(25, 1).attr, 0x1E);
    EXPECT_EQ(Cursor(), std::make_pair(25, 1));
}

// The line end on row 25 scrolls rows 1 to 24 up by one, so "last" moves from 24 to 23. Row 25
// keeps "status", and the cursor lands on the window's bottom row, 24.
TEST_F(TextScreenTest, LineEndOnRow25BelowTheWindowScrollsTheWindow) {
    SetPrintWindow(console, 1, 24);
    Locate(console, 24, 1);
    PrintText(console, "last", false);
    Locate(console, 25, 1);
    PrintText(console, "status", true);
    EXPECT_EQ(Row(23), Padded("last"));
    EXPECT_EQ(Row(25), Padded("status"));
    EXPECT_EQ(Cursor(), std::make_pair(24, 1));
}

// Besides window rows 3 to 20, row 25 is blanked too, in colours 14 on 4 (0x4E). Rows 2 and 21
// keep their text.
TEST_F(TextScreenTest, ClearWindowBlanksTheWindowAndRow25) {
    for (int row = 1; row <= 25; ++row) {
        Locate(console, row, 1);
        PrintText(console, "keep", false);
    }
    SetPrintWindow(console, 3, 20);
    SetColour(console, 14, 4);
    ClearWindow(console);
    EXPECT_EQ(Row(2), Padded("keep"));
    EXPECT_EQ(Row(3), Padded(""));
    EXPECT_EQ(Row(20), Padded(""));
    EXPECT_EQ(Row(21), Padded("keep"));
    EXPECT_EQ(Row(25), Padded(""));
    EXPECT_EQ(At(25, 80).attr, 0x4E);
    EXPECT_EQ(Cursor(), std::make_pair(3, 1));
}

// Columns 75 to 80 take the 6 digits exactly, so the cursor is pending at 10,81 and CursorRow
// reports 11. Pending on row 25 reports 25 while the window is rows 1 to 25, and 20 once the
// window ends at 20.
TEST_F(TextScreenTest, CursorRowLooksAheadFromThePendingPosition) {
    Locate(console, 10, 75);
    PrintText(console, "123456", false);
    EXPECT_EQ(CursorRow(console), 11);
    EXPECT_EQ(Cursor(), std::make_pair(10, 81));
    Locate(console, 25, 80);
    PutChar(console, '!');
    EXPECT_EQ(CursorRow(console), 25);
    SetPrintWindow(console, 3, 20);
    Locate(console, 25, 80);
    PutChar(console, '!');
    EXPECT_EQ(CursorRow(console), 20);
}

// Foreground 31 gives 0x8F, which is 0x80 plus 15. Colours 4 on 7 give 0x74, background nibble
// first.
TEST_F(TextScreenTest, ColoursMakeTheAttribute) {
    struct Case {
        const char* name;
        int foreground, background;
        std::uint8_t attr;
    };
    const Case cases[] = {
        {"blinking bright white on black", 31, 0, 0x8F},
        {"background 9 shows as 1", 15, 9, 0x1F},
        {"the bar", 4, 7, 0x74},
        {"a single's row", 11, 1, 0x1B},
        {"the start", 7, 0, 0x07},
    };
    ForEachCase(cases, [&](const Case& c) {
        SetColour(console, c.foreground, c.background);
        Locate(console, 3, 3);
        PutChar(console, 'A');
        EXPECT_EQ(At(3, 3).attr, c.attr);
    });
}

// Legal ranges shown here: foreground 0 to 31, background 0 to 15, a row inside the window or row
// 25, columns 1 to 80, and a window within rows 1 to 25 whose top is not below its bottom.
TEST_F(TextScreenTest, ArgumentsOutOfRangeAreIllegalAndChangeNothing) {
    SetPrintWindow(console, 3, 20);
    Locate(console, 5, 5);
    const ConsoleState before = console.state;
    struct Case {
        const char* name;
        void (*operation)(TextConsole&);
    };
    const Case cases[] = {
        {"foreground 32", [](TextConsole& c) { SetColour(c, 32, 0); }},
        {"background 16", [](TextConsole& c) { SetColour(c, 0, 16); }},
        {"negative colour", [](TextConsole& c) { SetColour(c, -1, 0); }},
        {"row 0", [](TextConsole& c) { Locate(c, 0, 1); }},
        {"row above the window", [](TextConsole& c) { Locate(c, 2, 1); }},
        {"row below the window, not 25", [](TextConsole& c) { Locate(c, 21, 1); }},
        {"column 81", [](TextConsole& c) { Locate(c, 5, 81); }},
        {"column 0", [](TextConsole& c) { Locate(c, 5, 0); }},
        {"window from row 0", [](TextConsole& c) { SetPrintWindow(c, 0, 5); }},
        {"window upside down", [](TextConsole& c) { SetPrintWindow(c, 6, 5); }},
        {"window to row 26", [](TextConsole& c) { SetPrintWindow(c, 1, 26); }},
    };
    ForEachCase(cases, [&](const Case& c) {
        // Each bad call must raise kIllegalFunctionCall and leave cursor, window and colours
        // exactly as they were in before.
        EXPECT_EQ(FailureOf([&] { c.operation(console); }), kIllegalFunctionCall);
        EXPECT_EQ(console.state.row, before.row);
        EXPECT_EQ(console.state.column, before.column);
        EXPECT_EQ(console.state.windowTop, before.windowTop);
        EXPECT_EQ(console.state.windowBottom, before.windowBottom);
        EXPECT_EQ(console.state.foreground, before.foreground);
        EXPECT_EQ(console.state.background, before.background);
    });
}

// Row 25 lies outside the window of rows 3 to 20, yet Locate accepts it and the byte lands there,
// while windowBottom stays 20.
TEST_F(TextScreenTest, Row25IsAlwaysWritable) {
    SetPrintWindow(console, 3, 20);
    Locate(console, 25, 80);
    EXPECT_EQ(Cursor(), std::make_pair(25, 80));
    PutChar(console, 'z');
    EXPECT_EQ(At(25, 80).glyph, 'z');
    EXPECT_EQ(console.state.windowBottom, 20);
}

}  // namespace
}  // namespace tunario
