#include "console/program_ends.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "console/teletype.h"

namespace tunario {

namespace {

// The module name field is eight bytes, shown in full: hence the blank that,
// with the blank of " at address ", makes two.
constexpr std::string_view kModuleName = "TUNARIO ";
constexpr std::string_view kKeyWaitText = "Hit any key to return to system";
// Keys typed before the wait text and during this pause do not end the wait,
// so a key the user was already pressing cannot skip the report. The
// original paused for a fixed count of loop steps; this is about as long.
constexpr std::chrono::milliseconds kPauseBeforeKeyWait{200};

std::string ReportText(const ProgramEnd& end) {
    switch (end.kind) {
    case ProgramEnd::Kind::Failure:
        return "\r\n" + std::string(FailureMessage(end.number)) + " in " + "module " + std::string(kModuleName) +
               " at address " + AddressText(end.address) + "\r\n";
    case ProgramEnd::Kind::Break:
        return "*Break*";
    case ProgramEnd::Kind::Normal:
        break;
    }
    return {};
}

// Writes `text` to standard output. When that is the terminal, the cells and
// cursor follow what the text does there.
void WriteOut(TextConsole& console, std::string_view text, bool onScreen) {
    console.device.WriteStandardOutput(text);
    if (onScreen) MirrorTeletype(console, text);
}

// The original blanked row 25 in the current colours at every end.
void BlankLastRow(TextConsole& console) {
    std::fill(console.cells.begin() + CellIndex(kScreenRows, 1), console.cells.end(),
              Cell{' ', CurrentAttribute(console.state)});
}

}  // namespace

void EndProgram() { throw ProgramEnd{ProgramEnd::Kind::Normal}; }

void BreakStop(TextConsole& console) {
    console.device.DiscardKeys();
    throw ProgramEnd{ProgramEnd::Kind::Break};
}

int FinishProgram(TextConsole& console, const ProgramEnd& end) {
    Device& device = console.device;
    console.cursorShape = CursorShape::Hidden;
    // The report lands on the screen only when standard output is the
    // terminal; then the cells and the cursor follow it, so that the cursor
    // handed back lies below it. The key wait needs standard input there too.
    const bool onScreen = device.StandardOutputIsTerminal();
    const bool waitsForKey = onScreen && device.StandardInputIsTerminal() && end.kind != ProgramEnd::Kind::Normal;

    // The report goes where standard output leads. The terminal is made ready
    // for it whatever that is: standard output may reach the terminal by a
    // way the program cannot see (a pipe into tee, say), and then the report
    // must land under the program's text in its colours.
    const std::string report = ReportText(end);
    if (!report.empty()) {
        const CursorView at = VisibleCursor(console);
        device.PrepareForText(at, CurrentAttribute(console.state));
        if (onScreen)
            console.state.column = static_cast<std::uint8_t>(at.column);  // the text starts on the visible cell
        WriteOut(console, report, onScreen);
    }

    if (waitsForKey) {
        WriteOut(console, "\r\n", onScreen);
        WriteOut(console, kKeyWaitText, onScreen);
        // The device now holds the report too, so a repaint while the user
        // reads it (after a resize, or a stop and continue) keeps it.
        Flush(console);
        std::this_thread::sleep_for(kPauseBeforeKeyWait);
        device.DiscardKeys();
        device.TakeNextKey();  // any key, also one the console would not pass on
        // A repaint during the wait may have moved the terminal's cursor.
        device.PrepareForText(VisibleCursor(console), CurrentAttribute(console.state));
        WriteOut(console, "\r\n", onScreen);
    } else if (onScreen && !report.empty() && console.state.column != 1) {
        // "*Break*" without the key wait: the shell's prompt goes below it,
        // not beside it.
        WriteOut(console, "\r\n", onScreen);
    }

    // The cursor is where the program, and any text mirrored on the screen,
    // left it, so the shell continues below the report.
    BlankLastRow(console);
    Flush(console);
    device.Restore(VisibleCursor(console));
    return 0;
}

}  // namespace tunario
