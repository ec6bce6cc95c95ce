// The key decoder: byte strings from the terminals in use, and the keys they mean.
#include <gtest/gtest.h>

#include <random>

#include "platform/key_decoder.h"

namespace tunario {
namespace {

Key Ch(int code) { return Key{static_cast<std::uint8_t>(code), false}; }
Key Ext(int code) { return Key{static_cast<std::uint8_t>(code), true}; }

// "c97 x72": character keys and extended keys, readable in a failure.
std::string Text(const std::vector<Key>& keys) {
    std::string text;
    for (const Key& key : keys) {
        if (!text.empty()) text += ' ';
        text += key.extended ? 'x' : 'c';
        text += std::to_string(key.code);
    }
    return text;
}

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
        EXPECT_EQ(Text(Decode(c.bytes)), Text(c.keys)) << "input " << ::testing::PrintToString(std::string(c.bytes));
    }
}

TEST(KeyDecoderTest, XtermTmuxAndScreenKeys) {
    ExpectDecodes({
        {"\x1b[A", {Ext(72)}},    {"\x1b[B", {Ext(80)}},    {"\x1b[C", {Ext(77)}},    {"\x1b[D", {Ext(75)}},
        {"\x1bOA", {Ext(72)}},    {"\x1bOB", {Ext(80)}},    {"\x1bOC", {Ext(77)}},    {"\x1bOD", {Ext(75)}},
        {"\x1b[H", {Ext(71)}},    {"\x1b[F", {Ext(79)}},    {"\x1bOH", {Ext(71)}},    {"\x1bOF", {Ext(79)}},
        {"\x1b[1~", {Ext(71)}},   {"\x1b[4~", {Ext(79)}},   {"\x1b[2~", {Ext(82)}},   {"\x1b[3~", {Ext(83)}},
        {"\x1b[5~", {Ext(73)}},   {"\x1b[6~", {Ext(81)}},
        {"\x1bOP", {Ext(59)}},    {"\x1bOQ", {Ext(60)}},    {"\x1bOR", {Ext(61)}},    {"\x1bOS", {Ext(62)}},
        {"\x1b[15~", {Ext(63)}},  {"\x1b[17~", {Ext(64)}},  {"\x1b[18~", {Ext(65)}},  {"\x1b[19~", {Ext(66)}},
        {"\x1b[20~", {Ext(67)}},  {"\x1b[21~", {Ext(68)}},  {"\x1b[23~", {Ext(133)}}, {"\x1b[24~", {Ext(134)}},
        {"\x1b[Z", {Ext(15)}},
    });
}

TEST(KeyDecoderTest, ModifiersPickThePcCombination) {
    ExpectDecodes({
        {"\x1b[1;5D", {Ext(115)}},  // Ctrl+Left
        {"\x1b[1;5C", {Ext(116)}},  // Ctrl+Right
        {"\x1b[1;5F", {Ext(117)}},  // Ctrl+End
        {"\x1b[1;5H", {Ext(119)}},  // Ctrl+Home
        {"\x1b[6;5~", {Ext(118)}},  // Ctrl+PgDn
        {"\x1b[5;5~", {Ext(132)}},  // Ctrl+PgUp
        {"\x1b[1;5A", {Ext(141)}},  // Ctrl+Up
        {"\x1b[1;5B", {Ext(145)}},  // Ctrl+Down
        {"\x1b[3;5~", {Ext(147)}},  // Ctrl+Del
        {"\x1b[1;2A", {Ext(72)}},   // Shift+Up is Up on the PC
        {"\x1b[1;3A", {Ext(152)}},  // Alt+Up
        {"\x1b[1;9A", {Ext(152)}},  // Meta counts as Alt
        {"\x1b[1;6D", {Ext(115)}},  // Ctrl+Shift+Left: Ctrl wins
        {"\x1b[1;5P", {Ext(94)}},   // Ctrl+F1
        {"\x1b[1;2S", {Ext(87)}},   // Shift+F4
        {"\x1b[15;3~", {Ext(108)}}, // Alt+F5
        {"\x1b[24;5~", {Ext(138)}}, // Ctrl+F12
        {"\x1bO5P", {Ext(94)}},     // Ctrl+F1 of older xterms
        {"\x1b[1;5Z", {}},          // no PC key: dropped
    });
}

TEST(KeyDecoderTest, RxvtAndLinuxConsoleKeys) {
    ExpectDecodes({
        {"\x1b[7~", {Ext(71)}},   {"\x1b[8~", {Ext(79)}},   {"\x1b[7^", {Ext(119)}},  {"\x1b[8^", {Ext(117)}},
        {"\x1b[5^", {Ext(132)}},  {"\x1b[2$", {Ext(82)}},   {"\x1b[11~", {Ext(59)}},  {"\x1b[14~", {Ext(62)}},
        {"\x1bOa", {Ext(141)}},   {"\x1bOb", {Ext(145)}},   {"\x1bOc", {Ext(116)}},   {"\x1bOd", {Ext(115)}},
        {"\x1b[a", {Ext(72)}},    {"\x1b[d", {Ext(75)}},
        {"\x1b\x1b[A", {Ext(152)}},  // rxvt's Alt+Up
        {"\x1b[[A", {Ext(59)}},   {"\x1b[[B", {Ext(60)}},   {"\x1b[[C", {Ext(61)}},   {"\x1b[[D", {Ext(62)}},
        {"\x1b[[E", {Ext(63)}},
        {"\x1bOM", {Ch(13)}},     {"\x1bOq", {Ch('1')}},    {"\x1bOk", {Ch('+')}},  // keypad in application mode
    });
}

TEST(KeyDecoderTest, EscapeAndAlt) {
    ExpectDecodes({
        {"\x1b", {Ch(27)}},
        {"\x1b\x1b", {Ch(27), Ch(27)}},
        {"\x1b\x1b\x1b", {Ch(27), Ch(27), Ch(27)}},
        {"\x1bq", {Ext(16)}},  {"\x1bp", {Ext(25)}},  {"\x1b" "a", {Ext(30)}},  {"\x1bl", {Ext(38)}},
        {"\x1bz", {Ext(44)}},  {"\x1bm", {Ext(50)}},  {"\x1bQ", {Ext(16)}},     {"\x1bM", {Ext(50)}},
        {"\x1b" "1", {Ext(120)}}, {"\x1b" "9", {Ext(128)}}, {"\x1b" "0", {Ext(129)}},
        {"\x1b-", {Ext(130)}}, {"\x1b=", {Ext(131)}},
        {"\x1b[", {Ext(26)}},  // Alt+[ once nothing follows
        {"\x1bO", {Ext(24)}},  // Alt+O
        {"\x1b\x1bq", {Ch(27), Ext(16)}},
        {"\x1b!", {Ch(27), Ch('!')}},  // no PC Alt form: Esc, then the key itself
        {"\x1b\r", {Ch(27), Ch(13)}},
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
    EXPECT_EQ(Text(keys), Text({Ch(27), Ch('a')}));

    keys.clear();
    decoder.Feed("\x1b[1;5", keys);  // a sequence cut short stays pending, then is dropped
    decoder.TimeOut(keys);
    decoder.Feed("b", keys);
    EXPECT_EQ(Text(keys), Text({Ch('b')}));
}

TEST(KeyDecoderTest, CharactersAndControlBytes) {
    ExpectDecodes({
        {"aZ5 ~", {Ch('a'), Ch('Z'), Ch('5'), Ch(' '), Ch('~')}},
        {"\r", {Ch(13)}},     {"\n", {Ch(10)}},     {"\t", {Ch(9)}},
        {"\x7f", {Ch(8)}},    {"\x08", {Ch(8)}},    // Backspace either way
        {"\x03", {Ch(3)}},    {"\x1a", {Ch(26)}},   {"\x1f", {Ch(31)}},
        {std::string_view("\0", 1), {Ext(3)}},      // Ctrl+Space, the PC's Ctrl+2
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
        {"\xc3\x1b[A", {Ext(72)}},            // a broken character does not eat the key after it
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
        {"\x1b[1\x03", {Ch(3)}},                       // a control byte breaks a sequence and counts
        {"\x1b[1\x1b[B", {Ext(80)}},                   // so does a new Escape
        {"\x1b[12\xc3\xa9", {Ch(130)}},
    });
}

TEST(KeyDecoderTest, OverlongSequencesAreBoundedAndConsumedToTheirEnd) {
    const std::string digits(100000, '7');
    EXPECT_EQ(Text(Decode("\x1b[" + digits + "~x")), Text({Ch('x')}));
    EXPECT_EQ(Text(Decode("\x1b[" + std::string(1000, ';') + "Ax")), Text({Ch('x')}));
    EXPECT_EQ(Text(Decode("\x1b[99999999999999999999~x")), Text({Ch('x')}));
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
        EXPECT_EQ(Text(keys), Text({Ch('x')}));
    }
}

// Input from every family at once, with characters between the sequences.
constexpr std::string_view kMixedInput =
    "a\x1b[A\x1bOB\x1b[1;5D" "b\x1b[8^\x1b[[C\x1b[99~" "c\xc3\xa9\x1b[15~\x1bq\x1b" "1\x1b\x1b[A"
    "\x1b[<0;1;2M\x7f\r\x1b[200~\xe2\x96\x91\x1bOd" "d\x1b[M!!!e";

TEST(KeyDecoderTest, EverySplitPointDecodesAsOneRead) {
    const std::string whole = Text(Decode(kMixedInput));
    ASSERT_EQ(whole, "c97 x72 x80 x115 c98 x117 x61 c99 c130 x63 x16 x120 x152 c8 c13 c176 x115 c100 c101");
    for (std::size_t split = 1; split < kMixedInput.size(); ++split) {
        KeyDecoder decoder;
        std::vector<Key> keys;
        decoder.Feed(kMixedInput.substr(0, split), keys);
        decoder.Feed(kMixedInput.substr(split), keys);
        if (decoder.Waiting()) decoder.TimeOut(keys);
        EXPECT_EQ(Text(keys), whole) << "split at " << split;
    }
    KeyDecoder decoder;
    std::vector<Key> keys;
    for (char c : kMixedInput) decoder.Feed(std::string_view(&c, 1), keys);
    EXPECT_EQ(Text(keys), whole) << "byte by byte";
}

TEST(KeyDecoderTest, ResetForgetsAPartialSequence) {
    KeyDecoder decoder;
    std::vector<Key> keys;
    decoder.Feed("\x1b[1;", keys);
    decoder.Reset();
    EXPECT_FALSE(decoder.Waiting());
    decoder.Feed("5D", keys);
    EXPECT_EQ(Text(keys), Text({Ch('5'), Ch('D')}));
}

}  // namespace
}  // namespace tunario
