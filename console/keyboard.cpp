#include "console/keyboard.h"

#include "platform/pc_keys.h"

namespace tunario {

namespace {

using namespace scan_code;

struct ScanCodeRange {
    std::uint8_t first, last;
};

// The extended keys the keyboard passes on. These are the keys the original
// program's keyboard routine let through; the menu, the line editor and the
// week range field are written against this set, and the keys outside it
// (Alt+Esc, Alt+Backspace, Alt+Enter, Alt+Tab, Alt with [ ] ; ' ` \ , . /,
// keypad 5, Ctrl+Up and the like) must do nothing.
constexpr ScanCodeRange kPassedExtendedKeys[] = {
    {kCtrl2, kCtrl2},    // Ctrl+2, the PC's NUL key
    {kShiftTab, kAltP},  // Shift+Tab, Alt+Q to Alt+P
    {kAltA, kAltL},      // Alt+A to Alt+L
    {kAltZ, kAltM},      // Alt+Z to Alt+M
    {kF1, kF10},         // F1 to F10
    {kHome, kPageUp},    // Home, Up, PgUp
    {kLeft, kLeft},      // Left
    {kRight, kRight},    // Right
    {kEnd, kAltF12},     // End to Del, the Shift, Ctrl and Alt forms of F1 to F10, Ctrl with
                         // Left, Right, End, PgDn, Home, Alt+1 to Alt+=, Ctrl+PgUp, F11, F12
                         // and their Shift, Ctrl and Alt forms
};

bool Passed(const Key& key) {
    if (!key.extended) return true;
    for (const ScanCodeRange& range : kPassedExtendedKeys) {
        if (key.code >= range.first && key.code <= range.last) return true;
    }
    return false;
}

}  // namespace

std::string PollKey(TextConsole& console) {
    std::optional<Key> key = TakeWaitingKey(console);
    if (!key) return {};
    if (key->extended) return std::string{'\0', static_cast<char>(key->code)};
    return std::string(1, static_cast<char>(key->code));
}

std::string WaitKey(TextConsole& console) {
    const Key key = TakeNextKey(console);
    return std::string(1, key.extended ? '\0' : static_cast<char>(key.code));
}

std::optional<Key> TakeWaitingKey(TextConsole& console) {
    Flush(console);
    std::optional<Key> key = console.device.TakeWaitingKey();
    if (key && !Passed(*key)) return std::nullopt;  // removed and discarded
    return key;
}

Key TakeNextKey(TextConsole& console) {
    Flush(console);
    for (;;) {
        const Key key = console.device.TakeNextKey();
        if (Passed(key)) return key;
    }
}

void SleepUntilKeyWaits(TextConsole& console) {
    Flush(console);
    console.device.SleepUntilKeyWaits();
}

void Beep(TextConsole& console) {
    Flush(console);
    console.device.Bell();
}

}  // namespace tunario
