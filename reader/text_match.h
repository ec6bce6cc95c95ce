// The case folding of the artist and title searches: only the letters a to z
// are folded; every other byte is compared as it stands.
#pragma once

#include <string>
#include <string_view>

namespace tunario {

// How a byte of an upper-cased key matches a byte of a text: when (byte &
// mask) == value. For a letter the mask drops the bit that tells a from A, so
// both cases match; any other key byte must match exactly (without the bit
// "@" would match "`").
struct FoldedByte {
    unsigned char mask;
    unsigned char value;
};

inline FoldedByte Folded(unsigned char upperKeyByte) {
    if (upperKeyByte >= 'A' && upperKeyByte <= 'Z') return {0xDF, upperKeyByte};
    return {0xFF, upperKeyByte};
}

// `text` with a to z turned into A to Z.
std::string UpperCaseAZ(std::string_view text);

// True when `upperKey` (already upper-cased) occurs in `text` once a to z of
// `text` are read as A to Z (rule "Text search" in ARCHITECTURE.md). An
// empty key occurs in every text.
bool ContainsUpperCased(std::string_view text, std::string_view upperKey);

}  // namespace tunario
