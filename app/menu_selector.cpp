#include "app/menu_selector.h"

#include "console/keyboard.h"
#include "console/number_text.h"
#include "platform/pc_keys.h"
#include "search/screen_layout.h"

namespace tunario {

namespace {

const std::string kEnterKey(1, static_cast<char>(char_key::kEnter));

// The key of digit k, the byte "0" + k.
std::string DigitKey(int k) { return std::string(1, static_cast<char>('0' + k)); }

std::string EntryText(const MenuCaptionList& captions, int index) { return DigitKey(index) + "  " + captions[index]; }

// Entry i + 1; the highlighted one red on light grey, as wide as its text.
void DrawEntry(TextConsole& console, const MenuCaptionList& captions, int column, int i, bool highlighted) {
    Locate(console, layout::kFirstEntryRow + i, column);
    if (highlighted) {
        SetColour(console, 4, 7);
        PrintText(console, EntryText(captions, i + 1), true);
        SetColour(console, 15, 4);
    } else {
        PrintText(console, EntryText(captions, i + 1), true);
    }
}

// The digit test below looks at a key's code alone, plain or extended, as
// the original did. So an extended key whose scan code is a digit's byte
// chooses that entry: Alt+N (49, "1") entry 1 and Alt+M (50, "2") entry 2.
// Alt+, Alt+. and Alt+/ (51 to 53) never arrive: the keyboard discards them.
static_assert(scan_code::kAltN == '1' && scan_code::kAltM == '2');

}  // namespace

void MenuSelector(TextConsole& console, const MenuCaptionList& captions, float& choice, const float& column) {
    const int n = static_cast<int>(captions.size()) - 1;
    const int entryColumn = RoundToInteger(column + 5);
    int current = 0;

    DrawEntry(console, captions, entryColumn, 0, true);
    for (int i = 1; i < n; ++i) DrawEntry(console, captions, entryColumn, i, false);

    for (;;) {
        // The original polled in a tight loop; sleeping until a key waits
        // gives the same keys in the same order without spinning.
        std::string key;
        while ((key = PollKey(console)).empty()) SleepUntilKeyWaits(console);

        // An extended key comes as byte 0 and its scan code; keep the code.
        const bool extended = key.size() == 2;
        if (extended) key = key.substr(1);
        const auto code = static_cast<std::uint8_t>(key[0]);

        if (extended && code == scan_code::kUp) current = current > 0 ? current - 1 : n - 1;
        if (extended && code == scan_code::kDown) current = current < n - 1 ? current + 1 : 0;

        for (int i = 0; i < n; ++i) DrawEntry(console, captions, entryColumn, i, i == current);

        // A digit chooses after the redraw, so the bar stays where it was.
        for (int k = 1; k <= n; ++k) {
            if (key == DigitKey(k)) {
                current = k - 1;
                key = kEnterKey;
            }
        }
        if (key == kEnterKey) break;
    }

    choice = static_cast<float>(IntegerToReal(static_cast<std::int16_t>(current + 1)));
}

}  // namespace tunario
