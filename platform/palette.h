// The two forms in which the program sends the PC's 16 colours: as the
// terminal's 16 ANSI colours, which each terminal paints from its own theme,
// or as the PC's own text palette in 24-bit RGB, the same on every terminal.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tunario {

enum class Palette : std::uint8_t { Terminal, Pc };

// The palette a person named in `chosen` (the value of TUNARIO_COLOURS: "pc"
// or "terminal"); otherwise the PC's where `colorTerm` (the value of
// COLORTERM) says the terminal takes 24-bit colour ("truecolor" or "24bit"),
// and the terminal's elsewhere. Either may be null (not set).
Palette ChoosePalette(const char* chosen, const char* colorTerm);

// The parameters of one SGR sequence, as many as a change of every colour
// part in RGB needs.
class SgrParameters {
public:
    void Add(int value) { values_[count_++] = value; }
    std::span<const int> View() const { return std::span(values_.data(), count_); }

private:
    std::array<int, 12> values_{};
    std::size_t count_ = 0;
};

// Adds the parameters that set PC colour `colour` (0 to 15) as the
// foreground, or (0 to 7) as the background, in `palette`.
void AddForeground(SgrParameters& parameters, int colour, Palette palette);
void AddBackground(SgrParameters& parameters, int colour, Palette palette);

}  // namespace tunario
