// The home screen: blue background, the title box with its blinking notes,
// and the empty red menu box.
#pragma once

#include "console/text_screen.h"
#include "search/box_lines.h"

namespace tunario {

inline constexpr BoxLine BoxTopLine{kUpperHalfBlock};
inline constexpr BoxLine TitleLine{"         Vinylmark #1 Hits Database          "};
inline constexpr BoxLine MenuTopLine{
    "\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF"
    " Menu "
    "\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF"};

void MainScreen(TextConsole& console);

}  // namespace tunario
