// The real terminal behind the console: a terminal in raw mode, drawn with
// escape sequences and read through the key decoder.
#pragma once

#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/frame_writer.h"
#include "platform/key_decoder.h"
#include "platform/signal_relay.h"
#include "platform/terminal_questions.h"

namespace tunario {

// The descriptors a terminal device works with, and the form of its colours.
struct TerminalFiles {
    int terminal = -1;                    // keys are read from it and the screen drawn on it
    int standardInput = STDIN_FILENO;     // only asked whether it leads to the terminal
    int standardOutput = STDOUT_FILENO;   // where the failure report goes
    Palette palette = Palette::Terminal;  // the form the colours go out in
};

class TerminalDevice : public Device {
public:
    // Opens the controlling terminal, whatever standard input and output are
    // redirected to (the PC's screen and keyboard did not follow redirection
    // either), and takes it over, with the palette the environment chooses
    // (TUNARIO_COLOURS, else COLORTERM). Returns null with the reason in
    // `whyNot` when there is no usable terminal.
    static std::unique_ptr<TerminalDevice> Open(std::string& whyNot);

    // Takes over `files.terminal`, which the device then owns and closes: raw
    // mode, the take-over modes, and the terminal given back on fatal signals.
    // Then asks the terminal whether it shows UTF-8 and for its cursor style
    // (see platform/terminal_questions.h), waiting for the answers at most
    // `kAnswerTimeout`; keys typed meanwhile wait for the program. Returns
    // null with the reason in `whyNot` (and the descriptor closed) when it is
    // not a terminal that can be taken over.
    static std::unique_ptr<TerminalDevice> Open(const TerminalFiles& files, std::string& whyNot);

    // Gives the terminal back if `Restore` has not, and closes it.
    ~TerminalDevice() override;
    TerminalDevice(const TerminalDevice&) = delete;
    TerminalDevice& operator=(const TerminalDevice&) = delete;

    // Draws only while the terminal is at least 80 x 25 and shows UTF-8 (as
    // far as it has said): otherwise it shows a notice instead. A terminal
    // too small gets the whole screen once it is large enough. Draws nothing
    // once the terminal has been given back.
    void Present(const CellGrid& cells, const CursorView& cursor) override;

    // The three key operations below read and decode whatever the terminal
    // has sent, also acting on a resize or a continue that came meanwhile.
    // While a notice shows they deliver no key, and the keys typed then are
    // dropped: they were typed blind. Ctrl+C, though, ends the program there,
    // as the notice says: the terminal given back with the cursor below the
    // notice, and exit status 0, as after a break at a prompt (outside the
    // console's exit path, as the hang-up exit below, and for the same
    // reasons). They sleep in poll, using no
    // processor time, and wake only for input, a signal, or the deadline of
    // an Escape that waits for the rest of its sequence.
    //
    // The hang-up exit: when the terminal has hung up (its reads end or fail)
    // there is nobody left to show anything to or read a key from. Then they
    // give the terminal's modes back and end the process at once with status
    // 129, as the SIGHUP that usually comes with a hang-up would, without
    // returning to the console and so outside the program's one exit path.
    // That is safe because the program writes no file and holds nothing that
    // must be finished; the hits file is only read.
    std::optional<Key> TakeWaitingKey() override;
    Key TakeNextKey() override;
    void SleepUntilKeyWaits() override;

    // The bell is not sent at once: the bells that come between two changes
    // of the screen's cells ring once, with the next frame that changes cells
    // or before the device sleeps for a key (moving, hiding or showing the
    // cursor does not count). A paste of thousands of refused keys rings
    // once, not thousands of times, wherever the keys are read.
    void Bell() override;

    // Also throws away what the terminal's driver holds unread, and a
    // sequence half decoded.
    void DiscardKeys() override;

    // Decided once, when the device is opened.
    bool StandardInputIsTerminal() const override { return inputIsTerminal_; }
    bool StandardOutputIsTerminal() const override { return outputIsTerminal_; }

    void PrepareForText(const CursorView& at, std::uint8_t attr) override;

    // Writes to `standardOutput` of the files the device was opened with.
    void WriteStandardOutput(std::string_view text) override;

    // Rings a bell still pending, sends the give-back sequence (the modes
    // saved at the take-over restored where the terminal can, the cursor
    // style the terminal told), puts back the line settings found at the
    // start, and the signal handlers too. While a notice shows, the cursor
    // stays below it.
    void Restore(const CursorView& cursor) override;

private:
    TerminalDevice(const TerminalFiles& files, const termios& savedMode, std::unique_ptr<SignalRelay> signals);

    enum class Sleep { No, UntilKey };
    // Reads and decodes input until a key is queued (true); with `Sleep::No`
    // only as long as input is there at once (false when no key came).
    bool FillKeyQueue(Sleep sleep);
    void ReadInput();
    // Asks the terminal the take-over's questions and waits for the answers.
    void AskTerminal();
    void NoteAnswer(const TerminalReport& report);
    bool ShowsNotice() const { return !fits_ || !showsUtf8_; }
    void ExpireEscape();
    void Accept();
    // Acts on resize and continue: raw mode back, size checked, full repaint.
    void HandleSignals();
    void CheckSize();
    // Sends the cells and cursor last presented, as far as they differ from
    // what the terminal shows.
    void Draw();
    void Write(std::string_view bytes);
    void RingPendingBell();
    // The terminal hung up: gives it back and ends the process (see above).
    [[noreturn]] void HangUp();
    // Ctrl+C at a notice: gives the terminal back and ends the process.
    [[noreturn]] void EndAtNotice();

    TerminalFiles files_;  // the palette among them
    termios savedMode_;
    std::unique_ptr<SignalRelay> signals_;
    bool inputIsTerminal_ = false;
    bool outputIsTerminal_ = false;

    KeyDecoder decoder_;
    std::chrono::steady_clock::time_point escapeDeadline_;
    std::vector<Key> decoded_;
    std::deque<Key> keys_;

    TerminalView view_;
    CellGrid cells_{};
    CursorView cursor_;
    bool presented_ = false;  // cells_ holds a presented screen
    bool fits_ = true;        // the terminal is at least 80 x 25
    bool showsUtf8_ = true;   // the terminal has not said otherwise
    TerminalAnswers answers_;
    bool autowrapOn_ = false;  // left on for text written to standard output
    bool restored_ = false;
    bool bellPending_ = false;  // a bell rang since the cells last changed
};

}  // namespace tunario
