// Every escape sequence the program sends to a terminal, spelled once. The
// fixed ones are character arrays, so that the sequences sent from signal
// handlers can be joined from them at compile time.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace tunario::escape {

inline constexpr char kResetColours[] = "\x1b[0m";       // SGR 0: the terminal's own colours
inline constexpr char kClearScreen[] = "\x1b[H\x1b[2J";  // cursor home, then erase the whole display
inline constexpr char kCursorHidden[] = "\x1b[?25l";
inline constexpr char kCursorShown[] = "\x1b[?25h";
inline constexpr char kAutowrapOff[] = "\x1b[?7l";
inline constexpr char kAutowrapOn[] = "\x1b[?7h";
inline constexpr char kMetaSendsEscapeOn[] = "\x1b[?1036h";  // xterm: Alt+key sends ESC and the key
inline constexpr char kMetaSendsEscapeOff[] = "\x1b[?1036l";
// DECCKM and DECKPAM, and their reverse (terminfo's smkx and rmkx): cursor
// keys and keypad in application mode, where every emulator sends Ins, Del
// and Ctrl+End as sequences the key decoder knows.
inline constexpr char kKeypadApplication[] = "\x1b[?1h\x1b=";
inline constexpr char kKeypadNormal[] = "\x1b[?1l\x1b>";
// XTSAVE and XTRESTORE of the three private modes above (1036, 7, 25):
// terminals without them ignore them.
inline constexpr char kSaveModes[] = "\x1b[?1036;7;25s";
inline constexpr char kRestoreModes[] = "\x1b[?1036;7;25r";
// DECSCUSR: steady underline, steady block, and the terminal's usual shape.
inline constexpr char kCursorUnderline[] = "\x1b[4 q";
inline constexpr char kCursorBlock[] = "\x1b[2 q";
inline constexpr char kCursorUsualShape[] = "\x1b[0 q";
inline constexpr char kBell[] = "\a";
// Questions to the terminal; the key decoder sets their answers apart as reports.
inline constexpr char kReportCursorPosition[] = "\x1b[6n";       // DSR 6, answered by CPR
inline constexpr char kReportCursorStyle[] = "\x1bP$q q\x1b\\";  // DECRQSS of DECSCUSR, answered by DECRPSS
inline constexpr char kReportDeviceAttributes[] = "\x1b[c";      // DA1, which nearly every terminal answers

// The fixed sequences `parts` one after the other, without their NULs.
template <std::size_t... N>
constexpr auto Join(const char (&... parts)[N]) {
    std::array<char, (N + ... + 0) - sizeof...(N)> joined{};
    std::size_t at = 0;
    ((std::copy_n(parts, N - 1, joined.begin() + static_cast<std::ptrdiff_t>(at)), at += N - 1), ...);
    return joined;
}

// The bytes joined by `Join`, to be sent.
template <std::size_t N>
constexpr std::string_view View(const std::array<char, N>& joined) {
    return std::string_view(joined.data(), N);
}

// The terminal's own colours, the cursor hidden and the display cleared: the
// start of a full repaint and of the notice for a small terminal.
inline constexpr auto kBlankDisplayBytes = Join(kResetColours, kCursorHidden, kClearScreen);
inline constexpr std::string_view kBlankDisplay = View(kBlankDisplayBytes);

// CUP: the cursor to `row`, `column` (1-based; a terminal keeps the cursor on
// its screen whatever the numbers).
void AppendCursorTo(std::string& out, int row, int column);

// SGR with `parameters` in order, such as {0, 34, 41}.
void AppendGraphicRendition(std::string& out, std::span<const int> parameters);

// DECSCUSR: the cursor in style `style` (0 the terminal's usual one, 1 to 6
// blinking and steady block, underline and bar).
void AppendCursorStyle(std::string& out, int style);

}  // namespace tunario::escape
