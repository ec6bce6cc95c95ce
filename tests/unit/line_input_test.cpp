// The line editor: scripted keys and the value, the screen and the bells
// they give; the limit of 255 bytes and typed-ahead groups; "Redo from start";
// the field start, wrapping and scrolling; the cursor shapes; Ctrl+C.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "console/failure.h"
#include "console/line_input.h"
#include "tests/support/case_table.h"
#include "tests/support/keys.h"
#include "tests/support/memory_device.h"
#include "tests/support/program_end.h"

namespace tunario {
namespace {

using testing::BlankScreen;
using testing::Ctrl;
using testing::EndOf;
using testing::ForEachCase;
using testing::Keys;
using testing::MemoryDevice;
using testing::RowText;
using testing::ScriptExhausted;
using namespace testing::key;

// Fixture for the line editor: each test gets one MemoryDevice and a TextConsole bound to it.
// Tests that loop over cases call SetUp again on the same device, so the screen is blanked but
// device counters such as bells and discards carry over and are reset by hand.
class LineInputTest : public ::testing::Test {
protected:
    // Window rows 1 to 25, colours 14 on 1, as the search prompts use them.
    void SetUp() override { BlankScreen(console, 14, 1); }
    // Queue presses the keys as typed ahead, so the editor may take them in groups; QueueSlowly
    // presses them one at a time.
    void Queue(const std::vector<Key>& keys) {
        for (const Key& key : keys) device.Press(key);
    }
    void QueueSlowly(const std::vector<Key>& keys) {
        for (const Key& key : keys) device.PressSlowly(key);
    }
    std::string Row(int row) const { return RowText(console.cells, row); }
    // Rows and columns are 1-based as in Locate: a cursor at (21, 1) is the first cell of row 21.
    std::pair<int, int> Cursor() const { return {console.state.row, console.state.column}; }

    // The device must stay declared before the console, because members are built in declaration
    // order and the console takes a reference to the device.
    MemoryDevice device;
    TextConsole console{device};
};

// Editing keys. Each script runs from row 20, column 22 on a row of dots, so
// the field shows written and blanked cells apart from untouched ones. It runs
// twice, typed ahead (keys gathered into groups) and typed slowly (one key at
// a time): both must give the same value, screen and bells.
struct EditCase {
    const char* name;
    // Run appends kEnter, so these keys never include the Enter that ends the line.
    std::vector<Key> keys;  // Enter follows
    std::string value;
    // Compared against the 16 columns starting at column 22; the test pads this with dots, so "bc
    // " means column 24 was blanked and columns 25 to 37 were never touched.
    std::string field;  // columns 22 onwards; the rest of 16 columns stays dots
    int bells = 0;
};

// Lets gtest name a failing case by its name instead of dumping its key vector.
void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

// Worked example, "TabToTheNextMultipleOf8": after "abc" the cursor is at offset 3, Tab fills to
// offset 8 with five blanks, and "x" lands at offset 8. In "OtherKeysBeep" each of the 12 keys
// between "a" and "b" gives one bell.
std::vector<EditCase> EditCases() {
    return {
        {"Plain", Keys({"beat"}), "beat", "beat"},
        {"OuterBlanksGo", Keys({"  beat it  "}), "beat it", "  beat it  "},
        {"QuotedKeepsBlanks", Keys({"\"  beat it  \""}), "  beat it  ", "\"  beat it  \""},
        {"QuotedKeepsComma", Keys({"\"a,b\""}), "a,b", "\"a,b\""},
        {"UnclosedQuoteRunsToTheEnd", Keys({"\"ab"}), "ab", "\"ab"},
        {"EnterAtOnce", {}, "", ""},
        {"OverwriteAtHome", Keys({"abc", kHome, "X"}), "Xbc", "Xbc"},
        {"InsertAtHome", Keys({"abc", kHome, kInsert, "X"}), "Xabc", "Xabc"},
        {"InsertStaysOnWhileTyping", Keys({"abc", kHome, kInsert, "XY"}), "XYabc", "XYabc"},
        {"InsSwitchesBack", Keys({"abc", kHome, kInsert, kInsert, "X"}), "Xbc", "Xbc"},
        {"BackspaceDeletesBeforeTheCursor", Keys({"abc", kLeft, kLeft, kBackspace}), "bc", "bc "},
        {"BackspaceAtZeroDeletesTheFirst", Keys({"abc", kLeft, kLeft, kBackspace, kBackspace}), "c", "c  "},
        {"BackspaceOnEmptyLine", Keys({kBackspace, "a"}), "a", "a"},
        {"DelDeletesAtTheCursor", Keys({"abc", kHome, kDelete}), "bc", "bc "},
        {"DelAtTheEnd", Keys({"abc", kDelete}), "abc", "abc"},
        {"LeftAtZero", Keys({kLeft, "a"}), "a", "a"},
        {"RightMovesInside", Keys({"abc", kHome, kRight, "X"}), "aXc", "aXc"},
        {"RightAtTheEndTypesABlank", Keys({"\"ab", kRight, "c"}), "ab c", "\"ab c"},
        {"HomeThenTabOverwrites", Keys({"ab", kHome, kTab}), "", "        "},
        {"HomeInsTabInserts", Keys({"ab", kHome, kInsert, kTab}), "ab", "        ab"},
        {"TabToTheNextMultipleOf8", Keys({"abc", kTab, "x"}), "abc     x", "abc     x"},
        {"HomeEndsInsert", Keys({"abc", kInsert, kHome, "X"}), "Xbc", "Xbc"},
        {"LeftEndsInsert", Keys({"abc", kInsert, kLeft, "X"}), "abX", "abX"},
        {"RightEndsInsert", Keys({"abc", kHome, kInsert, kRight, "X"}), "aXc", "aXc"},
        {"EndGoesToTheEnd", Keys({"abc", kHome, kEnd, "d"}), "abcd", "abcd"},
        {"EscErases", Keys({"abc", kEscape, "xy"}), "xy", "xy "},
        {"CtrlEndCutsToTheEnd", Keys({"abcdef", kLeft, kLeft, kLeft, kCtrlEnd}), "abc", "abc   "},
        {"CtrlLeftToWordStarts", Keys({"one two three", kCtrlLeft, kCtrlLeft, "X"}), "one Xwo three", "one Xwo three"},
        {"CtrlLeftFromInsideAWord", Keys({"one two", kLeft, kCtrlLeft, "X"}), "one Xwo", "one Xwo"},
        {"DigitsAreWordBytes", Keys({"ab 9d", kCtrlLeft, "X"}), "ab Xd", "ab Xd"},
        {"CtrlLeftOverSeparators", Keys({"Ab--9d", kCtrlLeft, kCtrlLeft, "X"}), "Xb--9d", "Xb--9d"},
        {"CtrlRightToTheNextWord", Keys({"one two", kHome, kCtrlRight, "X"}), "one Xwo", "one Xwo"},
        {"CtrlRightOverSeparators", Keys({"a-- b", kHome, kCtrlRight, "X"}), "a-- X", "a-- X"},
        {"CtrlRightStopsAtTheEnd", Keys({"one", kHome, kCtrlRight, "X"}), "oneX", "oneX"},
        {"CtrlRightBracketIsLeft", Keys({"abc", Ctrl(']'), "X"}), "abX", "abX"},
        {"CtrlBackslashIsRight", Keys({"abc", kHome, Ctrl('\\'), "X"}), "aXc", "aXc"},
        {"CtrlHIsBackspace", Keys({"abc", Ctrl('H')}), "ab", "ab "},
        {"CtrlKIsHome", Keys({"abc", Ctrl('K'), "X"}), "Xbc", "Xbc"},
        {"CtrlNIsEnd", Keys({"abc", kHome, Ctrl('N'), "d"}), "abcd", "abcd"},
        {"CtrlEIsCtrlEnd", Keys({"abcdef", kHome, kRight, Ctrl('E')}), "a", "a     "},
        {"CtrlUIsEsc", Keys({"abc", Ctrl('U'), "x"}), "x", "x  "},
        {"CtrlBIsCtrlLeft", Keys({"one two", Ctrl('B'), "X"}), "one Xwo", "one Xwo"},
        {"CtrlFIsCtrlRight", Keys({"one two", kHome, Ctrl('F'), "X"}), "one Xwo", "one Xwo"},
        {"CtrlIIsTab", Keys({"a", Ctrl('I'), "x"}), "a       x", "a       x"},
        {"CtrlRIsIns", Keys({"abc", kHome, Ctrl('R'), "X"}), "Xabc", "Xabc"},
        {"CtrlJDoesNothingButEndsInsert", Keys({"abc", kHome, kInsert, Ctrl('J'), "X"}), "Xbc", "Xbc"},
        {"CtrlTDoesNothing", Keys({"a", Ctrl('T'), "b"}), "ab", "ab"},
        {"FunctionKeysAreSilent", Keys({"a", kF1, kF10, kF11, kF12, "b"}), "ab", "ab"},
        {"FunctionKeysKeepInsert", Keys({"abc", kHome, kInsert, kF1, "X"}), "Xabc", "Xabc"},
        {"OtherKeysBeep",
         Keys({"a", kUp, kDown, kPageUp, kCtrlHome, kCtrlPageDown, kCtrlPageUp, kShiftF11, kAltA, Ctrl('G'), Ctrl('L'),
               Ctrl('^'), Ctrl('_'), "b"}),
         "ab", "ab", 12},
        {"BeepingKeysKeepInsert", Keys({"abc", kHome, kInsert, kUp, "X"}), "Xabc", "Xabc", 1},
        {"ControlLettersAndCtrlBackspaceAreTyped", Keys({"a", Ctrl('A'), Ctrl('Z'), "\x7f"}), "a\x01\x1a\x7f",
         "a\x01\x1a\x7f"},
    };
}

// Runs every EditCase through the same fixture twice, once typed ahead and once typed slowly, and
// needs both outcomes to match.
class LineEditTest : public LineInputTest, public ::testing::WithParamInterface<EditCase> {
protected:
    // Groups value, field and bells so that one comparison checks all three. The defaulted ==
    // compares them member by member, and PrintTo shows all three when they differ.
    struct Outcome {
        std::string value;
        std::string field;
        int bells;
        friend bool operator==(const Outcome&, const Outcome&) = default;
        friend void PrintTo(const Outcome& o, std::ostream* out) {
            *out << "value " << ::testing::PrintToString(o.value) << ", field " << ::testing::PrintToString(o.field)
                 << ", " << o.bells << " bells";
        }
    };

    // SetUp runs again because the second run reuses the screen left by the first; bells are
    // zeroed for the same reason.
    Outcome Run(bool slowly) {
        SetUp();
        device.bells = 0;
        Locate(console, 20, 1);
        // A row of 80 dots lets the field show which cells were written or blanked and which were
        // never touched.
        PrintText(console, std::string(80, '.'), false);
        Locate(console, 20, 22);
        // Copied, because GetParam gives a const case and kEnter must be appended.
        std::vector<Key> keys = GetParam().keys;
        keys.push_back(kEnter);
        if (slowly) {
            QueueSlowly(keys);
        } else {
            Queue(keys);
        }
        Outcome outcome;
        outcome.value = ReadLine(console, "");
        // Index 21 is column 22, so this covers columns 22 to 37.
        outcome.field = Row(20).substr(21, 16);
        outcome.bells = device.bells;
        // After Enter the cursor goes to column 1 of the row below the line, which is row 21 here
        // because every script stays on row 20.
        EXPECT_EQ(Cursor(), std::make_pair(21, 1));
        return outcome;
    }
};

TEST_P(LineEditTest, GivesValueScreenAndBells) {
    const EditCase& c = GetParam();
    std::string field = c.field;
    // For example "bc " becomes "bc" followed by a blank and 13 dots.
    field.resize(16, '.');
    const Outcome expected{c.value, field, c.bells};
    EXPECT_EQ(Run(false), expected) << "typed ahead";
    EXPECT_EQ(Run(true), expected) << "typed slowly";
}

// Each test is named after its case, so case names must be unique and made only of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Keys, LineEditTest, ::testing::ValuesIn(EditCases()),
                         [](const ::testing::TestParamInfo<EditCase>& info) { return info.param.name; });

TEST_F(LineInputTest, EchoesInTheColoursOfTheCall) {
    Locate(console, 20, 22);
    device.Type("ab\r");
    ReadLine(console, "");
    // SetUp chose colours 14 on 1, which makes the attribute 1 × 16 + 14 = 0x1E.
    EXPECT_EQ(console.cells[CellIndex(20, 22)], (Cell{'a', 0x1E}));
    EXPECT_EQ(console.cells[CellIndex(20, 23)], (Cell{'b', 0x1E}));
}

TEST_F(LineInputTest, RefusedLineIsAskedForAgainUnderRedoFromStart) {
    // Each line is refused for what follows or sits outside the quotes: a bare comma, text after a
    // closing quote, and a comma after a quoted part.
    const std::string refusedLines[] = {"a,b", "\"ab\"c", "\"a\" ,"};
    ForEachCase(refusedLines, [&](const std::string& refused) {
        SetUp();
        Locate(console, 4, 1);
        PrintText(console, "row between", false);
        Locate(console, 3, 10);
        device.Type(refused + "\rok\r");
        EXPECT_EQ(ReadLine(console, "? "), "ok");
        // The refused text stays on row 3 after the prompt, which starts at index 9, that is
        // column 10.
        EXPECT_EQ(Row(3).substr(9, 2 + refused.size()), "? " + refused);
        EXPECT_EQ(Row(4).substr(0, 11), "row between");  // left as it was
        // The message goes on row 5 and row 4 is left alone. The prompt is then asked again on row
        // 6, and Enter leaves the cursor on row 7.
        EXPECT_EQ(Row(5).substr(0, 16), "Redo from start ");
        EXPECT_EQ(Row(6).substr(0, 5), "? ok ");  // a fresh, empty line under the prompt
        EXPECT_EQ(Cursor(), std::make_pair(7, 1));
    });
}

// The prompt has 27 characters and starts at column 20, so "x" lands in column 47 and the cursor
// waits in column 48.
TEST_F(LineInputTest, ContinuePromptAtRow24LeavesTheCursorOnRow25) {
    SetPrintWindow(console, 3, 25);
    Locate(console, 24, 20);
    device.Type("x");
    // ScriptExhausted is thrown when the editor asks for a key after the script has run out, so
    // the screen and cursor can be checked mid-edit.
    EXPECT_THROW(ReadLine(console, "* Press Enter to continue *"), ScriptExhausted);
    EXPECT_EQ(Row(24).substr(19, 28), "* Press Enter to continue *x");
    EXPECT_EQ(device.shownCursor, (CursorView{24, 48, CursorShape::Underline}));

    // Second run: Enter with no text moves the cursor to row 25, the last row of the window.
    SetUp();
    SetPrintWindow(console, 3, 25);
    Locate(console, 24, 20);
    device.Type("\r");
    EXPECT_EQ(ReadLine(console, "* Press Enter to continue *"), "");
    EXPECT_EQ(Cursor(), std::make_pair(25, 1));
    EXPECT_EQ(device.shownCursor, (CursorView{25, 1, CursorShape::Hidden}));  // hidden at once
}

// "Name? " fills columns 75 to 80, so the field starts at column 1 of row 11, and Enter moves the
// cursor on to row 12.
TEST_F(LineInputTest, PromptEndingInColumn80StartsTheFieldOnTheNextRow) {
    Locate(console, 10, 75);
    device.Type("ab\r");
    EXPECT_EQ(ReadLine(console, "Name? "), "ab");
    EXPECT_EQ(Row(10).substr(74), "Name? ");
    EXPECT_EQ(Row(11).substr(0, 3), "ab ");
    EXPECT_EQ(Cursor(), std::make_pair(12, 1));
}

// Row 25 has no row below it, so the window scrolls once before the field starts: the prompt ends
// up on row 24, the field on row 25, and "top" leaves row 1.
TEST_F(LineInputTest, PromptEndingInColumn80OnTheBottomRowScrollsFirst) {
    Locate(console, 1, 1);
    PrintText(console, "top", false);
    Locate(console, 25, 75);
    device.Type("ab");
    EXPECT_THROW(ReadLine(console, "Name? "), ScriptExhausted);
    EXPECT_EQ(Row(24).substr(74), "Name? ");
    EXPECT_EQ(Row(25).substr(0, 3), "ab ");
    EXPECT_EQ(Row(1).substr(0, 3), "   ");  // scrolled away
}

// shownCursor holds the last cursor the device displayed. The editor is stopped while it waits for
// a key, so that cursor is the one shown for the mode left by the keys.
TEST_F(LineInputTest, CursorShapeFollowsTheMode) {
    struct Case {
        const char* name;
        std::vector<Key> keys;  // after "abc"
        CursorView shown;       // while the next key is awaited
    };
    const Case cases[] = {
        {"insert mode: half a block", {kHome, kInsert}, {20, 22, CursorShape::HalfBlock}},
        {"Left ends insert mode: an underline", {kInsert, kLeft}, {20, 24, CursorShape::Underline}},
    };
    ForEachCase(cases, [&](const Case& c) {
        SetUp();
        Locate(console, 20, 22);
        device.Type("abc");
        QueueSlowly(c.keys);
        EXPECT_THROW(ReadLine(console, ""), ScriptExhausted);
        EXPECT_EQ(device.shownCursor, c.shown);
    });
}

// Ten letters from column 75: six fill columns 75 to 80 on row 20, and the last four go to row 21.
TEST_F(LineInputTest, LineWrapsOntoTheNextRowAboveTheBottom) {
    Locate(console, 20, 75);
    device.Type("abcdefghij");
    device.Press(kHome);
    device.Type("X\r");
    EXPECT_EQ(ReadLine(console, ""), "Xbcdefghij");
    EXPECT_EQ(Row(20).substr(74), "Xbcdef");
    EXPECT_EQ(Row(21).substr(0, 5), "ghij ");
    EXPECT_EQ(Cursor(), std::make_pair(21, 1));  // the line end from the row of the cursor, 20
}

// A long line from row 25, column 70, with the window at rows 1 to 25: it
// wraps twice, and the window scrolls each time the text passes row 25.
TEST_F(LineInputTest, LongLineWrapsAndScrollsTheWindow) {
    // A marker at row 10 shows the scrolling: two scrolls move it to row 8.
    Locate(console, 10, 1);
    PrintText(console, "marker", false);
    std::string text;
    for (int i = 0; i < 100; ++i) text += static_cast<char>('A' + i % 26);
    Locate(console, 25, 70);
    device.Type(text);
    EXPECT_THROW(ReadLine(console, ""), ScriptExhausted);
    // Eleven letters fill columns 70 to 80, the next 80 fill a whole row, and the last 9 sit on
    // the third row. After the two scrolls these are rows 23, 24 and 25, and the cursor waits in
    // column 10.
    EXPECT_EQ(Row(23).substr(69), text.substr(0, 11));
    EXPECT_EQ(Row(24), text.substr(11, 80));
    EXPECT_EQ(Row(25).substr(0, 10), text.substr(91) + " ");
    EXPECT_EQ(Row(8).substr(0, 6), "marker");
    EXPECT_EQ(device.shownCursor, (CursorView{25, 10, CursorShape::Underline}));
}

// Editing reaches the rows that scrolled: Home and X change the first cell,
// Backspace at the end blanks the last one.
TEST_F(LineInputTest, EditingAWrappedLineKeepsItsPlace) {
    // Backspace at the end leaves 99 letters, then Home and "X" overwrite the first: 11 on row 23,
    // 80 on row 24 and 8 on row 25, whose ninth cell is blanked.
    std::string text(100, 'a');
    Locate(console, 25, 70);
    device.Type(text);
    device.Press(kBackspace);
    device.Press(kHome);
    device.Type("X");
    device.Type("\r");
    EXPECT_EQ(ReadLine(console, ""), "X" + std::string(98, 'a'));
    // Column 69 stays blank because the field began at column 70.
    EXPECT_EQ(Row(23).substr(68, 3), " Xa");
    EXPECT_EQ(Row(25).substr(0, 10), "aaaaaaaa  ");
    // Enter came with the cursor on the text's first row: the line end is
    // taken from there, not from the text's end.
    EXPECT_EQ(Cursor(), std::make_pair(24, 1));
}

// Ten letters from column 71 end exactly at column 80. The cursor needs the next row, and at row
// 25 that forces a scroll, which puts the text on row 24.
TEST_F(LineInputTest, TextEndingInColumn80ShowsTheCursorOnTheNextRow) {
    Locate(console, 25, 71);
    device.Type(std::string(10, 'z'));
    EXPECT_THROW(ReadLine(console, ""), ScriptExhausted);
    EXPECT_EQ(Row(24).substr(70), std::string(10, 'z'));  // scrolled up to make room
    EXPECT_EQ(device.shownCursor, (CursorView{25, 1, CursorShape::Underline}));

    // With Enter the window scrolls once more, so the text moves up to row 23 and the cursor ends
    // on row 25.
    SetUp();
    Locate(console, 25, 71);
    device.Type(std::string(10, 'z') + "\r");
    ReadLine(console, "");
    EXPECT_EQ(Row(23).substr(70), std::string(10, 'z'));  // the line end went from row 25
    EXPECT_EQ(Cursor(), std::make_pair(25, 1));
}

TEST_F(LineInputTest, LineStopsAt255Bytes) {
    struct Case {
        const char* name;
        std::vector<Key> keys;  // typed slowly after 255 letters
        std::string value;
        int bells;
    };
    // The 255 letters are typed ahead and the keys that follow come slowly. A 256th byte is
    // refused with a bell, but overwriting the first letter keeps the length at 255 and gives no
    // bell.
    const Case cases[] = {
        {"a 256th byte is refused", Keys({"b", kEnter}), std::string(255, 'a'), 1},
        {"overwriting does not lengthen the line", Keys({kHome, "b", kEnter}), "b" + std::string(254, 'a'), 0},
    };
    ForEachCase(cases, [&](const Case& c) {
        SetUp();
        device.bells = 0;
        Locate(console, 20, 22);
        device.Type(std::string(255, 'a'));
        QueueSlowly(c.keys);
        EXPECT_EQ(ReadLine(console, ""), c.value);
        EXPECT_EQ(device.bells, c.bells);
    });
}

// Letters typed ahead enter in groups of up to 16; a group that would pass
// 255 bytes is refused whole with one bell, even when part of it would fit.
TEST_F(LineInputTest, TypedAheadGroupPassingTheLimitIsRefusedWhole) {
    struct Case {
        const char* name;
        std::size_t before;  // letters already in the line
        std::size_t more;
        bool slowly;
        std::size_t accepted;
        int bells;
    };
    // Worked numbers: 245 + 16 = 261 passes 255, so the whole group is refused with one bell.
    // Typed slowly, the first 10 reach 255 and each of the other 6 rings. With 240 + 17, the first
    // 16 make 256 and are refused, while the 17th starts a group of one that fits as byte 241.
    const Case cases[] = {
        {"one group of 16", 245, 16, false, 0, 1},
        {"the same typed slowly", 245, 16, true, 10, 6},
        {"the 17th starts a new group", 240, 17, false, 1, 1},
    };
    ForEachCase(cases, [&](const Case& c) {
        SetUp();
        device.bells = 0;
        Locate(console, 20, 22);
        device.Type(std::string(c.before, 'a'));
        // Without this key the 'b' letters could join the same typed-ahead group as the 'a'
        // letters.
        device.Press(kEnd);  // ends the group before
        if (c.slowly) {
            device.TypeSlowly(std::string(c.more, 'b') + "\r");
        } else {
            device.Type(std::string(c.more, 'b') + "\r");
        }
        EXPECT_EQ(ReadLine(console, ""), std::string(c.before, 'a') + std::string(c.accepted, 'b'));
        EXPECT_EQ(device.bells, c.bells);
    });
}

TEST_F(LineInputTest, TabPassingTheLimitIsRefused) {
    Locate(console, 20, 22);
    device.Type(std::string(250, 'a'));
    // From offset 250 the next multiple of 8 is 256, which would pass 255, so Tab is refused with
    // one bell and "b" still fits as byte 251.
    device.Press(kTab);  // would add 6 blanks
    device.Type("b\r");
    EXPECT_EQ(ReadLine(console, ""), std::string(250, 'a') + "b");
    EXPECT_EQ(device.bells, 1);
}

TEST_F(LineInputTest, CtrlCStopsWithTheCursorAtTheEndOfTheText) {
    struct Case {
        const char* name;
        int column;
        std::size_t length;
        std::pair<int, int> cursor;
    };
    // Home moves the cursor first, so the case shows that Ctrl+C moves the cursor back to the end
    // of the text. Three letters from column 22 end before column 25. Ten letters from column 71
    // fill up to column 80, so the end is column 1 of row 21.
    const Case cases[] = {
        {"a short text", 22, 3, {20, 25}},
        {"a text ending in column 80", 71, 10, {21, 1}},
    };
    ForEachCase(cases, [&](const Case& c) {
        SetUp();
        device.discards = 0;
        Locate(console, 20, c.column);
        device.Type(std::string(c.length, 'a'));
        device.Press(kHome);
        device.Press(kCtrlC);
        device.Type("typed after");
        // EndOf runs the call and returns the ProgramEnd it raises, or nothing if the call returns
        // normally.
        const std::optional<ProgramEnd> end = EndOf([&] { ReadLine(console, ""); });
        ASSERT_TRUE(end) << "Ctrl+C did not stop";
        EXPECT_EQ(end->kind, ProgramEnd::Kind::Break);
        EXPECT_EQ(Cursor(), c.cursor);
        // Ctrl+C discards the keys typed after it in one step, which leaves the device's key queue
        // empty.
        EXPECT_EQ(device.discards, 1);
        EXPECT_TRUE(device.keys.empty());
    });
}

}  // namespace
}  // namespace tunario
