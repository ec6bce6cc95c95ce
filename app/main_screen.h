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

// Paints the whole screen afresh: the print window is reset to rows 1 to 25
// first, so nothing a listing left survives. Leaves the window at rows 1 to
// 25, the colours at 14 on 1 and the cursor on row 19, column 1; the menu
// box's interior is blank for the menu to draw in.
void MainScreen(TextConsole& console);

}  // namespace tunario
