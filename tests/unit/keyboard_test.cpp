// The keyboard: which extended keys it passes on, and the shapes of `PollKey`
// and `WaitKey` that the menu and the week range field rely on.
#include <gtest/gtest.h>

#include "console/keyboard.h"
#include "platform/pc_keys.h"
#include "tests/support/memory_device.h"

namespace tunario {
namespace {

using namespace scan_code;
using testing::MemoryDevice;

struct KeyCase {
    const char* name;
    std::uint8_t code;
};

// Both ends of every passed range, and a few keys inside.
constexpr KeyCase kPassed[] = {
    {"Ctrl+2", kCtrl2},   {"Shift+Tab", kShiftTab}, {"Alt+P", kAltP},   {"Alt+A", kAltA},   {"Alt+L", kAltL},
    {"Alt+Z", kAltZ},     {"Alt+N", kAltN},         {"Alt+M", kAltM},   {"F1", kF1},        {"F10", kF10},
    {"Home", kHome},      {"Up", kUp},              {"PgUp", kPageUp},  {"Left", kLeft},    {"Right", kRight},
    {"End", kEnd},        {"Down", kDown},          {"Del", kDelete},   {"Shift+F1", kShiftF1},
    {"Ctrl+Left", kCtrlLeft}, {"Alt+1", kAlt1},     {"F11", kF11},      {"F12", kF12},      {"Alt+F12", kAltF12},
};

// Every gap between the ranges, at both of its ends where it has two.
constexpr KeyCase kDiscarded[] = {
    {"Alt+Esc", kAltEscape},      {"Alt+Backspace", kAltBackspace}, {"Alt+[", kAltP + 1},
    {"Alt+Enter", kAltEnter},     {"Alt+;", kAltL + 1},             {"Alt+\\", kAltBackslash},
    {"Alt+,", kAltM + 1},         {"Alt+/", kAltZ + 9},             {"keypad *", kAltZ + 11},
    {"Num Lock", kF10 + 1},        {"keypad -", kPageUp + 1},        {"keypad 5", kLeft + 1},
    {"keypad +", kRight + 1},     {"Ctrl+Up", kCtrlUp},             {"Ctrl+Down", kCtrlDown},
    {"Alt+Tab", kAltTab},         {"255", 255},
};

// A console on a scripted keyboard, fresh for each case.
struct Keyboard {
    MemoryDevice device;
    TextConsole console{device};
};

TEST(KeyboardTest, PassedExtendedKeysArePolledAsByteZeroAndTheirCode) {
    for (const KeyCase& c : kPassed) {
        SCOPED_TRACE(c.name);
        Keyboard k;
        k.device.PressExtended(c.code);
        EXPECT_EQ(PollKey(k.console), std::string({'\0', static_cast<char>(c.code)}));
        EXPECT_EQ(PollKey(k.console), "");
        k.device.PressExtended(c.code);
        k.device.Type("x");
        EXPECT_EQ(WaitKey(k.console), std::string(1, '\0'));  // the code is lost
        EXPECT_EQ(WaitKey(k.console), "x");
    }
}

TEST(KeyboardTest, OtherExtendedKeysAreRemovedAndDiscarded) {
    for (const KeyCase& c : kDiscarded) {
        SCOPED_TRACE(c.name);
        Keyboard k;
        k.device.PressExtended(c.code);
        k.device.Type("x");
        EXPECT_EQ(PollKey(k.console), "");  // removed, yielding nothing
        EXPECT_EQ(PollKey(k.console), "x");
        k.device.PressExtended(c.code);
        k.device.Type("y");
        EXPECT_EQ(WaitKey(k.console), "y");  // goes on waiting
        k.device.PressExtended(c.code);
        EXPECT_EQ(TakeWaitingKey(k.console), std::nullopt);
        EXPECT_TRUE(k.device.keys.empty());
    }
}

TEST(KeyboardTest, CharacterKeysAreOneByte) {
    MemoryDevice device;
    TextConsole console{device};
    EXPECT_EQ(PollKey(console), "");
    device.Type("3\r\x1b\x03\xe9");
    EXPECT_EQ(PollKey(console), "3");
    EXPECT_EQ(WaitKey(console), "\r");
    EXPECT_EQ(TakeNextKey(console), Key::Character(char_key::kEscape));
    EXPECT_EQ(TakeWaitingKey(console), Key::Character(char_key::kCtrlC));
    EXPECT_EQ(PollKey(console), "\xe9");
}

// Every key read shows the screen first, so the user sees what the program
// waits on; the bell too.
TEST(KeyboardTest, KeyReadsAndTheBellBringTheScreenUpToDate) {
    const std::pair<const char*, void (*)(TextConsole&)> steps[] = {
        {"PollKey", [](TextConsole& c) { PollKey(c); }},
        {"WaitKey", [](TextConsole& c) { WaitKey(c); }},
        {"TakeWaitingKey", [](TextConsole& c) { TakeWaitingKey(c); }},
        {"TakeNextKey", [](TextConsole& c) { TakeNextKey(c); }},
        {"SleepUntilKeyWaits", [](TextConsole& c) { SleepUntilKeyWaits(c); }},
        {"Beep", Beep},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        Keyboard k;
        k.device.Type("a");
        PutChar(k.console, 'p');
        step(k.console);
        EXPECT_EQ(k.device.shown[0].glyph, 'p');
    }
}

}  // namespace
}  // namespace tunario
