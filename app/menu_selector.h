// The main menu's highlight bar.
#pragma once

#include <string>
#include <vector>

#include "console/text_screen.h"

namespace tunario {

// Captions at indices 1 to n; index 0 is never shown.
using MenuCaptionList = std::vector<std::string>;

// Draws entries 1 to n from column `column` + 5, runs the bar until Enter or a
// digit chooses an entry, and stores its number in `choice`. Leaves the
// colours at 15 on 4.
void MenuSelector(TextConsole& console, const MenuCaptionList& captions, float& choice,
                  const float& column);

}  // namespace tunario
