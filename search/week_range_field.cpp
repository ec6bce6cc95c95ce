#include "search/week_range_field.h"

#include <string>

#include "console/keyboard.h"
#include "console/number_text.h"

namespace tunario {

namespace {

constexpr char kEnter = 13;
constexpr char kBackspace = 8;
constexpr char kShade = '\xB0';      // the placeholder glyph
constexpr char kCursorLeft = '\x1D';  // moves the cursor one column left

// Draws the empty field and puts the cursor on its first cell.
void DrawPlaceholder(TextConsole& console, int row, int column, int width) {
    SetColour(console, 15, 4);
    Locate(console, row, column);
    PrintText(console, std::string(width, kShade), false);
    Locate(console, row, column);
}

}  // namespace

std::int16_t WeekRangeField(TextConsole& console, std::int16_t row, std::int16_t column,
                            std::int16_t lowest, std::int16_t highest, std::int16_t width) {
    for (;;) {
        DrawPlaceholder(console, row, column, width);
        std::string typed;
        for (;;) {
            const char key = WaitKey(console)[0];
            if (key == kEnter && !typed.empty()) break;
            if (key == kBackspace && !typed.empty()) {
                typed.pop_back();
                for (char step : {kCursorLeft, kShade, kCursorLeft}) PrintText(console, std::string(1, step), false);
            } else if (static_cast<int>(typed.size()) >= width || key < '0' || key > '9') {
                Beep(console);
            } else {
                typed += key;
                PrintText(console, std::string(1, key), false);
            }
        }

        const double value = ParseNumber(typed);
        if (value < IntegerToReal(lowest) || value > IntegerToReal(highest)) {
            Beep(console);
            continue;
        }
        PrintText(console, std::string(width - typed.size(), ' '), false);
        Locate(console, row, column);
        PrintWithPicture(console, std::string(width, '#') + ",", value);
        return RoundToInteger(value);
    }
}

}  // namespace tunario
