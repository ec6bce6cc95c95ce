// The main menu's highlight bar.
#pragma once

#include <string>
#include <vector>

#include "console/text_screen.h"

namespace tunario {

// Captions at indices 1 to n; index 0 is never shown.
using MenuCaptionList = std::vector<std::string>;

// Draws entries 1 to n, entry k on row 11 + k from column `column` + 5
// (rounded to an integer), with the bar on entry 1. Up and Down move the bar,
// wrapping around; a digit 1 to n chooses its entry at once, Enter the one
// under the bar; every key redraws the entries. Stores the chosen entry's
// number in `choice` and leaves the colours at 15 on 4, from which the quit
// clears the screen in red. Every call starts with the bar on entry 1.
// `choice` and `column` are the main loop's single-precision menu values.
void MenuSelector(TextConsole& console, const MenuCaptionList& captions, float& choice, const float& column);

}  // namespace tunario
