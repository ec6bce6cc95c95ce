// The case folding of the artist and title searches: a to z only.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "reader/text_match.h"
#include "tests/support/case_table.h"

namespace tunario {
namespace {

using testing::Case;
using testing::ExpectEach;
using testing::ForEachCase;

TEST(TextMatchTest, UpperCaseFoldsOnlyAToZ) {
    const Case<const char*, std::string> cases[] = {
        {"abc xyz ABC 09", "ABC XYZ ABC 09"},
        // Neighbours of the letters and code page 437 letters stay as they are.
        {"`{@[\x82\x81\xA4", "`{@[\x82\x81\xA4"},
        {"", ""},
    };
    ExpectEach(cases, UpperCaseAZ);
}

struct ContainsCase {
    const char* text;
    const char* key;
    bool found;
};

void PrintTo(const ContainsCase& c, std::ostream* out) { *out << '"' << c.key << "\" in \"" << c.text << '"'; }

TEST(TextMatchTest, ContainsFoldsTheTextOnly) {
    const ContainsCase cases[] = {
        {"The Beatles", "BEAT", true},
        {"the beatles", "BEATLES", true},
        {"tHe BeAtLeS", "THE BEATLES", true},
        {"The Beatles", "BEATLESS", false},
        {"Abba", "", true},
        {"", "", true},
        {"", "A", false},
        {"ab", "ABC", false},
        {"xyzabc", "ABC", true},
        {"aaab", "AAB", true},
        {"C\x82line Dion", "C\x82LINE", true},
        {"C\x82line Dion", "CELINE", false},
        {"C\x82line", "C\x90LINE", false},  // only a to z fold
        {"a`b", "@", false},
        {"a@b", "@", true},
        {"{x}", "[X]", false},
        {"[x]", "[X]", true},
        {"Dave \"Baby\" Cortez", "\"BABY\"", true},
        {"Simon & Garfunkel", "& G", true},
    };
    ForEachCase(cases, [](const ContainsCase& c) { EXPECT_EQ(ContainsUpperCased(c.text, c.key), c.found); });
}

TEST(TextMatchTest, AgreesWithSearchingTheUpperCasedText) {
    // Texts long and short over a small alphabet of letters and their
    // neighbours, so that near misses and overlapping matches are common.
    const std::string alphabet = "aAbB@`[{zZ ";
    std::uint32_t seed = 12345;
    auto next = [&seed](std::size_t bound) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<std::size_t>((seed >> 8) % bound);
    };
    for (int i = 0; i < 20000; ++i) {
        std::string text(next(41), ' ');
        for (char& c : text) c = alphabet[next(alphabet.size())];
        std::string key(1 + next(4), ' ');
        for (char& c : key) c = alphabet[next(alphabet.size())];
        key = UpperCaseAZ(key);
        const bool expected = UpperCaseAZ(text).find(key) != std::string::npos;
        ASSERT_EQ(ContainsUpperCased(text, key), expected) << text << " / " << key;
    }
}

}  // namespace
}  // namespace tunario
