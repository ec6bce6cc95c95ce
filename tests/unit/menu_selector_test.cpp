// The highlight-bar menu driven by a scripted keyboard.
#include <gtest/gtest.h>

#include "app/main_screen.h"
#include "app/menu_selector.h"
#include "tests/support/case_table.h"
#include "tests/support/keys.h"
#include "tests/support/memory_device.h"

namespace tunario {
namespace {

using testing::ExtendedKey;
using testing::ForEachCase;
using testing::Keys;
using testing::MemoryDevice;
using testing::RowText;
using namespace testing::key;

// Only entries 1 to 5 are drawn, on rows 12 to 16. Entry 0 never appears, which the blank row 11
// check below confirms.
const MenuCaptionList kCaptions = {"never shown",       "Search Database for Artist", "Search Database for Title",
                                   "Show Hits by Year", "Show Hits by Weeks at #1",   "Quit to DOS"};

class MenuSelectorTest : public ::testing::Test {
protected:
    // Paints the main screen and runs the menu on `keys`; the entry chosen.
    int Run(const std::vector<Key>& keys) {
        // All keys are queued before the screen is painted, so the selector reads them in order.
        // The cases check that it uses up every one.
        for (Key key : keys) device.Press(key);
        MainScreen(console);
        float choice = 0;
        const float column = 20;
        // The choice is passed as a single-precision real and written back. The entries appear
        // from column 25, which the rounding test reaches as 20.0f + 5.
        MenuSelector(console, kCaptions, choice, column);
        return static_cast<int>(choice);
    }
    // The entry (1 to 5) drawn red on light grey, or 0 when none is.
    int HighlightedEntry() const {
        int found = 0;
        for (int entry = 1; entry <= 5; ++entry) {
            // Only column 25 of each entry row is read, the first character of the entry. A second
            // highlighted row fails the test instead of being ignored.
            if (console.cells[CellIndex(11 + entry, 25)].attr == 0x74) {
                EXPECT_EQ(found, 0) << "two entries highlighted";
                found = entry;
            }
        }
        return found;
    }

    MemoryDevice device;
    TextConsole console{device};
};

TEST_F(MenuSelectorTest, KeysChooseEntries) {
    struct Case {
        const char* name;
        std::vector<Key> keys;
        int choice;
        int barOnScreen;  // where the bar stands when the selector returns
    };
    const Case cases[] = {
        {"Enter at once", {kEnter}, 1, 1},
        {"Down, Enter", {kDown, kEnter}, 2, 2},
        {"Up wraps to the last entry", {kUp, kEnter}, 5, 5},
        {"Down wraps to the first entry", {kDown, kDown, kDown, kDown, kDown, kEnter}, 1, 1},
        {"digit chooses before the bar moves", Keys({kDown, "3"}), 3, 2},
        {"plain H and P never move the bar", Keys({"HPP", kEnter}), 1, 1},
        {"Alt+N chooses entry 1", {kDown, kDown, kAltN}, 1, 3},
        {"Alt+M chooses entry 2", {kAltM}, 2, 1},
        {"other keys only redraw", Keys({"069x", kEscape, kLeft, kF1, kCtrlC, kEnter}), 1, 1},
        {"digit 5 quits", Keys({"5"}), 5, 1},
        {"a discarded extended key yields nothing", {kAltEscape, kDown, kEnter}, 2, 2},
        {"Alt+, (51, the byte of 3) is discarded", {ExtendedKey(scan_code::kAltM + 1), kEnter}, 1, 1},
    };
    ForEachCase(cases, [&](const Case& c) {
        // One fixture serves every case, so leftover keys are cleared first. Run repaints the main
        // screen, which resets what the previous case drew.
        device.keys.clear();
        EXPECT_EQ(Run(c.keys), c.choice);
        EXPECT_EQ(HighlightedEntry(), c.barOnScreen);
        EXPECT_TRUE(device.keys.empty());
        EXPECT_EQ(console.state.foreground, 15);
        EXPECT_EQ(console.state.background, 4);
    });
}

TEST_F(MenuSelectorTest, EntriesAreDrawnFromColumn25AsWideAsTheirText) {
    Run({kDown, kEnter});
    EXPECT_EQ(RowText(console.cells, 12).substr(24, 29), "1  Search Database for Artist");
    EXPECT_EQ(RowText(console.cells, 16).substr(24, 14), "5  Quit to DOS");
    EXPECT_EQ(RowText(console.cells, 11).substr(24, 29), std::string(29, ' '));
    // Entry 2 carries the bar over its own characters only.
    EXPECT_EQ(console.cells[CellIndex(13, 24)].attr, 0x4F);
    // "2  Search Database for Title" is 28 characters, so the bar covers columns 25 to 52 (25 +
    // 27). Column 53 returns to the box colour.
    EXPECT_EQ(console.cells[CellIndex(13, 25)].attr, 0x74);
    EXPECT_EQ(console.cells[CellIndex(13, 25 + 27)].attr, 0x74);
    EXPECT_EQ(console.cells[CellIndex(13, 25 + 28)].attr, 0x4F);
    EXPECT_EQ(console.cells[CellIndex(12, 25)].attr, 0x4F);
}

TEST_F(MenuSelectorTest, EveryCallStartsWithTheBarOnEntry1) {
    // The fixture's console still holds the screen from the earlier run, yet Up, Up goes from
    // entry 1 round to 5 and then to 4.
    EXPECT_EQ(Run({kUp, kUp, kEnter}), 4);
    EXPECT_EQ(Run({kEnter}), 1);
}

}  // namespace
}  // namespace tunario
