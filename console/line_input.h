// Line input: a prompt, then one line typed and edited on the screen, taken
// as one text value.
#pragma once

#include <string>
#include <string_view>

#include "console/text_screen.h"

namespace tunario {

// Writes `prompt` at the cursor, lets the user type and edit a line of up to
// 255 bytes until Enter, and returns the line's value (`LineValue`). A line
// that breaks the value rules is answered with "Redo from start" two rows
// below it and asked for again under the message, with a fresh, empty line.
// Leaves the cursor in column 1 of the row below the one the visible cursor
// stood on at Enter, which is not the text's last row when Enter came with
// the cursor inside a wrapped text.
//
// The prompt goes out byte by byte, as the PC's line input wrote it, and so
// without the item rule of `PrintText`: a prompt that does not fit the rest
// of the row is split rather than moved to a new row. A field that would
// begin on the pending position begins on the next row. Keys typed ahead
// enter in groups of up to 16, and a group that would pass 255 bytes is
// refused whole with one bell, as the PC's typed-ahead groups were. The echo, the message and every blank use the
// colours in effect at the call. The visible cursor shows only while a key
// is awaited: an underline in overwrite mode, half a block in insert mode.
// Ctrl+C ends the program with the break stop, the cursor at the end of the
// text; no other key does, and there is no way to leave without Enter.
std::string ReadLine(TextConsole& console, std::string_view prompt);

}  // namespace tunario
