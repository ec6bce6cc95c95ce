#include "console/keyboard.h"

namespace tunario {

bool ExtendedKeyPassed(std::uint8_t code) {
    return code == 3 || (code >= 15 && code <= 25) || (code >= 30 && code <= 38) ||
           (code >= 44 && code <= 50) || (code >= 59 && code <= 68) || (code >= 71 && code <= 73) ||
           code == 75 || code == 77 || (code >= 79 && code <= 140);
}

namespace {

bool Passed(const Key& key) { return !key.extended || ExtendedKeyPassed(key.code); }

}  // namespace

std::optional<Key> TakeKey(TextConsole& console) {
    Flush(console);
    std::optional<Key> key = console.device.NextKey(false);
    if (key && !Passed(*key)) return std::nullopt;  // removed and discarded
    return key;
}

Key AwaitPassedKey(TextConsole& console) {
    Flush(console);
    for (;;) {
        std::optional<Key> key = console.device.NextKey(true);
        if (key && Passed(*key)) return *key;
    }
}

void AwaitKey(TextConsole& console) {
    Flush(console);
    console.device.AwaitKey();
}

std::string PollKey(TextConsole& console) {
    std::optional<Key> key = TakeKey(console);
    if (!key) return {};
    if (key->extended) return std::string{'\0', static_cast<char>(key->code)};
    return std::string(1, static_cast<char>(key->code));
}

std::string WaitKey(TextConsole& console) {
    const Key key = AwaitPassedKey(console);
    return std::string(1, key.extended ? '\0' : static_cast<char>(key.code));
}

void Beep(TextConsole& console) {
    Flush(console);
    console.device.Bell();
}

}  // namespace tunario
