/*
 * Paints the home screen in layers. It clears the full 25-row window to blue, draws the title box
 * white on black with its two notes blinking, then the red menu box. The last colour change, to 14
 * on 1, is the state that later text starts from.
 */
#include "app/main_screen.h"

#include "search/screen_layout.h"

namespace tunario {

namespace {

using namespace layout;

constexpr char kNoteGlyph[] = "\x0E";  // ♫, shown as a glyph, not acted on

void PrintAt(TextConsole& console, int row, int column, std::string_view text) {
    Locate(console, row, column);
    PrintText(console, text, true);
}

}  // namespace

void MainScreen(TextConsole& console) {
    // Resetting the window first keeps a narrower window left by a listing from clipping the
    // clear.
    SetPrintWindow(console, 1, kScreenRows);
    SetColour(console, 15, 1);
    ClearWindow(console);

    SetColour(console, 15, 0);
    PrintAt(console, kTitleBoxTop, kBoxColumn, BoxTopLine);
    PrintAt(console, kTitleRow - 1, kBoxColumn, BoxSideLine);
    PrintAt(console, kTitleRow, kBoxColumn, TitleLine);
    SetColour(console, 31, 0);  // the notes blink
    PrintAt(console, kTitleRow, kLeftNoteColumn, kNoteGlyph);
    PrintAt(console, kTitleRow, kRightNoteColumn, kNoteGlyph);
    SetColour(console, 15, 0);
    PrintAt(console, kTitleRow + 1, kBoxColumn, BoxSideLine);
    PrintAt(console, kTitleBoxBottom, kBoxColumn, BoxBottomLine);

    SetColour(console, 15, 4);
    PrintAt(console, kMenuBoxTop, kBoxColumn, MenuTopLine);
    // Rows strictly between the menu box's top and bottom get only the side line, leaving the
    // interior for MenuSelector.
    for (int row = kMenuBoxTop + 1; row < kMenuBoxBottom; ++row) PrintAt(console, row, kBoxColumn, BoxSideLine);
    PrintAt(console, kMenuBoxBottom, kBoxColumn, BoxBottomLine);
    SetColour(console, 14, 1);
}

}  // namespace tunario
