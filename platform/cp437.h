// Code page 437, the PC's character set: the glyph of every byte as UTF-8 for
// the screen, and the way back from a typed Unicode character to its byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tunario {

// The glyph of `byte` as UTF-8 (one to three bytes, never a control
// character, so that no byte of the data acts on the terminal). Byte 0 shows
// as a blank, as on the PC; bytes 1 to 31 and 127 as the PC's pictures.
std::string_view Cp437Glyph(std::uint8_t byte);

// The byte whose glyph is `codePoint`, or nothing when code page 437 has none
// (the euro sign, emoji, most of Unicode). U+0020 gives 32 (byte 0 also shows
// a blank, but the blank is 32).
std::optional<std::uint8_t> Cp437FromCodePoint(char32_t codePoint);

}  // namespace tunario
