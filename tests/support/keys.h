// Keys for scripted keyboards, named as the PC names them, and key scripts
// written as texts and single keys in the order they are pressed.
#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/pc_keys.h"
#include "platform/screen_cells.h"

namespace tunario::testing {

// A character key: the byte it delivers.
constexpr Key CharKey(std::uint8_t byte) { return Key{byte, false}; }
// An extended key: its scan code.
constexpr Key ExtendedKey(std::uint8_t scanCode) { return Key{scanCode, true}; }
// Ctrl with a letter or one of @ [ \ ] ^ _: the control character it delivers.
constexpr Key Ctrl(char c) { return CharKey(static_cast<std::uint8_t>(c & 0x1F)); }

namespace key {
inline constexpr Key kCtrlC = CharKey(char_key::kCtrlC);
inline constexpr Key kBackspace = CharKey(char_key::kBackspace);
inline constexpr Key kTab = CharKey(char_key::kTab);
inline constexpr Key kEnter = CharKey(char_key::kEnter);
inline constexpr Key kEscape = CharKey(char_key::kEscape);

inline constexpr Key kAltEscape = ExtendedKey(scan_code::kAltEscape);
inline constexpr Key kAltA = ExtendedKey(scan_code::kAltA);
inline constexpr Key kAltN = ExtendedKey(scan_code::kAltN);
inline constexpr Key kAltM = ExtendedKey(scan_code::kAltM);
inline constexpr Key kF1 = ExtendedKey(scan_code::kF1);
inline constexpr Key kF10 = ExtendedKey(scan_code::kF10);
inline constexpr Key kF11 = ExtendedKey(scan_code::kF11);
inline constexpr Key kF12 = ExtendedKey(scan_code::kF12);
inline constexpr Key kShiftF11 = ExtendedKey(scan_code::kShiftF11);
inline constexpr Key kHome = ExtendedKey(scan_code::kHome);
inline constexpr Key kUp = ExtendedKey(scan_code::kUp);
inline constexpr Key kPageUp = ExtendedKey(scan_code::kPageUp);
inline constexpr Key kLeft = ExtendedKey(scan_code::kLeft);
inline constexpr Key kRight = ExtendedKey(scan_code::kRight);
inline constexpr Key kEnd = ExtendedKey(scan_code::kEnd);
inline constexpr Key kDown = ExtendedKey(scan_code::kDown);
inline constexpr Key kInsert = ExtendedKey(scan_code::kInsert);
inline constexpr Key kDelete = ExtendedKey(scan_code::kDelete);
inline constexpr Key kCtrlLeft = ExtendedKey(scan_code::kCtrlLeft);
inline constexpr Key kCtrlRight = ExtendedKey(scan_code::kCtrlRight);
inline constexpr Key kCtrlEnd = ExtendedKey(scan_code::kCtrlEnd);
inline constexpr Key kCtrlPageDown = ExtendedKey(scan_code::kCtrlPageDown);
inline constexpr Key kCtrlHome = ExtendedKey(scan_code::kCtrlHome);
inline constexpr Key kCtrlPageUp = ExtendedKey(scan_code::kCtrlPageUp);
}  // namespace key

// A piece of a key script: the character keys of a text, or one key.
class KeyRun {
public:
    KeyRun(std::string_view text) {
        for (char c : text) keys_.push_back(CharKey(static_cast<std::uint8_t>(c)));
    }
    KeyRun(const char* text) : KeyRun(std::string_view(text)) {}
    KeyRun(Key key) : keys_{key} {}

    const std::vector<Key>& keys() const { return keys_; }

private:
    std::vector<Key> keys_;
};

// The keys of `runs`, one after another: Keys({"abc", key::kHome, "X"}).
inline std::vector<Key> Keys(std::initializer_list<KeyRun> runs) {
    std::vector<Key> keys;
    for (const KeyRun& run : runs) keys.insert(keys.end(), run.keys().begin(), run.keys().end());
    return keys;
}

}  // namespace tunario::testing
