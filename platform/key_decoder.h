// Turns the bytes a terminal sends for keys into PC keys. A pure state
// machine: it is fed bytes and told when the Escape timeout has passed, and it
// hands back keys; it does no I/O of its own.
//
// It knows the key sequences of xterm and its descendants, tmux and screen,
// rxvt, st and the Linux console, whatever TERM says; Esc, and Alt as ESC
// before a key; UTF-8, turned into code page 437 bytes. It never hands back a
// key for a byte that is not one: a complete sequence of no known key, a
// mouse report, a terminal string (OSC, DCS, SOS, APC, PM) and a character
// code page 437 lacks are dropped whole, and a broken one never swallows the
// key that follows it. The terminal's answers to the program's questions
// (where the cursor is, its style, that it has answered) are set apart as
// reports.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/screen_cells.h"

namespace tunario {

// An answer of the terminal among the keys.
struct TerminalReport {
    enum class Kind {
        CursorPosition,    // CPR, CSI row ; column R: `first` the row, `second` the column
        CursorStyle,       // DECRPSS of DECSCUSR, DCS 1 $ r n SP q ST: `first` the style n
        DeviceAttributes,  // DA1, CSI ? ... c: the terminal has answered every question before it
    };
    Kind kind;
    int first = 0, second = 0;
    friend bool operator==(const TerminalReport&, const TerminalReport&) = default;
};

class KeyDecoder {
public:
    // How long bytes kept after an Escape wait for the rest of their sequence
    // before they count as keys of their own (a lone Escape as the Esc key).
    // Terminals write a key's sequence at once, but a slow link (ssh, a
    // serial line) may deliver the Escape 30 ms or more before the rest;
    // 100 ms covers such links, as vim's own wait for key codes does. It
    // costs a lone Esc little, because time is not the only thing that tells
    // a lone Escape from the start of a split sequence: a later read
    // continues an Escape only with what begins a sequence or a terminal
    // string, so any other key typed after Esc settles it at once (see
    // `Feed`). The whole wait is felt only when Esc is the last key pressed,
    // and 100 ms is about the least delay a person notices.
    static constexpr std::chrono::milliseconds kEscapeTimeout{100};

    // Decodes `bytes`, the bytes of one read, appending every key they
    // complete to `keys`. Bytes that may still be the start of a longer
    // sequence are kept for the next call, so a sequence split across reads
    // decodes as if it came in one. An Escape that ends a read, though, is
    // continued by the next read only when that begins a sequence ('[' or
    // 'O') or a terminal string (']', 'P', 'X', '_', '^'): a key typed after Esc
    // arrives in a read of its own, and must not become Alt with that key.
    void Feed(std::string_view bytes, std::vector<Key>& keys);

    // True while kept bytes wait for more: the caller calls `TimeOut` once
    // `kEscapeTimeout` has passed without a further byte.
    bool Waiting() const { return state_ != State::Ground; }

    // No more bytes came in time: a lone Escape becomes the Esc key (ESC ESC
    // Alt+Esc), an Escape with only the introducer of a sequence or string
    // ('[', 'O', ']', 'P', 'X', '_', '^') becomes Alt with that key (or Esc and the
    // key, where the PC has no Alt form), anything else kept is dropped.
    void TimeOut(std::vector<Key>& keys);

    // The reports completed since the last call, in the order they came.
    std::vector<TerminalReport> TakeReports();

    // A terminal string (OSC, DCS, SOS, APC or PM: ESC and ], P, X, _ or ^)
    // is swallowed however long, up to BEL or ST; any other ESC cuts it short
    // and begins a sequence, and so does a pause (`TimeOut`), so a string
    // that never ends swallows no key typed after it. Only its first bytes
    // are kept, enough for the reports the program asks for.
    static constexpr std::size_t kKeptStringLength = 16;

    // Forgets kept bytes, as when the waiting keys are thrown away. Reports
    // not yet taken stay.
    void Reset();

private:
    enum class State { Ground, Escape, Sequence, LinuxFunctionKey, MouseReport, String, Utf8 };

    void Step(std::uint8_t byte, std::vector<Key>& keys);
    void Ground(std::uint8_t byte, std::vector<Key>& keys);
    void Escape(std::uint8_t byte, std::vector<Key>& keys);
    void Sequence(std::uint8_t byte, std::vector<Key>& keys);
    void LinuxFunctionKey(std::uint8_t byte, std::vector<Key>& keys);
    void String(std::uint8_t byte, std::vector<Key>& keys);
    void Utf8(std::uint8_t byte, std::vector<Key>& keys);
    void StartSequence(char introducer);
    void StartString(char introducer);
    // The waiting ESC as Alt with `byte`; where the PC has no Alt form, and
    // after ESC ESC, the Esc key (or Alt+Esc) and then `byte` as a key of its own.
    void EmitAltWith(std::uint8_t byte, std::vector<Key>& keys);
    void FinishSequence(std::string_view introducer, char final, std::vector<Key>& keys);
    // The key of the ESC (or ESC ESC) that waits: Esc (or Alt+Esc).
    void EmitPendingEscape(std::vector<Key>& keys);
    // A complete DCS: the report it is, if any.
    void FinishString();

    // Longest parameter text kept; longer ones are still consumed to their
    // final byte, but only as an unknown sequence.
    static constexpr std::size_t kMaxParameters = 16;

    State state_ = State::Ground;
    bool doubleEscape_ = false;     // ESC ESC: Alt+Esc, or Alt for the sequence that follows
    bool escapeEndedRead_ = false;  // the waiting ESC (or ESC ESC) came last in an earlier read
    char introducer_ = 0;           // '[' for CSI, 'O' for SS3; ']', 'P', 'X', '_' or '^' for a string
    std::array<char, kMaxParameters> parameters_{};
    std::size_t parameterLength_ = 0;
    bool unusable_ = false;  // too long, or with bytes no key sequence has
    int mouseBytesLeft_ = 0;
    char firstParameter_ = 0;       // the first parameter byte, a private marker such as '?' among them
    std::size_t stringLength_ = 0;  // bytes of the string so far
    std::array<char, kKeptStringLength> stringStart_{};
    bool stringEscape_ = false;  // the string's last byte was ESC, which may begin its end
    int utf8BytesLeft_ = 0;
    char32_t codePoint_ = 0;
    std::uint8_t utf8Low_ = 0x80, utf8High_ = 0xBF;  // range of the next continuation byte
    std::vector<TerminalReport> reports_;
};

}  // namespace tunario
