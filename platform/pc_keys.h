// The PC keyboard's vocabulary: the byte of a character key and the scan
// code of an extended key, as the BIOS hands them to a program. A `Key` is
// one or the other; these names are the only place the numbers stand.
#pragma once

#include <cstdint>

namespace tunario {

// Character keys: the byte a key delivers. Ctrl with a letter gives 1 to 26.
namespace char_key {
inline constexpr std::uint8_t kCtrlC = 3;
inline constexpr std::uint8_t kBackspace = 8;   // also Ctrl+H
inline constexpr std::uint8_t kTab = 9;         // also Ctrl+I
inline constexpr std::uint8_t kCtrlEnter = 10;  // also Ctrl+J
inline constexpr std::uint8_t kEnter = 13;      // also Ctrl+M
inline constexpr std::uint8_t kEscape = 27;     // also Ctrl+[
}  // namespace char_key

// Scan codes of extended keys: byte 0 on the PC, then the code.
namespace scan_code {
inline constexpr std::uint8_t kAltEscape = 1;
inline constexpr std::uint8_t kCtrl2 = 3;  // Ctrl+2 (Ctrl+@): the NUL character key
inline constexpr std::uint8_t kAltBackspace = 14;
inline constexpr std::uint8_t kShiftTab = 15;
inline constexpr std::uint8_t kAltQ = 16;  // Alt+Q to Alt+P, then Alt+[ and Alt+]: 16 to 27
inline constexpr std::uint8_t kAltP = 25;
inline constexpr std::uint8_t kAltEnter = 28;
inline constexpr std::uint8_t kAltA = 30;  // Alt+A to Alt+L, then Alt+; Alt+' Alt+`: 30 to 41
inline constexpr std::uint8_t kAltL = 38;
inline constexpr std::uint8_t kAltBackslash = 43;
inline constexpr std::uint8_t kAltZ = 44;  // Alt+Z to Alt+M, then Alt+, Alt+. Alt+/: 44 to 53
inline constexpr std::uint8_t kAltN = 49;
inline constexpr std::uint8_t kAltM = 50;
inline constexpr std::uint8_t kF1 = 59;  // F1 to F10: 59 to 68
inline constexpr std::uint8_t kF10 = 68;
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPageUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPageDown = 81;
inline constexpr std::uint8_t kInsert = 82;
inline constexpr std::uint8_t kDelete = 83;
inline constexpr std::uint8_t kShiftF1 = 84;  // Shift+F1 to Shift+F10: 84 to 93
inline constexpr std::uint8_t kCtrlF1 = 94;   // Ctrl+F1 to Ctrl+F10: 94 to 103
inline constexpr std::uint8_t kAltF1 = 104;   // Alt+F1 to Alt+F10: 104 to 113
inline constexpr std::uint8_t kCtrlLeft = 115;
inline constexpr std::uint8_t kCtrlRight = 116;
inline constexpr std::uint8_t kCtrlEnd = 117;
inline constexpr std::uint8_t kCtrlPageDown = 118;
inline constexpr std::uint8_t kCtrlHome = 119;
inline constexpr std::uint8_t kAlt1 = 120;  // Alt+1 to Alt+0, Alt+- and Alt+=: 120 to 131
inline constexpr std::uint8_t kCtrlPageUp = 132;
inline constexpr std::uint8_t kF11 = 133;
inline constexpr std::uint8_t kF12 = 134;
inline constexpr std::uint8_t kShiftF11 = 135;  // and Shift+F12
inline constexpr std::uint8_t kCtrlF11 = 137;   // and Ctrl+F12
inline constexpr std::uint8_t kAltF11 = 139;    // and Alt+F12
inline constexpr std::uint8_t kAltF12 = 140;
inline constexpr std::uint8_t kCtrlUp = 141;
inline constexpr std::uint8_t kCtrlDown = 145;
inline constexpr std::uint8_t kCtrlInsert = 146;
inline constexpr std::uint8_t kCtrlDelete = 147;
inline constexpr std::uint8_t kAltHome = 151;
inline constexpr std::uint8_t kAltUp = 152;
inline constexpr std::uint8_t kAltPageUp = 153;
inline constexpr std::uint8_t kAltLeft = 155;
inline constexpr std::uint8_t kAltRight = 157;
inline constexpr std::uint8_t kAltEnd = 159;
inline constexpr std::uint8_t kAltDown = 160;
inline constexpr std::uint8_t kAltPageDown = 161;
inline constexpr std::uint8_t kAltInsert = 162;
inline constexpr std::uint8_t kAltDelete = 163;
inline constexpr std::uint8_t kAltTab = 165;
}  // namespace scan_code

}  // namespace tunario
