// The home screen, cell for cell.
#include <gtest/gtest.h>

#include "app/main_screen.h"
#include "tests/support/memory_device.h"
#include "tests/support/screen_dump.h"

namespace tunario {
namespace {

using testing::MemoryDevice;
using testing::RowText;

// Compares every cell of the painted home screen, character and attribute, with the stored screen
// named "main_screen".
TEST(MainScreenTest, MatchesTheExpectedScreen) {
    MemoryDevice device;
    TextConsole console{device};
    MainScreen(console);
    EXPECT_TRUE(testing::MatchesScreen(console.cells, "main_screen"));
}

TEST(MainScreenTest, BoxesNotesAndStateLeftBehind) {
    MemoryDevice device;
    TextConsole console{device};
    // A listing narrowed the window and left text on rows 1 and 2.
    SetPrintWindow(console, 1, 25);
    // With the window still at rows 1 to 25, "caption" lands on row 1. The next line then narrows
    // the window so that row 1 lies outside it.
    PrintText(console, "caption", true);
    SetPrintWindow(console, 3, 25);
    MainScreen(console);

    // Row 1 comes out blank even though it lies outside the narrowed window, so the home screen
    // clears the whole grid and not only the window.
    EXPECT_EQ(RowText(console.cells, 1), std::string(80, ' '));
    // Columns 14 to 66 are 53 cells (66 - 14 + 1), which is the full width of the title box on row
    // 4.
    EXPECT_EQ(RowText(console.cells, 4).substr(13, 53),
              "\xB0\xB1\xB2\xDB       \x0E Vinylmark #1 Hits Database \x0E        \xDB\xB2\xB1\xB0");
    EXPECT_EQ(RowText(console.cells, 10).substr(37, 4), "Menu");
    for (int row = 1; row <= kScreenRows; ++row) {
        for (int column = 1; column <= kScreenColumns; ++column) {
            const std::uint8_t attr = console.cells[CellIndex(row, column)].attr;
            const bool note = row == 4 && (column == 25 || column == 54);
            const bool titleBox = row >= 2 && row <= 6 && column >= 14 && column <= 66;
            const bool menuBox = row >= 10 && row <= 18 && column >= 14 && column <= 66;
            // The note test must come first because both note cells (row 4, columns 25 and 54) lie
            // inside the title box. Otherwise they would be expected as 0x0F.
            const std::uint8_t expected = note ? 0x8F : titleBox ? 0x0F : menuBox ? 0x4F : 0x1F;
            ASSERT_EQ(attr, expected) << "row " << row << " column " << column;
        }
    }
    // The window is reset to all 25 rows. The cursor is left on row 19, the row just under the
    // menu box that ends on row 18.
    EXPECT_EQ(console.state.windowTop, 1);
    EXPECT_EQ(console.state.windowBottom, 25);
    EXPECT_EQ(console.state.row, 19);
    EXPECT_EQ(console.state.column, 1);
    EXPECT_EQ(console.state.foreground, 14);
    EXPECT_EQ(console.state.background, 1);
}

}  // namespace
}  // namespace tunario
