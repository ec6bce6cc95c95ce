// The digits-only field: scripted keys give the value, the bells and the echo.
#include <gtest/gtest.h>

#include "search/week_range_field.h"
#include "tests/support/case_table.h"
#include "tests/support/keys.h"
#include "tests/support/memory_device.h"

namespace tunario {
namespace {

using testing::BlankScreen;
using testing::ForEachCase;
using testing::Keys;
using testing::MemoryDevice;
using testing::RowText;
using testing::ScriptExhausted;
using namespace testing::key;

// Each test gets a fresh fixture, so the keys, bells and screen of one test never reach the next.
class WeekRangeFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        BlankScreen(console, 15, 4);
        SetColour(console, 14, 1);
    }
    // Columns count from one, so Cells(22, 3) returns the characters at string positions 21 to 23
    // of row 20.
    std::string Cells(int column, int count) const { return RowText(console.cells, 20).substr(column - 1, count); }

    MemoryDevice device;
    TextConsole console{device};
};

TEST_F(WeekRangeFieldTest, TypedDigitsGiveTheValueAndItsEcho) {
    struct Case {
        const char* name;
        std::vector<Key> keys;
        int value;
        int bells;
        std::string echo;  // columns 22 to 24
    };
    // Each refused key rings once. For example, "0\r00\r1\r" rings for the two zero entries, is
    // then accepted at 1, and gives 2 bells.
    const Case cases[] = {
        {"one digit", Keys({"5\r"}), 5, 0, "  5"},
        {"two digits move one column right", Keys({"42\r"}), 42, 0, " 42"},
        {"leading zero", Keys({"07\r"}), 7, 0, "  7"},
        {"highest is accepted", Keys({"99\r"}), 99, 0, " 99"},
        {"third digit refused", Keys({"427\r"}), 42, 1, " 42"},
        {"Enter and Backspace on an empty field", Keys({"\r\b3\r"}), 3, 2, "  3"},
        {"backspace takes a digit back", Keys({"4\b6\r"}), 6, 0, "  6"},
        {"letters, blank and Ctrl+C refused", Keys({"a ", kCtrlC, "8\r"}), 8, 3, "  8"},
        {"extended keys refused", Keys({kUp, kF1, "8\r"}), 8, 2, "  8"},
        {"zero is below the range and restarts", Keys({"0\r00\r1\r"}), 1, 2, "  1"},
    };
    ForEachCase(cases, [&](const Case& c) {
        // All cases share one fixture, so the screen, the colours, the queued keys and the bell
        // count are reset before each case.
        SetUp();
        device.keys.assign(c.keys.begin(), c.keys.end());
        device.bells = 0;
        // The cases accept 1 and 99, refuse 0 and refuse a third digit, so the field keeps to that
        // range and two digits.
        EXPECT_EQ(WeekRangeField(console, 20, 22, 1, 99, 2), c.value);
        EXPECT_EQ(device.bells, c.bells);
        EXPECT_EQ(Cells(22, 3), c.echo);
        // Whatever the value, the cursor ends one column past the three-column echo.
        EXPECT_EQ(console.state.column, 25);
        EXPECT_EQ(console.cells[CellIndex(20, 22)].attr, 0x4F);
        EXPECT_EQ(console.state.foreground, 15);
        EXPECT_EQ(console.state.background, 4);
    });
}

TEST_F(WeekRangeFieldTest, PlaceholderAndBackspaceRedrawTheShade) {
    struct Case {
        const char* name;
        const char* typed;
        std::string cells;  // columns 22 and 23 while the next key is awaited
        int cursorColumn;
    };
    const Case cases[] = {
        {"a digit fills the first cell", "4", "4\xB0", 23},
        {"Backspace shows the shade again and stands on it", "4\b", "\xB0\xB0", 22},
    };
    ForEachCase(cases, [&](const Case& c) {
        SetUp();
        device.Type(c.typed);
        // No Enter is typed, so the script runs out and the field throws. This leaves the screen
        // as it was while the next key was awaited.
        EXPECT_THROW(WeekRangeField(console, 20, 22, 1, 99, 2), ScriptExhausted);
        EXPECT_EQ(Cells(22, 2), c.cells);
        EXPECT_EQ(console.cells[CellIndex(20, 22)].attr, 0x4F);
        EXPECT_EQ(console.state.column, c.cursorColumn);
    });
}

TEST_F(WeekRangeFieldTest, SecondFieldRefusesValuesBelowTheFirst) {
    device.Type("50\r30\r");
    EXPECT_EQ(WeekRangeField(console, 20, 22, 1, 99, 2), 50);
    // Here 30 is below the lowest accepted value of 50. It rings once and is cleared, and the
    // script then runs out.
    EXPECT_THROW(WeekRangeField(console, 20, 28, 50, 99, 2), ScriptExhausted);
    EXPECT_EQ(device.bells, 1);
    EXPECT_EQ(Cells(22, 3), " 50");  // the first echo stays
    EXPECT_EQ(Cells(28, 2), "\xB0\xB0");
    // More keys can be queued after the throw, so the same field can be entered again. Its lowest
    // value, 50, is accepted.
    device.Type("50\r");
    EXPECT_EQ(WeekRangeField(console, 20, 28, 50, 99, 2), 50);
    EXPECT_EQ(Cells(28, 3), " 50");
}

}  // namespace
}  // namespace tunario
