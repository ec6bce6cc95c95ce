// The key decoder: byte strings from the terminals in use, and the keys they mean.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "platform/key_decoder.h"
#include "platform/pc_keys.h"

namespace tunario {
namespace {

using namespace scan_code;
using Keys = std::vector<Key>;

constexpr Key Ch(int code) { return Key::Character(static_cast<std::uint8_t>(code)); }
constexpr Key Ext(int code) { return Key::Extended(static_cast<std::uint8_t>(code)); }
constexpr Key kEsc = Key::Character(char_key::kEscape);

// Decodes `bytes` as one burst of input followed by a quiet moment.
std::vector<Key> Decode(std::string_view bytes) {
    KeyDecoder decoder;
    std::vector<Key> keys;
    decoder.Feed(bytes, keys);
    if (decoder.Waiting()) decoder.TimeOut(keys);
    return keys;
}

struct Case {
    std::string_view bytes;
    std::vector<Key> keys;
};

void ExpectDecodes(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        EXPECT_EQ(Decode(c.bytes), c.keys) << "input " << ::testing::PrintToString(std::string(c.bytes));
    }
}

TEST(KeyDecoderTest, XtermTmuxAndScreenKeys) {
    ExpectDecodes({
        {"\x1b[A", {Ext(kUp)}},          {"\x1b[B", {Ext(kDown)}},        {"\x1b[C", {Ext(kRight)}},
        {"\x1b[D", {Ext(kLeft)}},        {"\x1bOA", {Ext(kUp)}},          {"\x1bOB", {Ext(kDown)}},
        {"\x1bOC", {Ext(kRight)}},       {"\x1bOD", {Ext(kLeft)}},        {"\x1b[H", {Ext(kHome)}},
        {"\x1b[F", {Ext(kEnd)}},         {"\x1bOH", {Ext(kHome)}},        {"\x1bOF", {Ext(kEnd)}},
        {"\x1b[1~", {Ext(kHome)}},       {"\x1b[4~", {Ext(kEnd)}},        {"\x1b[2~", {Ext(kInsert)}},
        {"\x1b[3~", {Ext(kDelete)}},     {"\x1b[5~", {Ext(kPageUp)}},     {"\x1b[6~", {Ext(kPageDown)}},
        {"\x1bOP", {Ext(kF1)}},          {"\x1bOQ", {Ext(kF1 + 1)}},      {"\x1bOR", {Ext(kF1 + 2)}},
        {"\x1bOS", {Ext(kF1 + 3)}},      {"\x1b[15~", {Ext(kF1 + 4)}},    {"\x1b[17~", {Ext(kF1 + 5)}},
        {"\x1b[18~", {Ext(kF1 + 6)}},    {"\x1b[19~", {Ext(kF1 + 7)}},    {"\x1b[20~", {Ext(kF1 + 8)}},
        {"\x1b[21~", {Ext(kF10)}},       {"\x1b[23~", {Ext(kF11)}},       {"\x1b[24~", {Ext(kF12)}},
        {"\x1b[Z", {Ext(kShiftTab)}},
    });
}

// The bytes of a recorded key, from its Python bytes literal (b'\x1b[A').
std::string RecordedBytes(std::string_view literal) {
    std::string bytes;
    for (std::size_t i = 2; i + 1 < literal.size(); ++i) {
        if (literal[i] != '\\') {
            bytes += literal[i];
            continue;
        }
        const char escaped = literal[++i];
        if (escaped == 'x') {
            bytes += static_cast<char>(std::stoi(std::string(literal.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            bytes += escaped == 'r' ? '\r' : escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
        }
    }
    return bytes;
}

// The keys of one recording in tests/terminal_keys/: X key name to bytes, the
// keys it could not record left out.
std::map<std::string, std::string> RecordedKeys(const std::string& file) {
    std::ifstream in(std::string(TUNARIO_TEST_DIR) + "/terminal_keys/" + file);
    EXPECT_TRUE(in) << file;
    std::map<std::string, std::string> keys;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name, literal;
        fields >> name >> literal;
        if (literal.starts_with("b'")) keys[name] = RecordedBytes(literal);
    }
    return keys;
}

// Every key recorded from xterm, rxvt-unicode, st and alacritty, each pressed
// once, with the keypad as started and in application mode (which the
// program switches on), decodes to the same PC key in all of them.
TEST(KeyDecoderTest, EveryEmulatorsKeysDecodeAlike) {
    const std::map<std::string, Key> expected = {
        {"Up", Ext(kUp)}, {"Down", Ext(kDown)}, {"Left", Ext(kLeft)}, {"Right", Ext(kRight)},
        {"Home", Ext(kHome)}, {"End", Ext(kEnd)}, {"Insert", Ext(kInsert)}, {"Delete", Ext(kDelete)},
        {"Prior", Ext(kPageUp)}, {"Next", Ext(kPageDown)},
        {"ctrl+Left", Ext(kCtrlLeft)}, {"ctrl+Right", Ext(kCtrlRight)}, {"ctrl+End", Ext(kCtrlEnd)},
        {"ctrl+Home", Ext(kCtrlHome)},
        {"F1", Ext(kF1)}, {"F5", Ext(kF1 + 4)}, {"F10", Ext(kF10)}, {"F11", Ext(kF11)}, {"F12", Ext(kF12)},
        {"alt+a", Ext(kAltA)}, {"alt+1", Ext(kAlt1)}, {"alt+Up", Ext(kAltUp)}, {"alt+Return", Ext(kAltEnter)},
        {"shift+Tab", Ext(kShiftTab)}, {"Escape", kEsc}, {"Tab", Ch(char_key::kTab)},
        {"BackSpace", Ch(char_key::kBackspace)}, {"Return", Ch(char_key::kEnter)}, {"KP_Enter", Ch(char_key::kEnter)},
        {"ctrl+c", Ch(char_key::kCtrlC)}, {"KP_1", Ch('1')}, {"KP_Delete", Ch('.')},
        // Every emulator sends byte 8 for Ctrl+Backspace and CR for Ctrl+Enter,
        // where the PC gave 127 and 10.
        {"ctrl+BackSpace", Ch(char_key::kBackspace)}, {"ctrl+Return", Ch(char_key::kEnter)},
    };
    // Where an emulator sends another key's bytes, nothing can tell them apart.
    const std::map<std::pair<std::string, std::string>, Key> sentAsAnotherKey = {
        {{"st", "ctrl+Home"}, Ext(kHome)},
        {{"alacritty", "KP_Enter"}, Ch(char_key::kCtrlEnter)},  // LF: Ctrl+J, which the line editor ignores
    };
    for (const std::string emulator : {"xterm", "urxvt", "st", "alacritty"}) {
        const std::map<std::string, std::string> asStarted = RecordedKeys(emulator + ".txt");
        std::map<std::string, std::string> application = asStarted;
        if (emulator == "st" || emulator == "alacritty") {
            for (const auto& [name, bytes] : RecordedKeys(emulator + "-deckpam.txt")) application[name] = bytes;
        }
        EXPECT_GE(asStarted.size(), expected.size() - 1) << emulator;
        const std::map<std::string, std::string>* modes[] = {&asStarted, &application};
        for (const std::map<std::string, std::string>* keys : modes) {
            for (const auto& [name, bytes] : *keys) {
                ASSERT_TRUE(expected.contains(name)) << name;
                const auto other = sentAsAnotherKey.find(std::pair(emulator, name));
                const Key want = other != sentAsAnotherKey.end() ? other->second : expected.at(name);
                EXPECT_EQ(Decode(bytes), Keys{want}) << emulator << (keys == &application ? " (application keypad) " : " ")
                                                     << name << " " << ::testing::PrintToString(bytes);
            }
        }
    }
}

TEST(KeyDecoderTest, ModifiersPickThePcCombination) {
    ExpectDecodes({
        {"\x1b[1;5D", {Ext(kCtrlLeft)}},
        {"\x1b[1;5C", {Ext(kCtrlRight)}},
        {"\x1b[1;5F", {Ext(kCtrlEnd)}},
        {"\x1b[1;5H", {Ext(kCtrlHome)}},
        {"\x1b[6;5~", {Ext(kCtrlPageDown)}},
        {"\x1b[5;5~", {Ext(kCtrlPageUp)}},
        {"\x1b[1;5A", {Ext(kCtrlUp)}},
        {"\x1b[1;5B", {Ext(kCtrlDown)}},
        {"\x1b[3;5~", {Ext(kCtrlDelete)}},
        {"\x1b[1;2A", {Ext(kUp)}},            // Shift+Up is Up on the PC
        {"\x1b[1;3A", {Ext(kAltUp)}},
        {"\x1b[1;9A", {Ext(kAltUp)}},         // Meta counts as Alt
        {"\x1b[1;6D", {Ext(kCtrlLeft)}},      // Ctrl+Shift+Left: Ctrl wins
        {"\x1b[1;5P", {Ext(kCtrlF1)}},
        {"\x1b[1;2S", {Ext(kShiftF1 + 3)}},   // Shift+F4
        {"\x1b[15;3~", {Ext(kAltF1 + 4)}},    // Alt+F5
        {"\x1b[24;5~", {Ext(kCtrlF11 + 1)}},  // Ctrl+F12
        {"\x1bO5P", {Ext(kCtrlF1)}},          // Ctrl+F1 of older xterms
        {"\x1b[1;5Z", {}},                    // no PC key: dropped
    });
}

TEST(KeyDecoderTest, RxvtAndLinuxConsoleKeys) {
    ExpectDecodes({
        {"\x1b[7~", {Ext(kHome)}},       {"\x1b[8~", {Ext(kEnd)}},        {"\x1b[7^", {Ext(kCtrlHome)}},
        {"\x1b[8^", {Ext(kCtrlEnd)}},    {"\x1b[5^", {Ext(kCtrlPageUp)}}, {"\x1b[2$", {Ext(kInsert)}},
        {"\x1b[11~", {Ext(kF1)}},        {"\x1b[14~", {Ext(kF1 + 3)}},    {"\x1bOa", {Ext(kCtrlUp)}},
        {"\x1bOb", {Ext(kCtrlDown)}},    {"\x1bOc", {Ext(kCtrlRight)}},   {"\x1bOd", {Ext(kCtrlLeft)}},
        {"\x1b[a", {Ext(kUp)}},          {"\x1b[d", {Ext(kLeft)}},
        {"\x1b\x1b[A", {Ext(kAltUp)}},   // rxvt's Alt+Up
        {"\x1b[[A", {Ext(kF1)}},         {"\x1b[[B", {Ext(kF1 + 1)}},     {"\x1b[[C", {Ext(kF1 + 2)}},
        {"\x1b[[D", {Ext(kF1 + 3)}},     {"\x1b[[E", {Ext(kF1 + 4)}},
        // The numeric keypad in application mode.
        {"\x1bOM", {Ch(char_key::kEnter)}}, {"\x1bOq", {Ch('1')}},       {"\x1bOk", {Ch('+')}},
        // st with its keypad as started; the same final bytes with parameters are other keys.
        {"\x1b[4h", {Ext(kInsert)}},    {"\x1b[P", {Ext(kDelete)}},      {"\x1b[J", {Ext(kCtrlEnd)}},
        {"\x1b[2J", {}},                {"\x1b[4l", {}},                 {"\x1b[2h", {}},
    });
}

// ESC and a key in one read are Alt with that key: letters, digits and
// signs, and also Enter, Tab, Backspace and Esc itself, which the PC calls
// Alt+Enter, Alt+Tab, Alt+Backspace and Alt+Esc.
TEST(KeyDecoderTest, EscapeAndAlt) {
    ExpectDecodes({
        {"\x1b", {kEsc}},
        {"\x1bq", {Ext(kAltQ)}},         {"\x1bp", {Ext(kAltP)}},         {"\x1b" "a", {Ext(kAltA)}},
        {"\x1bl", {Ext(kAltL)}},         {"\x1bz", {Ext(kAltZ)}},         {"\x1bm", {Ext(kAltM)}},
        {"\x1bQ", {Ext(kAltQ)}},         {"\x1bM", {Ext(kAltM)}},         {"\x1b" "1", {Ext(kAlt1)}},
        {"\x1b" "9", {Ext(kAlt1 + 8)}},  {"\x1b" "0", {Ext(kAlt1 + 9)}},  {"\x1b-", {Ext(kAlt1 + 10)}},
        {"\x1b=", {Ext(kAlt1 + 11)}},
        {"\x1b[", {Ext(kAltQ + 10)}},    // Alt+[ once nothing follows
        {"\x1bO", {Ext(kAltQ + 8)}},     // Alt+O
        {"\x1b\r", {Ext(kAltEnter)}},
        {"\x1b\t", {Ext(kAltTab)}},
        {"\x1b\x7f", {Ext(kAltBackspace)}},
        {"\x1b\x1b", {Ext(kAltEscape)}},
        {"\x1b\x1b\x1b", {Ext(kAltEscape), kEsc}},
        {"\x1b\x1b\x1b\x1b", {Ext(kAltEscape), Ext(kAltEscape)}},
        // ESC ESC is Alt+Esc also before another key (Alt+Esc typed ahead of
        // it), but not before a sequence (rxvt's Alt+Up, among the rxvt keys).
        {"\x1b\x1bq", {Ext(kAltEscape), Ch('q')}},
        {"\x1b\x1b\r", {Ext(kAltEscape), Ch(char_key::kEnter)}},
        {"\x1b\x1b!", {Ext(kAltEscape), Ch('!')}},
        {"\x1b\x1b[", {Ext(kAltEscape), Ch('[')}},
        {"\x1b!", {kEsc, Ch('!')}},      // no PC Alt form: Esc, then the key itself
        {"\x1b\n", {kEsc, Ch(char_key::kCtrlEnter)}},
    });
}

TEST(KeyDecoderTest, EscapeTimeoutSeparatesEscFromTheNextKey) {
    KeyDecoder decoder;
    std::vector<Key> keys;
    decoder.Feed("\x1b", keys);
    EXPECT_TRUE(decoder.Waiting());
    EXPECT_TRUE(keys.empty());
    decoder.TimeOut(keys);
    EXPECT_FALSE(decoder.Waiting());
    decoder.Feed("a", keys);
    EXPECT_EQ(keys, (Keys{kEsc, Ch('a')}));

    keys.clear();
    decoder.Feed("\x1b[1;5", keys);  // a sequence cut short stays pending, then is dropped
    decoder.TimeOut(keys);
    decoder.Feed("b", keys);
    EXPECT_EQ(keys, (Keys{Ch('b')}));
}

TEST(KeyDecoderTest, CharactersAndControlBytes) {
    ExpectDecodes({
        {"aZ5 ~", {Ch('a'), Ch('Z'), Ch('5'), Ch(' '), Ch('~')}},
        {"\r", {Ch(char_key::kEnter)}},
        {"\n", {Ch(char_key::kCtrlEnter)}},
        {"\t", {Ch(char_key::kTab)}},
        {"\x7f", {Ch(char_key::kBackspace)}},        // Backspace either way
        {"\x08", {Ch(char_key::kBackspace)}},
        {"\x03", {Ch(char_key::kCtrlC)}},
        {"\x1a", {Ch(26)}},
        {"\x1f", {Ch(31)}},
        {std::string_view("\0", 1), {Ext(kCtrl2)}},  // Ctrl+Space, the PC's Ctrl+2
    });
}

TEST(KeyDecoderTest, Utf8BecomesCodePage437OrNothing) {
    ExpectDecodes({
        {"\xc3\xa9", {Ch(130)}},              // é
        {"\xc3\x87", {Ch(128)}},              // Ç
        {"\xe2\x96\x91", {Ch(176)}},          // ░
        {"\xc2\xb2", {Ch(253)}},              // ²
        {"\xe2\x82\xac" "a", {Ch('a')}},      // € has no byte
        {"\xf0\x9f\x98\x80" "a", {Ch('a')}},  // nor has an emoji
        {"\xe2\x86\x90" "a", {Ch('a')}},      // ← is the picture of Esc, not the Esc key
        {"\xe9" "a", {Ch('a')}},              // Latin-1, not UTF-8
        {"\xc3" "a", {Ch('a')}},              // a lead byte without its continuation
        {"\x80\xbf" "a", {Ch('a')}},          // lone continuation bytes
        {"\xc0\xaf\xe0\x80\xaf" "a", {Ch('a')}},  // overlong forms
        {"\xed\xa0\x80" "a", {Ch('a')}},      // a surrogate
        {"\xf4\x90\x80\x80" "a", {Ch('a')}},  // beyond U+10FFFF
        {"\xff\xfe" "a", {Ch('a')}},
        {"\xc3\x1b[A", {Ext(kUp)}},           // a broken character does not eat the key after it
    });
}

TEST(KeyDecoderTest, UnknownSequencesAreDroppedWholeWithoutEatingTheNextKey) {
    ExpectDecodes({
        {"\x1b[99~x", {Ch('x')}},
        {"\x1b[E" "x", {Ch('x')}},                     // keypad 5
        {"\x1b[1;5;7Ax", {Ch('x')}},                   // too many parameters
        {"\x1b[?1;2cx", {Ch('x')}},                    // a device attributes report
        {"\x1b[ @x", {Ch('x')}},                       // intermediate byte
        {"\x1b[200~hi\x1b[201~x", {Ch('h'), Ch('i'), Ch('x')}},  // bracketed paste markers
        {"\x1b[<0;10;5Mx", {Ch('x')}},                 // SGR mouse report
        {"\x1b[M \x21\x21x", {Ch('x')}},               // X10 mouse report with its three bytes
        {"\x1b[Ix\x1b[Oy", {Ch('x'), Ch('y')}},        // focus in and out
        {"\x1b[[Zx", {Ch('x')}},
        {"\x1bOzx", {Ch('x')}},
        {"\x1b[1\x03", {Ch(char_key::kCtrlC)}},       // a control byte breaks a sequence and counts
        {"\x1b[1\x1b[B", {Ext(kDown)}},                // so does a new Escape
        {"\x1b[12\xc3\xa9", {Ch(130)}},
    });
}

// Strings a terminal sends (reports of its title, colours or settings, or
// ones pasted in) are swallowed whole up to BEL or ST (ESC and a backslash),
// never typed.
TEST(KeyDecoderTest, TerminalStringsAreSwallowedWhole) {
    ExpectDecodes({
        {"\x1b]0;title\x07x", {Ch('x')}},                      // OSC, ended by BEL
        {"\x1b]11;rgb:0000/0000/0000\x1b\\x", {Ch('x')}},      // OSC, ended by ESC \ (ST)
        {"\x1bP1$r0m\x1b\\x", {Ch('x')}},                      // DCS
        {"\x1b_Gi=1;OK\x1b\\x", {Ch('x')}},                    // APC
        {"\x1b^note\x1b\\x", {Ch('x')}},                       // PM
        {"\x1bXsos\x1b\\x", {Ch('x')}},                        // SOS
        {"\x1b]2;\xc3\xa9t\xc3\xa9\r\t\x7f\x07x", {Ch('x')}},  // any byte inside but ESC
        {"\x1b]0;cut short\x1b[Ax", {Ext(kUp), Ch('x')}},      // an ESC not of ST ends it and starts a key
        {"\x1b]0;no end", {}},                                 // dropped once nothing more comes
        {"\x1b\x1b]0;t\x07x", {kEsc, Ch('x')}},                // Esc, then a string
        // With nothing after them, the introducers are the keys they are.
        {"\x1bP", {Ext(kAltP)}},
        {"\x1b]", {Ext(kAltQ + 11)}},                          // Alt+]
        {"\x1b^", {kEsc, Ch('^')}},
        {"\x1b_", {kEsc, Ch('_')}},
        {"\x1bX", {Ext(kAltZ + 1)}},                          // Alt+X
        {"\x1b\x1bP", {kEsc, Ext(kAltP)}},
    });
}

// However long a string runs, none of it is typed: an 8 KB OSC 52 (a
// clipboard paste), in reads of 4 KB as the device makes them.
TEST(KeyDecoderTest, TerminalStringsAreSwallowedHoweverLong) {
    const std::string osc = "\x1b]52;c;" + std::string(8192, 'Q') + "\x07x";
    KeyDecoder decoder;
    Keys keys;
    for (std::size_t at = 0; at < osc.size(); at += 4096) decoder.Feed(std::string_view(osc).substr(at, 4096), keys);
    EXPECT_EQ(keys, Keys{Ch('x')});
    EXPECT_EQ(Decode("\x1bP" + std::string(100000, '\r') + "\x1b\\y"), Keys{Ch('y')});
}

// The terminal's answers to the program's questions are reports, never keys,
// also among keys typed at the same time.
TEST(KeyDecoderTest, TerminalAnswersAreReports) {
    using Kind = TerminalReport::Kind;
    struct Answer {
        std::string_view bytes;
        Keys keys;
        std::vector<TerminalReport> reports;
    };
    const Answer cases[] = {
        {"a\x1b[2;3Rb", {Ch('a'), Ch('b')}, {{Kind::CursorPosition, 2, 3}}},
        {"\x1b[1;3R", {Ext(kAltF1 + 2)}, {}},  // row 1: Alt+F3, never asked for
        {"\x1bP1$r2 q\x1b\\", {}, {{Kind::CursorStyle, 2}}},
        {"\x1bP0$r0 q\x1b\\", {}, {{Kind::CursorStyle, 0}}},  // xterm's older marking of a valid answer
        {"\x1bP0$r\x1b\\", {}, {}},                           // not understood
        {"\x1bP1$r0m\x1b\\", {}, {}},                         // another setting
        {"\x1b[?64;1;2;6;9;15;16;17;18;21;22;28cx", {Ch('x')}, {{Kind::DeviceAttributes}}},
        {"\x1b[?1;2c", {}, {{Kind::DeviceAttributes}}},
        {"\x1b[2;2R\x1bP1$r4 q\x1b\\\x1b[?62c", {},
         {{Kind::CursorPosition, 2, 2}, {Kind::CursorStyle, 4}, {Kind::DeviceAttributes}}},
    };
    for (const Answer& c : cases) {
        KeyDecoder decoder;
        Keys keys;
        decoder.Feed(c.bytes, keys);
        EXPECT_EQ(keys, c.keys) << ::testing::PrintToString(std::string(c.bytes));
        EXPECT_EQ(decoder.TakeReports(), c.reports) << ::testing::PrintToString(std::string(c.bytes));
        EXPECT_TRUE(decoder.TakeReports().empty());
    }
}

TEST(KeyDecoderTest, OverlongSequencesAreBoundedAndConsumedToTheirEnd) {
    const std::string digits(100000, '7');
    EXPECT_EQ(Decode("\x1b[" + digits + "~x"), Keys{Ch('x')});
    EXPECT_EQ(Decode("\x1b[" + std::string(1000, ';') + "Ax"), Keys{Ch('x')});
    EXPECT_EQ(Decode("\x1b[99999999999999999999~x"), Keys{Ch('x')});
}

TEST(KeyDecoderTest, RandomBytesNeverHurtAndTheDecoderRecovers) {
    std::mt19937 random(437);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 200; ++round) {
        std::string bytes(static_cast<std::size_t>(random() % 300), '\0');
        for (char& c : bytes) c = static_cast<char>(byte(random));
        KeyDecoder decoder;
        std::vector<Key> keys;
        decoder.Feed(bytes, keys);
        EXPECT_LE(keys.size(), bytes.size() + 1);
        decoder.TimeOut(keys);
        keys.clear();
        decoder.Feed("x", keys);
        EXPECT_EQ(keys, (Keys{Ch('x')}));
    }
}

// Input from every family at once, with characters between the sequences.
constexpr std::string_view kMixedInput =
    "a\x1b[A\x1bOB\x1b[1;5D" "b\x1b[8^\x1b[[C\x1b[99~" "c\xc3\xa9\x1b[15~\x1bq\x1b" "1\x1b\x1b[A"
    "\x1b[<0;1;2M\x7f\r\x1b[200~\xe2\x96\x91\x1bOd" "d\x1b[M!!!e\x1b]0;t\x1b\\\x1bP1$r\x07";

// Split anywhere but right after an Escape, the input decodes as one read.
// (Right after an Escape, only a sequence or a string continues it: see the
// next test.)
TEST(KeyDecoderTest, EverySplitPointDecodesAsOneRead) {
    const Keys whole = Decode(kMixedInput);
    ASSERT_EQ(whole, (Keys{Ch('a'), Ext(kUp), Ext(kDown), Ext(kCtrlLeft), Ch('b'), Ext(kCtrlEnd), Ext(kF1 + 2), Ch('c'),
                           Ch(130), Ext(kF1 + 4), Ext(kAltQ), Ext(kAlt1), Ext(kAltUp), Ch(char_key::kBackspace),
                           Ch(char_key::kEnter), Ch(176), Ext(kCtrlLeft), Ch('d'), Ch('e')}));
    for (std::size_t split = 1; split < kMixedInput.size(); ++split) {
        const char next = kMixedInput[split];
        if (kMixedInput[split - 1] == '\x1b' && std::string_view("[O]PX_^").find(next) == std::string_view::npos) {
            continue;
        }
        KeyDecoder decoder;
        std::vector<Key> keys;
        decoder.Feed(kMixedInput.substr(0, split), keys);
        decoder.Feed(kMixedInput.substr(split), keys);
        if (decoder.Waiting()) decoder.TimeOut(keys);
        EXPECT_EQ(keys, whole) << "split at " << split;
    }
    // Byte by byte, the Alt keys come apart: Alt+Q and Alt+1 are Esc and the
    // key, and rxvt's Alt+Up (ESC ESC [ A) is Esc and Up.
    KeyDecoder decoder;
    std::vector<Key> keys;
    for (char c : kMixedInput) decoder.Feed(std::string_view(&c, 1), keys);
    EXPECT_EQ(keys, (Keys{Ch('a'), Ext(kUp), Ext(kDown), Ext(kCtrlLeft), Ch('b'), Ext(kCtrlEnd), Ext(kF1 + 2), Ch('c'),
                          Ch(130), Ext(kF1 + 4), kEsc, Ch('q'), kEsc, Ch('1'), kEsc, Ext(kUp),
                          Ch(char_key::kBackspace), Ch(char_key::kEnter), Ch(176), Ext(kCtrlLeft), Ch('d'), Ch('e')}));
}

// An Escape that ends a read waits for the next: a slow link may bring the
// rest of its sequence there, which begins with '[' or 'O' (or the rest of a
// string, ']', 'P', '_' or '^'). Anything else in a later read is a key
// typed after Esc.
TEST(KeyDecoderTest, AnEscapeThatEndsAReadIsContinuedOnlyByASequence) {
    struct Reads {
        std::string_view first, second;
        Keys keys;
    };
    const Reads cases[] = {
        {"\x1b", "[D", {Ext(kLeft)}},
        {"\x1b", "OA", {Ext(kUp)}},
        {"\x1b", "[1;5", {}},  // still waiting for its final byte, then dropped
        {"\x1b[", "D", {Ext(kLeft)}},
        {"\x1b\x1b", "[A", {Ext(kAltUp)}},
        {"\x1b", "]0;title\x07", {}},
        {"\x1b]0;ti", "tle\x1b", {}},  // a string waits for its end over several reads
        {"\x1b", "a", {kEsc, Ch('a')}},
        {"\x1b", "\r", {kEsc, Ch(char_key::kEnter)}},
        {"\x1b", "\x1b", {kEsc, kEsc}},
        {"\x1b", "\x1b[B", {kEsc, Ext(kDown)}},
        {"\x1b\x1b", "x", {Ext(kAltEscape), Ch('x')}},
        {"x\x1b", "\x1b", {Ch('x'), kEsc, kEsc}},
    };
    for (const Reads& c : cases) {
        KeyDecoder decoder;
        Keys keys;
        decoder.Feed(c.first, keys);
        decoder.Feed(c.second, keys);
        if (decoder.Waiting()) decoder.TimeOut(keys);
        EXPECT_EQ(keys, c.keys) << ::testing::PrintToString(std::string(c.first)) << " then "
                                << ::testing::PrintToString(std::string(c.second));
    }
}

TEST(KeyDecoderTest, ResetForgetsAPartialSequence) {
    KeyDecoder decoder;
    std::vector<Key> keys;
    decoder.Feed("\x1b[1;", keys);
    decoder.Reset();
    EXPECT_FALSE(decoder.Waiting());
    decoder.Feed("5D", keys);
    EXPECT_EQ(keys, (Keys{Ch('5'), Ch('D')}));
}

}  // namespace
}  // namespace tunario
