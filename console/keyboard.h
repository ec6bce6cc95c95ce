// The keyboard: keys as the PC delivers them, polled or waited for, and the bell.
//
// Two layers of key reading. `PollKey` and `WaitKey` are the keyboard as the
// original program's callers knew it, with results of its shapes. Below them,
// the line editor reads `Key` values with `TakeWaitingKey` and `TakeNextKey`,
// and the menu sleeps between its polls with `SleepUntilKeyWaits`.
//
// Every key operation first brings the screen up to date, so that the user
// sees the screen the program waits on. All of them pass on only the keys the
// PC keyboard routine passed on: character keys and the extended keys of the
// table in keyboard.cpp. Any other extended key (Alt+Enter, Alt+Tab, Alt+Esc,
// Ctrl+Up, ...) is removed and discarded, as if never pressed.
#pragma once

#include <optional>
#include <string>

#include "console/text_screen.h"

namespace tunario {

// Looks at the keyboard without waiting: the empty text when no key is
// waiting; one character for a character key; byte 0 and the scan code for
// an extended key. The menu spins on it. Its shape, a text of 0, 1 or 2
// bytes, is the original program's interface, kept because the menu is
// written against exactly it.
std::string PollKey(TextConsole& console);

// Waits for one key and returns a text of exactly one character: the byte of
// a character key, or byte 0 for an extended key, whose scan code is lost (a
// following call waits for a new key). Nothing is echoed. The week range
// field reads its digits with it. Its shape, a text of one byte, is the
// original program's interface, kept because the week range field is
// written against exactly it.
std::string WaitKey(TextConsole& console);

// The first waiting key that is passed on, removed from the keyboard, or
// nothing when none is waiting. Never sleeps. The line editor gathers
// typed-ahead characters with it.
std::optional<Key> TakeWaitingKey(TextConsole& console);

// The first key that is passed on, removed from the keyboard; sleeps until
// one comes. The line editor's read of a key.
Key TakeNextKey(TextConsole& console);

// Sleeps until a key is waiting and leaves it there for `PollKey`, so that a
// menu spinning on `PollKey` sleeps instead of using the processor. Returns
// also for a key that `PollKey` will then discard.
void SleepUntilKeyWaits(TextConsole& console);

// Sounds the bell once; the screen and the cursor do not change. Bells that
// come faster than the screen changes (a paste of refused keys) ring as one.
void Beep(TextConsole& console);

}  // namespace tunario
