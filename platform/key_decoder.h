// Turns the bytes a terminal sends for keys into PC keys. A pure state
// machine: it is fed bytes and told when the Escape timeout has passed, and it
// hands back keys; it does no I/O of its own.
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
    // How long a lone Escape waits for the rest of a sequence before it counts
    // as the Esc key. Terminals send a sequence in one burst; people do not
    // type that fast.
    static constexpr std::chrono::milliseconds kEscapeTimeout{25};

    // Decodes `bytes`, appending every key they complete to `keys`. Bytes that
    // may still be the start of a longer sequence are kept for the next call,
    // so a sequence split across calls decodes as if it came in one.
    void Feed(std::string_view bytes, std::vector<Key>& keys);

    // True while kept bytes wait for more: the caller calls `TimeOut` once
    // `kEscapeTimeout` has passed without a further byte.
    bool Waiting() const { return state_ != State::Ground; }

    // No more bytes came in time: a lone Escape becomes the Esc key, Escape
    // with '[' or 'O' becomes Alt with that key, anything else kept is dropped.
    void TimeOut(std::vector<Key>& keys);

    // Forgets kept bytes.
    void Reset();

private:
    enum class State { Ground, Escape, Sequence, LinuxFunctionKey, MouseReport, Utf8 };

    void Step(std::uint8_t byte, std::vector<Key>& keys);
    void Ground(std::uint8_t byte, std::vector<Key>& keys);
    void Escape(std::uint8_t byte, std::vector<Key>& keys);
    void Sequence(std::uint8_t byte, std::vector<Key>& keys);
    void LinuxFunctionKey(std::uint8_t byte, std::vector<Key>& keys);
    void Utf8(std::uint8_t byte, std::vector<Key>& keys);
    void StartSequence(char introducer);
    void FinishSequence(std::string_view introducer, char final, std::vector<Key>& keys);
    void EmitPendingEscapes(std::vector<Key>& keys);

    // Longest parameter text kept; longer ones are still consumed to their
    // final byte, but only as an unknown sequence.
    static constexpr std::size_t kMaxParameters = 16;

    State state_ = State::Ground;
    bool doubleEscape_ = false;    // ESC ESC: the first may be Alt for what follows
    char introducer_ = 0;          // '[' for CSI, 'O' for SS3
    std::array<char, kMaxParameters> parameters_{};
    std::size_t parameterLength_ = 0;
    bool unusable_ = false;        // too long, or with bytes no key sequence has
    int mouseBytesLeft_ = 0;
    int utf8BytesLeft_ = 0;
    char32_t codePoint_ = 0;
    std::uint8_t utf8Low_ = 0x80, utf8High_ = 0xBF;  // range of the next continuation byte
};

}  // namespace tunario
