#include "app/main_screen.h"

namespace tunario {

namespace {

constexpr int kBoxColumn = 14;
constexpr char kNoteGlyph[] = "\x0E";

void PrintAt(TextConsole& console, int row, int column, std::string_view text) {
    Locate(console, row, column);
    PrintText(console, text, true);
}

}  // namespace

void MainScreen(TextConsole& console) {
    SetPrintWindow(console, 1, 25);
    SetColour(console, 15, 1);
    ClearWindow(console);

    SetColour(console, 15, 0);
    PrintAt(console, 2, kBoxColumn, BoxTopLine);
    PrintAt(console, 3, kBoxColumn, BoxSideLine);
    PrintAt(console, 4, kBoxColumn, TitleLine);
    SetColour(console, 31, 0);  // the notes blink
    PrintAt(console, 4, 25, kNoteGlyph);
    PrintAt(console, 4, 54, kNoteGlyph);
    SetColour(console, 15, 0);
    PrintAt(console, 5, kBoxColumn, BoxSideLine);
    PrintAt(console, 6, kBoxColumn, BoxBottomLine);

    SetColour(console, 15, 4);
    PrintAt(console, 10, kBoxColumn, MenuTopLine);
    for (int row = 11; row <= 17; ++row) PrintAt(console, row, kBoxColumn, BoxSideLine);
    PrintAt(console, 18, kBoxColumn, BoxBottomLine);
    SetColour(console, 14, 1);
}

}  // namespace tunario
