// Plain text written to the terminal through standard output, outside the
// cells, lands as on a teletype. Mirroring it keeps the cells and the cursor
// equal to what the terminal shows, so that later drawing and the cursor
// given back at the end fit the screen the user sees.
#pragma once

#include <string_view>

#include "console/text_screen.h"

namespace tunario {

// Applies `text` to the cells from the cursor in the current colours, as the
// terminal shows it: CR to column 1, LF one row down, other bytes written
// with autowrap after column 80 (held back until the next byte, as terminals
// do, with column 81 as the held position). Past row 25 the whole screen
// scrolls, whatever the print window.
void MirrorTeletype(TextConsole& console, std::string_view text);

}  // namespace tunario
