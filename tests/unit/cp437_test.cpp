// The code page 437 table: the glyphs the screen shows and the way back for typed characters.
#include <gtest/gtest.h>

#include <set>

#include "platform/cp437.h"

namespace tunario {
namespace {

// Decodes one UTF-8 character that must fill `text` exactly; 0 when it does not.
char32_t SingleCodePoint(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 0;
    if (length == 0 || length != text.size()) return 0;
    char32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    const char32_t smallest[] = {0, 0, 0x80, 0x800};
    return codePoint >= smallest[length] ? codePoint : 0;
}

TEST(Cp437Test, AnchorGlyphs) {
    const std::pair<int, std::string_view> anchors[] = {
        {0, " "},   {1, "☺"},   {3, "♥"},  {8, "◘"},  {14, "♫"}, {27, "←"},  {29, "↔"},
        {32, " "},  {65, "A"},  {126, "~"}, {127, "⌂"}, {128, "Ç"}, {130, "é"}, {176, "░"},
        {179, "│"}, {201, "╔"}, {219, "█"}, {220, "▄"}, {223, "▀"}, {225, "ß"}, {253, "²"},
        {254, "■"}, {255, "\u00A0"},
    };
    for (const auto& [byte, glyph] : anchors) {
        EXPECT_EQ(Cp437Glyph(static_cast<std::uint8_t>(byte)), glyph) << "byte " << byte;
    }
}

TEST(Cp437Test, EveryGlyphIsOnePrintableCharacterAndDistinct) {
    std::set<char32_t> seen;
    for (int byte = 0; byte < 256; ++byte) {
        const auto b = static_cast<std::uint8_t>(byte);
        const char32_t codePoint = SingleCodePoint(Cp437Glyph(b));
        ASSERT_NE(codePoint, 0u) << "byte " << byte << " is not one valid UTF-8 character";
        EXPECT_FALSE(codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0)) << "byte " << byte << " is a control";
        // Byte 0 borrows the blank of byte 32; all others differ.
        if (byte != 0) {
            EXPECT_TRUE(seen.insert(codePoint).second) << "byte " << byte << " repeats a glyph";
        }
    }
}

TEST(Cp437Test, CodePointsMapBackToTheirBytes) {
    for (int byte = 1; byte < 256; ++byte) {
        const auto b = static_cast<std::uint8_t>(byte);
        EXPECT_EQ(Cp437FromCodePoint(SingleCodePoint(Cp437Glyph(b))), b) << "byte " << byte;
    }
    EXPECT_EQ(Cp437FromCodePoint(U' '), 32);
    EXPECT_EQ(Cp437FromCodePoint(U'\u20AC'), std::nullopt);  // the euro sign came after code page 437
    EXPECT_EQ(Cp437FromCodePoint(U'\U0001F600'), std::nullopt);
}

}  // namespace
}  // namespace tunario
