#include "platform/terminal_modes.h"

namespace tunario {

std::string GiveBackSequence(std::optional<int> cursorStyle) {
    std::string bytes(kGiveBackSequence);
    if (!cursorStyle) return bytes;
    std::string style;
    escape::AppendCursorStyle(style, *cursorStyle);
    const std::string_view usual = escape::kCursorUsualShape;
    return bytes.replace(bytes.find(usual), usual.size(), style);
}

termios RawMode(const termios& original) {
    termios raw = original;
    // ICRNL: Enter arrives as CR (13) and Ctrl+J as LF (10), two different keys.
    // IXON: Ctrl+S and Ctrl+Q are keys of the line editor, not flow control.
    // INLCR, IGNCR: no other translation of CR and LF either.
    // BRKINT: a break on a serial line is no signal. ISTRIP: all eight bits,
    // for UTF-8 input. INPCK, PARMRK: no parity marks mixed into the bytes.
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IXON | INLCR | IGNCR | BRKINT | ISTRIP | INPCK | PARMRK);
    // ECHO, ECHONL: the program echoes what it wants itself.
    // ICANON: keys come one by one, not as lines.
    // ISIG: Ctrl+C, Ctrl+Z and Ctrl+\ are keys (Ctrl+C is the line editor's
    // break), not signals.
    // IEXTEN: Ctrl+V and Ctrl+O reach the program instead of the driver.
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // A read returns as soon as one byte is there. Reads happen only after
    // poll reports input, so they never block, and a read of 0 bytes can only
    // mean the terminal hung up.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // Output processing stays as it was: the failure report is plain text with
    // line ends, written like any program's output.
    return raw;
}

}  // namespace tunario
