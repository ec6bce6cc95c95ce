// The real terminal behind the console: the controlling terminal in raw mode,
// drawn with escape sequences and read through the key decoder.
#pragma once

#include <termios.h>

#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/frame_writer.h"
#include "platform/key_decoder.h"
#include "platform/signal_relay.h"

namespace tunario {

class TerminalDevice : public Device {
public:
    // Opens the controlling terminal and takes it over (raw mode, cursor
    // hidden, autowrap off, restoration on fatal signals). Returns null with
    // the reason in `whyNot` when there is no usable terminal.
    static std::unique_ptr<TerminalDevice> Open(std::string& whyNot);

    // Gives the terminal back if `Restore` has not.
    ~TerminalDevice() override;
    TerminalDevice(const TerminalDevice&) = delete;
    TerminalDevice& operator=(const TerminalDevice&) = delete;

    void Present(const CellGrid& cells, const CursorView& cursor) override;
    std::optional<Key> NextKey(bool wait) override;
    void AwaitKey() override;
    void Bell() override;
    void DiscardKeys() override;
    bool StandardStreamsAreTerminal() const override;
    void PrepareForText(const CursorView& at, std::uint8_t attr) override;
    void WriteStandardOutput(std::string_view text) override;
    void Restore(const CursorView& cursor) override;

private:
    TerminalDevice(int tty, const termios& savedMode, std::unique_ptr<SignalRelay> signals);

    // Reads and decodes input until a key is queued (true), or, without
    // `wait`, until nothing more is there at once (false when no key).
    bool Pump(bool wait);
    void ReadInput();
    void ExpireEscape();
    void Accept();
    // Acts on resize and continue: raw mode back, size checked, full repaint.
    void HandleSignals();
    void CheckSize();
    // Sends the cells and cursor last presented, as far as they differ from
    // what the terminal shows.
    void Draw();
    void Write(std::string_view bytes);
    // The terminal hung up: nothing more can be shown or read.
    [[noreturn]] void HangUp();

    int tty_;
    termios savedMode_;
    std::unique_ptr<SignalRelay> signals_;

    KeyDecoder decoder_;
    std::chrono::steady_clock::time_point escapeDeadline_;
    std::vector<Key> decoded_;
    std::deque<Key> keys_;

    TerminalView view_;
    CellGrid cells_{};
    CursorView cursor_;
    bool presented_ = false;   // cells_ holds a presented screen
    bool fits_ = true;         // the terminal is at least 80 x 25
    bool autowrapOn_ = false;  // left on for text written to standard output
    bool restored_ = false;
};

}  // namespace tunario
