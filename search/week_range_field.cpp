#include "search/week_range_field.h"

#include <string>

#include "console/keyboard.h"
#include "console/number_text.h"
#include "platform/pc_keys.h"

namespace tunario {

namespace {

constexpr std::uint8_t kShade = 0xB0;  // ░, the placeholder glyph

// Draws the empty field and puts the cursor on its first cell.
void DrawPlaceholder(TextConsole& console, int row, int column, int width) {
    SetColour(console, 15, 4);
    Locate(console, row, column);
    PrintText(console, std::string(width, static_cast<char>(kShade)), false);
    Locate(console, row, column);
}

}  // namespace

std::int16_t WeekRangeField(TextConsole& console, std::int16_t row, std::int16_t column, std::int16_t lowest,
                            std::int16_t highest, std::int16_t width) {
    for (;;) {
        DrawPlaceholder(console, row, column, width);
        std::string typed;
        for (;;) {
            // The rules in this order: Enter on a full field is taken, any
            // other key on it refused; Enter and Backspace on an empty field
            // fall through to the bell, as do Ctrl+C and extended keys (0).
            const auto key = static_cast<std::uint8_t>(WaitKey(console)[0]);
            if (key == char_key::kEnter && !typed.empty()) break;
            if (key == char_key::kBackspace && !typed.empty()) {
                typed.pop_back();
                // Step back, show the shade again, and stand on it.
                for (std::uint8_t step : {control_byte::kCursorLeft, kShade, control_byte::kCursorLeft}) {
                    PrintText(console, std::string(1, static_cast<char>(step)), false);
                }
            } else if (static_cast<int>(typed.size()) >= width || key < '0' || key > '9') {
                Beep(console);
            } else {
                typed += static_cast<char>(key);
                PrintText(console, std::string(1, static_cast<char>(key)), false);
            }
        }

        // The typed digits are read with the general number reader, as the
        // original read them; it sees nothing but digits here.
        const double value = ParseNumber(typed);
        if (value < IntegerToReal(lowest) || value > IntegerToReal(highest)) {
            Beep(console);
            continue;
        }
        // Blank the placeholder cells not typed into, then echo the value
        // right-aligned in width + 1 columns: the picture's "," is one more
        // position, so the digits show one column right of where they were
        // typed.
        PrintText(console, std::string(width - typed.size(), ' '), false);
        Locate(console, row, column);
        PrintWithPicture(console, std::string(width, '#') + ",", value);
        return RoundToInteger(value);
    }
}

}  // namespace tunario
