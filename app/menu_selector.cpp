#include "app/menu_selector.h"

#include "console/keyboard.h"
#include "console/number_text.h"

namespace tunario {

namespace {

constexpr char kEnter = 13;
constexpr char kUpArrow = 72;
constexpr char kDownArrow = 80;

std::string EntryText(const MenuCaptionList& captions, int index) {
    return std::string(1, static_cast<char>('0' + index)) + "  " + captions[index];
}

// Entry i + 1 on row 12 + i; the highlighted one red on light grey.
void DrawEntry(TextConsole& console, const MenuCaptionList& captions, int column, int i,
               bool highlighted) {
    Locate(console, 12 + i, column);
    if (highlighted) {
        SetColour(console, 4, 7);
        PrintText(console, EntryText(captions, i + 1), true);
        SetColour(console, 15, 4);
    } else {
        PrintText(console, EntryText(captions, i + 1), true);
    }
}

}  // namespace

void MenuSelector(TextConsole& console, const MenuCaptionList& captions, float& choice,
                  const float& column) {
    const int n = static_cast<int>(captions.size()) - 1;
    const int entryColumn = RoundToInteger(column + 5);
    int current = 0;

    DrawEntry(console, captions, entryColumn, 0, true);
    for (int i = 1; i < n; ++i) DrawEntry(console, captions, entryColumn, i, false);

    for (;;) {
        std::string key;
        while ((key = PollKey(console)).empty()) SleepUntilKeyWaits(console);

        const bool extended = key.size() == 2;
        if (extended) key = key.substr(1);

        if (extended && key[0] == kUpArrow) current = current > 0 ? current - 1 : n - 1;
        if (extended && key[0] == kDownArrow) current = current < n - 1 ? current + 1 : 0;

        for (int i = 0; i < n; ++i) DrawEntry(console, captions, entryColumn, i, i == current);

        // A digit chooses after the redraw, so the bar stays where it was.
        for (int k = 1; k <= n; ++k) {
            if (key == std::string(1, static_cast<char>('0' + k))) {
                current = k - 1;
                key = std::string(1, kEnter);
            }
        }
        if (key == std::string(1, kEnter)) break;
    }

    choice = static_cast<float>(IntegerToReal(static_cast<std::int16_t>(current + 1)));
}

}  // namespace tunario
