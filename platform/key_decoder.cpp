#include "platform/key_decoder.h"

#include <optional>

#include "platform/cp437.h"

namespace tunario {

namespace {

constexpr std::uint8_t kEscape = 0x1B;

// The PC codes of one key, plain and with a modifier held. A character key
// (keypad digits and Enter in application mode) gives its byte whatever the
// modifiers; a code of 0 means the PC keyboard has no such combination.
struct PcKey {
    std::uint8_t plain = 0, shift = 0, ctrl = 0, alt = 0;
    bool character = false;
};

constexpr PcKey kUp{72, 72, 141, 152};
constexpr PcKey kDown{80, 80, 145, 160};
constexpr PcKey kLeft{75, 75, 115, 155};
constexpr PcKey kRight{77, 77, 116, 157};
constexpr PcKey kHome{71, 71, 119, 151};
constexpr PcKey kEnd{79, 79, 117, 159};
constexpr PcKey kPageUp{73, 73, 132, 153};
constexpr PcKey kPageDown{81, 81, 118, 161};
constexpr PcKey kInsert{82, 82, 146, 162};
constexpr PcKey kDelete{83, 83, 147, 163};
constexpr PcKey kBackTab{15, 15, 0, 0};  // Shift+Tab

// F1 to F10 run in four blocks of ten; F11 and F12 come later, in pairs.
constexpr PcKey F(int n) {
    if (n <= 10) {
        const auto i = static_cast<std::uint8_t>(n - 1);
        return {static_cast<std::uint8_t>(59 + i), static_cast<std::uint8_t>(84 + i),
                static_cast<std::uint8_t>(94 + i), static_cast<std::uint8_t>(104 + i)};
    }
    const auto i = static_cast<std::uint8_t>(n - 11);
    return {static_cast<std::uint8_t>(133 + i), static_cast<std::uint8_t>(135 + i),
            static_cast<std::uint8_t>(137 + i), static_cast<std::uint8_t>(139 + i)};
}

// rxvt sends the Ctrl forms of the arrows as sequences of their own.
constexpr PcKey CtrlOnly(PcKey key) { return {key.ctrl, key.ctrl, key.ctrl, key.ctrl}; }

constexpr PcKey Character(char c) {
    const auto byte = static_cast<std::uint8_t>(c);
    return {byte, byte, byte, byte, true};
}

// One key sequence: ESC, the introducer, the key number (first parameter of
// the '~' keys, 0 for the others), and the final byte.
struct SequenceRow {
    std::string_view introducer;
    int number;
    char final;
    PcKey key;
};

// Every key sequence of xterm and its descendants, tmux and screen, rxvt and
// the Linux console, whatever TERM claims. Modifiers arrive as a parameter
// and pick the column of the key.
constexpr SequenceRow kSequences[] = {
    // Cursor keys in normal mode (CSI) and application mode (SS3).
    {"[", 0, 'A', kUp}, {"[", 0, 'B', kDown}, {"[", 0, 'C', kRight}, {"[", 0, 'D', kLeft},
    {"[", 0, 'H', kHome}, {"[", 0, 'F', kEnd},
    {"O", 0, 'A', kUp}, {"O", 0, 'B', kDown}, {"O", 0, 'C', kRight}, {"O", 0, 'D', kLeft},
    {"O", 0, 'H', kHome}, {"O", 0, 'F', kEnd},
    // F1 to F4: SS3 plain, CSI with modifiers.
    {"O", 0, 'P', F(1)}, {"O", 0, 'Q', F(2)}, {"O", 0, 'R', F(3)}, {"O", 0, 'S', F(4)},
    {"[", 0, 'P', F(1)}, {"[", 0, 'Q', F(2)}, {"[", 0, 'R', F(3)}, {"[", 0, 'S', F(4)},
    {"[", 0, 'Z', kBackTab},
    // The '~' keys (VT220 numbering): Home and End as 1 and 4 (screen, tmux,
    // Linux console) or 7 and 8 (rxvt); F1 to F4 as 11 to 14 (rxvt, PuTTY).
    {"[", 1, '~', kHome}, {"[", 2, '~', kInsert}, {"[", 3, '~', kDelete}, {"[", 4, '~', kEnd},
    {"[", 5, '~', kPageUp}, {"[", 6, '~', kPageDown}, {"[", 7, '~', kHome}, {"[", 8, '~', kEnd},
    {"[", 11, '~', F(1)}, {"[", 12, '~', F(2)}, {"[", 13, '~', F(3)}, {"[", 14, '~', F(4)},
    {"[", 15, '~', F(5)}, {"[", 17, '~', F(6)}, {"[", 18, '~', F(7)}, {"[", 19, '~', F(8)},
    {"[", 20, '~', F(9)}, {"[", 21, '~', F(10)}, {"[", 23, '~', F(11)}, {"[", 24, '~', F(12)},
    // rxvt: Shift+arrows as CSI a to d, Ctrl+arrows as SS3 a to d.
    {"[", 0, 'a', kUp}, {"[", 0, 'b', kDown}, {"[", 0, 'c', kRight}, {"[", 0, 'd', kLeft},
    {"O", 0, 'a', CtrlOnly(kUp)}, {"O", 0, 'b', CtrlOnly(kDown)},
    {"O", 0, 'c', CtrlOnly(kRight)}, {"O", 0, 'd', CtrlOnly(kLeft)},
    // Linux console: F1 to F5.
    {"[[", 0, 'A', F(1)}, {"[[", 0, 'B', F(2)}, {"[[", 0, 'C', F(3)}, {"[[", 0, 'D', F(4)},
    {"[[", 0, 'E', F(5)},
    // The numeric keypad, in case an earlier program left it in application
    // mode: its Enter and its characters.
    {"O", 0, 'M', Character('\r')}, {"O", 0, 'X', Character('=')}, {"O", 0, 'j', Character('*')},
    {"O", 0, 'k', Character('+')}, {"O", 0, 'l', Character(',')}, {"O", 0, 'm', Character('-')},
    {"O", 0, 'n', Character('.')}, {"O", 0, 'o', Character('/')}, {"O", 0, 'p', Character('0')},
    {"O", 0, 'q', Character('1')}, {"O", 0, 'r', Character('2')}, {"O", 0, 's', Character('3')},
    {"O", 0, 't', Character('4')}, {"O", 0, 'u', Character('5')}, {"O", 0, 'v', Character('6')},
    {"O", 0, 'w', Character('7')}, {"O", 0, 'x', Character('8')}, {"O", 0, 'y', Character('9')},
};

// The PC scan code of Alt with each ASCII key, 0 where there is none. A
// terminal sends Alt+key as ESC and the key; shifted letters count alike.
constexpr std::array<std::uint8_t, 128> kAltScanCodes = [] {
    std::array<std::uint8_t, 128> codes{};
    auto row = [&codes](std::string_view keys, int first) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const auto code = static_cast<std::uint8_t>(first + i);
            const char c = keys[i];
            codes[static_cast<std::uint8_t>(c)] = code;
            if (c >= 'a' && c <= 'z') codes[static_cast<std::uint8_t>(c - 'a' + 'A')] = code;
        }
    };
    row("qwertyuiop[]", 16);
    row("asdfghjkl;'`", 30);
    row("\\zxcvbnm,./", 43);
    row("1234567890-=", 120);  // Alt with the top row has codes of its own
    codes[0x7F] = 14;          // Alt+Backspace
    return codes;
}();

// Modifier parameter of xterm: 1 plus the bits shift 1, alt 2, ctrl 4, meta 8.
constexpr int kShiftBit = 1, kAltBit = 2, kCtrlBit = 4, kMetaBit = 8;

std::optional<Key> ModifiedKey(const PcKey& key, int modifierBits) {
    if (key.character) return Key{key.plain, false};
    std::uint8_t code = key.plain;
    if (modifierBits & kCtrlBit) {
        code = key.ctrl;
    } else if (modifierBits & (kAltBit | kMetaBit)) {
        code = key.alt;
    } else if (modifierBits & kShiftBit) {
        code = key.shift;
    }
    if (code == 0) return std::nullopt;
    return Key{code, true};
}

// Up to two parameters, each absent (-1) or a number; nothing when the text
// holds anything but digits and ';' (private markers, mouse and other reports).
struct Parameters {
    int count = 0;
    std::array<int, 2> values{-1, -1};
};

std::optional<Parameters> ParseParameters(std::string_view text) {
    Parameters parameters;
    if (text.empty()) return parameters;
    parameters.count = 1;
    for (char c : text) {
        if (c == ';') {
            if (parameters.count == static_cast<int>(parameters.values.size())) return std::nullopt;
            ++parameters.count;
        } else if (c >= '0' && c <= '9') {
            int& value = parameters.values[parameters.count - 1];
            value = value < 0 ? 0 : value;
            if (value < 10000) value = value * 10 + (c - '0');  // stays out of every table row
        } else {
            return std::nullopt;
        }
    }
    return parameters;
}

constexpr Key kEscKey{kEscape, false};

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, std::vector<Key>& keys) {
    for (char c : bytes) Step(static_cast<std::uint8_t>(c), keys);
}

void KeyDecoder::TimeOut(std::vector<Key>& keys) {
    if (state_ == State::Escape) {
        EmitPendingEscapes(keys);
    } else if (state_ == State::Sequence && parameterLength_ == 0 && !unusable_) {
        // ESC [ or ESC O and nothing more: Alt with '[' or 'O'.
        if (doubleEscape_) keys.push_back(kEscKey);
        keys.push_back(Key{kAltScanCodes[static_cast<std::uint8_t>(introducer_)], true});
    }
    Reset();
}

void KeyDecoder::Reset() { *this = KeyDecoder{}; }

void KeyDecoder::Step(std::uint8_t byte, std::vector<Key>& keys) {
    switch (state_) {
        case State::Ground: Ground(byte, keys); break;
        case State::Escape: Escape(byte, keys); break;
        case State::Sequence: Sequence(byte, keys); break;
        case State::LinuxFunctionKey: LinuxFunctionKey(byte, keys); break;
        case State::MouseReport:
            if (--mouseBytesLeft_ == 0) Reset();
            break;
        case State::Utf8: Utf8(byte, keys); break;
    }
}

void KeyDecoder::Ground(std::uint8_t byte, std::vector<Key>& keys) {
    if (byte == kEscape) {
        state_ = State::Escape;
        doubleEscape_ = false;
    } else if (byte == 0x00) {
        keys.push_back(Key{3, true});  // Ctrl+Space / Ctrl+@, which the PC calls Ctrl+2
    } else if (byte == 0x7F || byte == 0x08) {
        keys.push_back(Key{8, false});  // Backspace, whichever byte the terminal uses for it
    } else if (byte < 0x80) {
        keys.push_back(Key{byte, false});
    } else if (byte >= 0xC2 && byte <= 0xF4) {
        // A UTF-8 lead byte; the ranges of the next byte exclude overlong
        // forms, surrogates and code points above U+10FFFF.
        state_ = State::Utf8;
        utf8Low_ = 0x80;
        utf8High_ = 0xBF;
        if (byte < 0xE0) {
            utf8BytesLeft_ = 1;
            codePoint_ = byte & 0x1F;
        } else if (byte < 0xF0) {
            utf8BytesLeft_ = 2;
            codePoint_ = byte & 0x0F;
            if (byte == 0xE0) utf8Low_ = 0xA0;
            if (byte == 0xED) utf8High_ = 0x9F;
        } else {
            utf8BytesLeft_ = 3;
            codePoint_ = byte & 0x07;
            if (byte == 0xF0) utf8Low_ = 0x90;
            if (byte == 0xF4) utf8High_ = 0x8F;
        }
    }
    // Any other byte above 0x7F cannot start a UTF-8 character: dropped.
}

void KeyDecoder::Escape(std::uint8_t byte, std::vector<Key>& keys) {
    if (byte == kEscape) {
        // ESC ESC: the first may be Alt for a sequence that follows (rxvt), or
        // Esc typed twice; a third ESC settles that the first was Esc.
        if (doubleEscape_) keys.push_back(kEscKey);
        doubleEscape_ = true;
    } else if (byte == '[' || byte == 'O') {
        StartSequence(static_cast<char>(byte));
    } else if (byte < 0x80 && kAltScanCodes[byte] != 0) {
        if (doubleEscape_) keys.push_back(kEscKey);
        keys.push_back(Key{kAltScanCodes[byte], true});
        Reset();
    } else {
        // No Alt form: the Escape was the Esc key and the byte is a key of its own.
        EmitPendingEscapes(keys);
        Reset();
        Ground(byte, keys);
    }
}

void KeyDecoder::StartSequence(char introducer) {
    state_ = State::Sequence;
    introducer_ = introducer;
    parameterLength_ = 0;
    unusable_ = false;
}

void KeyDecoder::Sequence(std::uint8_t byte, std::vector<Key>& keys) {
    if (byte >= 0x30 && byte <= 0x3F) {
        if (parameterLength_ < parameters_.size()) {
            parameters_[parameterLength_++] = static_cast<char>(byte);
        } else {
            unusable_ = true;  // no key has parameters this long; consumed to its end all the same
        }
    } else if (byte == '$' && introducer_ == '[') {
        FinishSequence("[", '$', keys);  // rxvt's Shift form of the '~' keys ends here
    } else if (byte >= 0x20 && byte <= 0x2F) {
        unusable_ = true;  // intermediate bytes: no key sequence has them
    } else if (byte >= 0x40 && byte <= 0x7E) {
        if (introducer_ == '[' && parameterLength_ == 0 && !unusable_ && byte == '[') {
            state_ = State::LinuxFunctionKey;
        } else if (introducer_ == '[' && parameterLength_ == 0 && !unusable_ && byte == 'M') {
            // An X10 mouse report: three raw bytes follow, none of them a key.
            state_ = State::MouseReport;
            mouseBytesLeft_ = 3;
        } else {
            FinishSequence(introducer_ == '[' ? "[" : "O", static_cast<char>(byte), keys);
        }
    } else {
        // A control byte or a byte above 0x7E never belongs to a key sequence:
        // the broken sequence is dropped and the byte is taken afresh, so the
        // key it starts is not lost.
        Reset();
        Ground(byte, keys);
    }
}

void KeyDecoder::LinuxFunctionKey(std::uint8_t byte, std::vector<Key>& keys) {
    if (byte >= 0x40 && byte <= 0x7E) {
        FinishSequence("[[", static_cast<char>(byte), keys);
    } else {
        Reset();
        Ground(byte, keys);
    }
}

void KeyDecoder::FinishSequence(std::string_view introducer, char final, std::vector<Key>& keys) {
    const bool altPrefix = doubleEscape_;
    const bool unusable = unusable_;
    const std::string_view parameterText(parameters_.data(), parameterLength_);
    const std::optional<Parameters> parsed = ParseParameters(parameterText);
    Reset();
    if (unusable || !parsed) return;

    // rxvt marks Ctrl, Shift and Ctrl+Shift forms of the '~' keys by the final byte.
    int impliedModifier = 1;
    if (introducer == "[" && (final == '^' || final == '$' || final == '@')) {
        if (parsed->count != 1) return;
        impliedModifier = final == '^' ? 5 : final == '$' ? 2 : 6;
        final = '~';
    }

    int number = 0;
    int modifier = 1;
    const auto [first, second] = parsed->values;
    if (final == '~') {
        // CSI number [; modifier] ~
        if (first < 0) return;
        number = first;
        modifier = parsed->count == 2 ? (second < 0 ? 1 : second) : impliedModifier;
    } else if (parsed->count == 2) {
        // CSI 1 ; modifier letter
        if (first > 1) return;
        modifier = second < 0 ? 1 : second;
    } else if (parsed->count == 1) {
        // CSI modifier letter, SS3 modifier letter: older xterms and konsole
        modifier = first < 0 ? 1 : first;
    }
    if (modifier < 1) return;
    int modifierBits = modifier - 1;
    if (altPrefix) modifierBits |= kAltBit;

    for (const SequenceRow& row : kSequences) {
        if (row.introducer == introducer && row.number == number && row.final == final) {
            if (std::optional<Key> key = ModifiedKey(row.key, modifierBits)) keys.push_back(*key);
            return;
        }
    }
    // A complete sequence of no known key: dropped whole.
}

void KeyDecoder::Utf8(std::uint8_t byte, std::vector<Key>& keys) {
    if (byte < utf8Low_ || byte > utf8High_) {
        // Not a continuation byte: the partial character is dropped and the
        // byte taken afresh.
        Reset();
        Ground(byte, keys);
        return;
    }
    codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
    utf8Low_ = 0x80;
    utf8High_ = 0xBF;
    if (--utf8BytesLeft_ > 0) return;
    const char32_t codePoint = codePoint_;
    Reset();
    // Only the letters, signs and box glyphs of 128-255 are typed this way:
    // the pictures of the control bytes (such as U+2190 for 27) would press
    // keys like Esc if pasted, so they are dropped with everything else that
    // code page 437 lacks.
    const std::optional<std::uint8_t> byteValue = Cp437FromCodePoint(codePoint);
    if (byteValue && *byteValue >= 0x80) keys.push_back(Key{*byteValue, false});
}

void KeyDecoder::EmitPendingEscapes(std::vector<Key>& keys) {
    keys.push_back(kEscKey);
    if (doubleEscape_) keys.push_back(kEscKey);
}

}  // namespace tunario
