// The keyboard: keys as the PC delivers them, polled or waited for, and the bell.
#pragma once

#include <optional>
#include <string>

#include "console/text_screen.h"

namespace tunario {

// Whether an extended key with this scan code is passed on; every other
// extended key is removed and discarded.
bool ExtendedKeyPassed(std::uint8_t code);

// The next waiting key that is passed on, or nothing. Never waits.
std::optional<Key> TakeKey(TextConsole& console);

// The next key that is passed on; waits for it.
Key AwaitPassedKey(TextConsole& console);

// Sleeps until a key is waiting, without taking it.
void AwaitKey(TextConsole& console);

// Empty when no key is waiting; one character for a character key; byte 0
// and the scan code for an extended key.
std::string PollKey(TextConsole& console);

// Waits for one key: its byte, or byte 0 for an extended key.
std::string WaitKey(TextConsole& console);

void Beep(TextConsole& console);

}  // namespace tunario
