// Turns the bytes a terminal sends for keys into PC keys. A pure state
// machine: it is fed bytes and told when the Escape timeout has passed, and it
// hands back keys; it does no I/O of its own.
//
// It knows the key sequences of xterm and its descendants, tmux and screen,
// rxvt and the Linux console, whatever TERM says; Esc, and Alt as ESC before
// a key; UTF-8, turned into code page 437 bytes. It never hands back a key
// for a byte that is not one: a complete sequence of no known key, a mouse
// report, a terminal string (OSC, DCS, APC, PM) and a character code page
// 437 lacks are dropped whole, and a broken one never swallows the key that
// follows it.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/screen_cells.h"

namespace tunario {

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
    // 'O') or a terminal string (']', 'P', '_', '^'): a key typed after Esc
    // arrives in a read of its own, and must not become Alt with that key.
    void Feed(std::string_view bytes, std::vector<Key>& keys);

    // True while kept bytes wait for more: the caller calls `TimeOut` once
    // `kEscapeTimeout` has passed without a further byte.
    bool Waiting() const { return state_ != State::Ground; }

    // No more bytes came in time: a lone Escape becomes the Esc key (ESC ESC
    // Alt+Esc), an Escape with only the introducer of a sequence or string
    // ('[', 'O', ']', 'P', '_', '^') becomes Alt with that key (or Esc and the
    // key, where the PC has no Alt form), anything else kept is dropped.
    void TimeOut(std::vector<Key>& keys);

    // The longest terminal string (OSC, DCS, APC or PM: ESC and ], P, _ or
    // ^, up to BEL or ST) that is swallowed. It is more than any report a
    // terminal gives about itself (title, colours, settings, version); a
    // string that runs on past it is not such a report, and what follows is
    // read as keys again rather than swallowed without end.
    static constexpr std::size_t kMaxStringLength = 4096;

    // Forgets kept bytes, as when the waiting keys are thrown away.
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

    // Longest parameter text kept; longer ones are still consumed to their
    // final byte, but only as an unknown sequence.
    static constexpr std::size_t kMaxParameters = 16;

    State state_ = State::Ground;
    bool doubleEscape_ = false;     // ESC ESC: Alt+Esc, or Alt for the sequence that follows
    bool escapeEndedRead_ = false;  // the waiting ESC (or ESC ESC) came last in an earlier read
    char introducer_ = 0;           // '[' for CSI, 'O' for SS3; ']', 'P', '_' or '^' for a string
    std::array<char, kMaxParameters> parameters_{};
    std::size_t parameterLength_ = 0;
    bool unusable_ = false;  // too long, or with bytes no key sequence has
    int mouseBytesLeft_ = 0;
    std::size_t stringLength_ = 0;  // bytes of the string so far
    bool stringEscape_ = false;     // the string's last byte was ESC, which may begin its end
    int utf8BytesLeft_ = 0;
    char32_t codePoint_ = 0;
    std::uint8_t utf8Low_ = 0x80, utf8High_ = 0xBF;  // range of the next continuation byte
};

}  // namespace tunario
