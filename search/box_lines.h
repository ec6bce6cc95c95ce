// The 53-byte box lines of the main screen and the search prompt panel: the
// edge glyphs ░▒▓█, 45 bytes, and the edge glyphs reversed, all code page 437.
#pragma once

#include <array>
#include <string_view>

namespace tunario {

class BoxLine {
public:
    static constexpr std::size_t kInnerLength = 45;

    // A line holding `inner`, which must be 45 bytes.
    consteval BoxLine(std::string_view inner) : bytes_{} {
        if (inner.size() != kInnerLength) throw "a box line holds 45 bytes between its edges";
        Fill(inner);
    }
    // A line holding 45 copies of `glyph`.
    consteval BoxLine(char glyph) : bytes_{} {
        std::array<char, kInnerLength> inner{};
        inner.fill(glyph);
        Fill(std::string_view(inner.data(), inner.size()));
    }

    constexpr operator std::string_view() const { return {bytes_.data(), bytes_.size()}; }

private:
    static constexpr std::string_view kLeftEdge = "\xB0\xB1\xB2\xDB";
    static constexpr std::string_view kRightEdge = "\xDB\xB2\xB1\xB0";

    consteval void Fill(std::string_view inner) {
        std::size_t i = 0;
        for (char c : kLeftEdge) bytes_[i++] = c;
        for (char c : inner) bytes_[i++] = c;
        for (char c : kRightEdge) bytes_[i++] = c;
    }

    std::array<char, kLeftEdge.size() + kInnerLength + kRightEdge.size()> bytes_;
};

inline constexpr char kUpperHalfBlock = '\xDF';
inline constexpr char kLowerHalfBlock = '\xDC';

inline constexpr BoxLine BoxSideLine{' '};
inline constexpr BoxLine BoxBottomLine{kLowerHalfBlock};

}  // namespace tunario
