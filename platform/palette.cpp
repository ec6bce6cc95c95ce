#include "platform/palette.h"

#include <string_view>

namespace tunario {

namespace {

// PC colour numbers count blue as 1 and red as 4; ANSI has them the other way
// round (and cyan and yellow swapped with them). 8 to 15 are the bright forms.
constexpr std::array<int, 8> kAnsiColour{0, 4, 2, 6, 1, 5, 3, 7};

// The PC's standard text palette (brown, 6, is dark yellow with half its green).
constexpr std::array<std::uint32_t, 16> kPcRgb{
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// SGR 38 and 48 with 2: a foreground or background in RGB.
constexpr int kRgbForeground = 38, kRgbBackground = 48, kRgbForm = 2;

void AddRgb(SgrParameters& parameters, int layer, int colour) {
    const std::uint32_t rgb = kPcRgb[static_cast<std::size_t>(colour)];
    parameters.Add(layer);
    parameters.Add(kRgbForm);
    parameters.Add(static_cast<int>(rgb >> 16));
    parameters.Add(static_cast<int>((rgb >> 8) & 0xFF));
    parameters.Add(static_cast<int>(rgb & 0xFF));
}

}  // namespace

Palette ChoosePalette(const char* chosen, const char* colorTerm) {
    const std::string_view choice = chosen ? chosen : "";
    if (choice == "pc") return Palette::Pc;
    if (choice == "terminal") return Palette::Terminal;
    const std::string_view colours = colorTerm ? colorTerm : "";
    return colours == "truecolor" || colours == "24bit" ? Palette::Pc : Palette::Terminal;
}

void AddForeground(SgrParameters& parameters, int colour, Palette palette) {
    if (palette == Palette::Pc) return AddRgb(parameters, kRgbForeground, colour);
    parameters.Add((colour < 8 ? 30 : 90) + kAnsiColour[static_cast<std::size_t>(colour & 7)]);
}

void AddBackground(SgrParameters& parameters, int colour, Palette palette) {
    if (palette == Palette::Pc) return AddRgb(parameters, kRgbBackground, colour);
    parameters.Add(40 + kAnsiColour[static_cast<std::size_t>(colour & 7)]);
}

}  // namespace tunario
