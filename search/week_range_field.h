// A digits-only entry field drawn in place, returning a number within bounds.
#pragma once

#include <cstdint>

#include "console/text_screen.h"

namespace tunario {

// Draws `width` shade glyphs at (`row`, `column`) in 15 on 4 and reads up to
// `width` digits into them until Enter gives a value from `lowest` to
// `highest`. Backspace takes a digit back; every other key, and Enter or
// Backspace on an empty field, rings the bell and changes nothing, Ctrl+C
// included: the field cannot be left without a number. A value out of range
// rings the bell and starts the field over, empty. The accepted value is
// echoed right-aligned over `width` + 1 columns. Leaves the colours at 15 on 4.
std::int16_t WeekRangeField(TextConsole& console, std::int16_t row, std::int16_t column, std::int16_t lowest,
                            std::int16_t highest, std::int16_t width);

}  // namespace tunario
