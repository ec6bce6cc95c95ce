// A digits-only entry field drawn in place, returning a number within bounds.
#pragma once

#include <cstdint>

#include "console/text_screen.h"

namespace tunario {

// Reads up to `width` digits at (`row`, `column`) until Enter gives a value
// from `lowest` to `highest`; refused keys ring the bell, a value out of range
// rings it and starts the field over. The accepted value is echoed
// right-aligned over `width` + 1 columns. Leaves the colours at 15 on 4.
std::int16_t WeekRangeField(TextConsole& console, std::int16_t row, std::int16_t column,
                            std::int16_t lowest, std::int16_t highest, std::int16_t width);

}  // namespace tunario
