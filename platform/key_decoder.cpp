#include "platform/key_decoder.h"

#include <optional>
#include <utility>

#include "platform/cp437.h"
#include "platform/pc_keys.h"

namespace tunario {

namespace {

using namespace scan_code;

constexpr std::uint8_t kEscapeByte = 0x1B;
constexpr std::uint8_t kBellByte = 0x07;

// What follows ESC to begin a key sequence, and a terminal string.
bool BeginsSequence(std::uint8_t byte) { return byte == '[' || byte == 'O'; }
bool BeginsString(std::uint8_t byte) { return byte == ']' || byte == 'P' || byte == 'X' || byte == '_' || byte == '^'; }

// The PC codes of one key, plain and with a modifier held. A character key
// (keypad digits and Enter in application mode) gives its byte whatever the
// modifiers; a code of 0 means the PC keyboard has no such combination.
struct PcKey {
    std::uint8_t plain = 0, shift = 0, ctrl = 0, alt = 0;
    bool character = false;
};

// Shift with a cursor key is the key itself on the PC.
constexpr PcKey kUpKey{kUp, kUp, kCtrlUp, kAltUp};
constexpr PcKey kDownKey{kDown, kDown, kCtrlDown, kAltDown};
constexpr PcKey kLeftKey{kLeft, kLeft, kCtrlLeft, kAltLeft};
constexpr PcKey kRightKey{kRight, kRight, kCtrlRight, kAltRight};
constexpr PcKey kHomeKey{kHome, kHome, kCtrlHome, kAltHome};
constexpr PcKey kEndKey{kEnd, kEnd, kCtrlEnd, kAltEnd};
constexpr PcKey kPageUpKey{kPageUp, kPageUp, kCtrlPageUp, kAltPageUp};
constexpr PcKey kPageDownKey{kPageDown, kPageDown, kCtrlPageDown, kAltPageDown};
constexpr PcKey kInsertKey{kInsert, kInsert, kCtrlInsert, kAltInsert};
constexpr PcKey kDeleteKey{kDelete, kDelete, kCtrlDelete, kAltDelete};
constexpr PcKey kBackTabKey{kShiftTab, kShiftTab, 0, 0};  // Shift+Tab

// F1 to F10 run in four blocks of ten; F11 and F12 come later, in pairs.
constexpr PcKey F(int n) {
    const bool low = n <= 10;
    const int i = low ? n - 1 : n - 11;
    auto code = [i](std::uint8_t first) { return static_cast<std::uint8_t>(first + i); };
    if (low) return {code(kF1), code(kShiftF1), code(kCtrlF1), code(kAltF1)};
    return {code(kF11), code(kShiftF11), code(kCtrlF11), code(kAltF11)};
}

// rxvt sends the Ctrl forms of the arrows as sequences of their own.
constexpr PcKey CtrlOnly(PcKey key) { return {key.ctrl, key.ctrl, key.ctrl, key.ctrl}; }

constexpr PcKey Character(char c) {
    const auto byte = static_cast<std::uint8_t>(c);
    return {byte, byte, byte, byte, true};
}

// The key number of a sequence that must come without any parameter.
constexpr int kNoParameters = -1;

// One key sequence: ESC, the introducer, the key number (first parameter of
// the '~' keys and of st's CSI 4 h; `kNoParameters` for a sequence that is
// that key only when bare; 0 for the others), and the final byte.
struct SequenceRow {
    std::string_view introducer;
    int number;
    char final;
    PcKey key;
};

// Every key sequence of xterm and its descendants, tmux and screen, rxvt and
// the Linux console, whatever TERM claims. Modifiers arrive as a parameter
// and pick the column of the key.
// clang-format off
constexpr SequenceRow kSequences[] = {
    // Cursor keys in normal mode (CSI) and application mode (SS3).
    {"[", 0, 'A', kUpKey}, {"[", 0, 'B', kDownKey}, {"[", 0, 'C', kRightKey}, {"[", 0, 'D', kLeftKey},
    {"[", 0, 'H', kHomeKey}, {"[", 0, 'F', kEndKey},
    {"O", 0, 'A', kUpKey}, {"O", 0, 'B', kDownKey}, {"O", 0, 'C', kRightKey}, {"O", 0, 'D', kLeftKey},
    {"O", 0, 'H', kHomeKey}, {"O", 0, 'F', kEndKey},
    // F1 to F4: SS3 plain, CSI with modifiers.
    {"O", 0, 'P', F(1)}, {"O", 0, 'Q', F(2)}, {"O", 0, 'R', F(3)}, {"O", 0, 'S', F(4)},
    {"[", 0, 'P', F(1)}, {"[", 0, 'Q', F(2)}, {"[", 0, 'R', F(3)}, {"[", 0, 'S', F(4)},
    {"[", 0, 'Z', kBackTabKey},
    // The '~' keys (VT220 numbering): Home and End as 1 and 4 (screen, tmux,
    // Linux console) or 7 and 8 (rxvt); F1 to F4 as 11 to 14 (rxvt, PuTTY).
    {"[", 1, '~', kHomeKey}, {"[", 2, '~', kInsertKey}, {"[", 3, '~', kDeleteKey}, {"[", 4, '~', kEndKey},
    {"[", 5, '~', kPageUpKey}, {"[", 6, '~', kPageDownKey}, {"[", 7, '~', kHomeKey}, {"[", 8, '~', kEndKey},
    {"[", 11, '~', F(1)}, {"[", 12, '~', F(2)}, {"[", 13, '~', F(3)}, {"[", 14, '~', F(4)},
    {"[", 15, '~', F(5)}, {"[", 17, '~', F(6)}, {"[", 18, '~', F(7)}, {"[", 19, '~', F(8)},
    {"[", 20, '~', F(9)}, {"[", 21, '~', F(10)}, {"[", 23, '~', F(11)}, {"[", 24, '~', F(12)},
    // rxvt: Shift+arrows as CSI a to d, Ctrl+arrows as SS3 a to d.
    {"[", 0, 'a', kUpKey}, {"[", 0, 'b', kDownKey}, {"[", 0, 'c', kRightKey}, {"[", 0, 'd', kLeftKey},
    {"O", 0, 'a', CtrlOnly(kUpKey)}, {"O", 0, 'b', CtrlOnly(kDownKey)},
    {"O", 0, 'c', CtrlOnly(kRightKey)}, {"O", 0, 'd', CtrlOnly(kLeftKey)},
    // st with its keypad as started: Ins, Del and Ctrl+End as the editing
    // commands IRM, DCH and ED. Only bare (a CSI P with parameters is a
    // modified F1, a CSI 2 J st's Shift+Home).
    {"[", 4, 'h', kInsertKey}, {"[", kNoParameters, 'P', kDeleteKey}, {"[", kNoParameters, 'J', CtrlOnly(kEndKey)},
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
// clang-format on

// The PC scan code of Alt with each ASCII key, 0 where there is none. A
// terminal sends Alt+key as ESC and the key; shifted letters count alike.
// (Alt+Esc, ESC ESC, is the decoder's own state.)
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
    row("qwertyuiop[]", kAltQ);
    row("asdfghjkl;'`", kAltA);
    row("\\zxcvbnm,./", kAltBackslash);
    row("1234567890-=", kAlt1);  // Alt with the top row has codes of its own
    codes[0x7F] = kAltBackspace;
    codes['\r'] = kAltEnter;
    codes['\t'] = kAltTab;
    return codes;
}();

// Modifier parameter of xterm: 1 plus the bits shift 1, alt 2, ctrl 4, meta 8.
constexpr int kShiftBit = 1, kAltBit = 2, kCtrlBit = 4, kMetaBit = 8;

std::optional<Key> ModifiedKey(const PcKey& key, int modifierBits) {
    if (key.character) return Key::Character(key.plain);
    std::uint8_t code = key.plain;
    if (modifierBits & kCtrlBit) {
        code = key.ctrl;
    } else if (modifierBits & (kAltBit | kMetaBit)) {
        code = key.alt;
    } else if (modifierBits & kShiftBit) {
        code = key.shift;
    }
    if (code == 0) return std::nullopt;
    return Key::Extended(code);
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

const SequenceRow* FindSequence(std::string_view introducer, int number, char final) {
    for (const SequenceRow& row : kSequences) {
        if (row.introducer == introducer && row.number == number && row.final == final) return &row;
    }
    return nullptr;
}

constexpr Key kEscKey = Key::Character(char_key::kEscape);
constexpr Key kAltEscKey = Key::Extended(kAltEscape);

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, std::vector<Key>& keys) {
    for (char c : bytes) Step(static_cast<std::uint8_t>(c), keys);
    if (state_ == State::Escape) escapeEndedRead_ = true;
}

void KeyDecoder::TimeOut(std::vector<Key>& keys) {
    if (state_ == State::Escape) {
        EmitPendingEscape(keys);
    } else if (state_ == State::Sequence && parameterLength_ == 0 && !unusable_) {
        // ESC [ or ESC O and nothing more: Alt with '[' or 'O' (after ESC ESC,
        // Alt+Esc and the key).
        EmitAltWith(static_cast<std::uint8_t>(introducer_), keys);
    } else if (state_ == State::String && stringLength_ == 0 && !stringEscape_) {
        // ESC and a string's introducer and nothing more: Alt with that key.
        doubleEscape_ = false;  // an ESC before it has had its key
        EmitAltWith(static_cast<std::uint8_t>(introducer_), keys);
    }
    Reset();
}

void KeyDecoder::Reset() {
    std::vector<TerminalReport> reports = std::move(reports_);
    *this = KeyDecoder{};
    reports_ = std::move(reports);
}

std::vector<TerminalReport> KeyDecoder::TakeReports() { return std::exchange(reports_, {}); }

void KeyDecoder::Step(std::uint8_t byte, std::vector<Key>& keys) {
    switch (state_) {
    case State::Ground:
        Ground(byte, keys);
        break;
    case State::Escape:
        Escape(byte, keys);
        break;
    case State::Sequence:
        Sequence(byte, keys);
        break;
    case State::LinuxFunctionKey:
        LinuxFunctionKey(byte, keys);
        break;
    case State::MouseReport:
        if (--mouseBytesLeft_ == 0) Reset();
        break;
    case State::String:
        String(byte, keys);
        break;
    case State::Utf8:
        Utf8(byte, keys);
        break;
    }
}

void KeyDecoder::Ground(std::uint8_t byte, std::vector<Key>& keys) {
    if (byte == kEscapeByte) {
        state_ = State::Escape;
        doubleEscape_ = false;
    } else if (byte == 0x00) {
        // Ctrl+Space or Ctrl+@: the PC's keyboard gives NUL only as Ctrl+2,
        // an extended key of its own.
        keys.push_back(Key::Extended(kCtrl2));
    } else if (byte == 0x7F || byte == 0x08) {
        // Backspace, whichever of the two bytes the terminal sends for it; the
        // PC's Backspace is byte 8.
        keys.push_back(Key::Character(char_key::kBackspace));
    } else if (byte < 0x80) {
        keys.push_back(Key::Character(byte));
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
    if (escapeEndedRead_ && !BeginsSequence(byte) && !BeginsString(byte)) {
        // A read of its own after the Escape: a key typed after Esc.
        EmitPendingEscape(keys);
        Reset();
        Ground(byte, keys);
    } else if (byte == kEscapeByte) {
        // ESC ESC: Alt+Esc, unless the second ESC begins a sequence or string
        // that follows (rxvt sends Alt+Up as ESC ESC [ A). A third ESC leaves
        // the first two as Alt+Esc and starts anew.
        if (doubleEscape_) keys.push_back(kAltEscKey);
        doubleEscape_ = !doubleEscape_;
    } else if (BeginsSequence(byte)) {
        StartSequence(static_cast<char>(byte));
    } else if (BeginsString(byte)) {
        if (doubleEscape_) keys.push_back(kEscKey);  // a string has no Alt form
        StartString(static_cast<char>(byte));
    } else if (doubleEscape_) {
        keys.push_back(kAltEscKey);
        Reset();
        Ground(byte, keys);
    } else {
        EmitAltWith(byte, keys);
    }
}

void KeyDecoder::EmitAltWith(std::uint8_t byte, std::vector<Key>& keys) {
    const bool altForm = byte < 0x80 && kAltScanCodes[byte] != 0;
    if (altForm && !doubleEscape_) {
        keys.push_back(Key::Extended(kAltScanCodes[byte]));
        Reset();
    } else {
        EmitPendingEscape(keys);
        Reset();
        Ground(byte, keys);
    }
}

void KeyDecoder::StartSequence(char introducer) {
    state_ = State::Sequence;
    introducer_ = introducer;
    parameterLength_ = 0;
    firstParameter_ = 0;
    unusable_ = false;
}

void KeyDecoder::StartString(char introducer) {
    state_ = State::String;
    introducer_ = introducer;
    stringLength_ = 0;
    stringEscape_ = false;
}

void KeyDecoder::String(std::uint8_t byte, std::vector<Key>& keys) {
    if (stringEscape_) {
        const bool complete = byte == '\\';  // ST, ESC and a backslash
        if (complete) FinishString();
        Reset();
        if (complete) return;
        // Any other ESC cuts the string short and begins a sequence, as it does
        // in a terminal: a key pressed meanwhile is not lost.
        state_ = State::Escape;
        Escape(byte, keys);
    } else if (byte == kBellByte) {
        // The other end of a string, which xterm and its kin use for OSC.
        FinishString();
        Reset();
    } else if (byte == kEscapeByte) {
        stringEscape_ = true;
    } else {
        if (stringLength_ < stringStart_.size()) stringStart_[stringLength_] = static_cast<char>(byte);
        ++stringLength_;
    }
}

void KeyDecoder::FinishString() {
    // DECRPSS of the cursor style: "1$r", the style's number and " q". DEC
    // and xterm differ on whether 1 or 0 marks a valid request; the answer's
    // form tells.
    if (introducer_ != 'P' || stringLength_ > stringStart_.size()) return;
    const std::string_view text(stringStart_.data(), stringLength_);
    if (text.size() < 6 || (text[0] != '0' && text[0] != '1') || text.substr(1, 2) != "$r" || !text.ends_with(" q")) {
        return;
    }
    const std::string_view digits = text.substr(3, text.size() - 5);
    if (digits.empty() || digits.size() > 2) return;
    int style = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return;
        style = style * 10 + (c - '0');
    }
    reports_.push_back({TerminalReport::Kind::CursorStyle, style});
}

void KeyDecoder::Sequence(std::uint8_t byte, std::vector<Key>& keys) {
    if (byte >= 0x30 && byte <= 0x3F) {
        if (parameterLength_ == 0 && firstParameter_ == 0) firstParameter_ = static_cast<char>(byte);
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
    const char firstParameter = firstParameter_;
    const std::string_view parameterText(parameters_.data(), parameterLength_);
    const std::optional<Parameters> parsed = ParseParameters(parameterText);
    Reset();
    if (introducer == "[" && final == 'c' && firstParameter == '?') {
        // DA1, however many attributes it lists (an ESC before it was the Esc key).
        if (altPrefix) keys.push_back(kEscKey);
        reports_.push_back({TerminalReport::Kind::DeviceAttributes});
        return;
    }
    if (unusable || !parsed) return;
    if (introducer == "[" && final == 'R' && parsed->count == 2 && parsed->values[0] >= 2 && parsed->values[1] >= 1) {
        // CPR. Row 1 cannot be told from F3 with a modifier (CSI 1 ; 2 R is
        // Shift+F3), so the program asks only where the cursor is on a lower row.
        if (altPrefix) keys.push_back(kEscKey);
        reports_.push_back({TerminalReport::Kind::CursorPosition, parsed->values[0], parsed->values[1]});
        return;
    }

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
    if (final == '~' || (introducer == "[" && final == 'h')) {
        // CSI number [; modifier] ~, and st's CSI 4 h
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

    const SequenceRow* row = parsed->count == 0 ? FindSequence(introducer, kNoParameters, final) : nullptr;
    if (!row) row = FindSequence(introducer, number, final);
    if (!row) return;  // a complete sequence of no known key: dropped whole
    if (std::optional<Key> key = ModifiedKey(row->key, modifierBits)) keys.push_back(*key);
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
    if (byteValue && *byteValue >= 0x80) keys.push_back(Key::Character(*byteValue));
}

void KeyDecoder::EmitPendingEscape(std::vector<Key>& keys) { keys.push_back(doubleEscape_ ? kAltEscKey : kEscKey); }

}  // namespace tunario
