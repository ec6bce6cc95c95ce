#include "search/text_match.h"

namespace tunario {

namespace {

// Bytes compare under a mask: for a letter key byte the mask drops the bit
// that tells a from A, so both cases match it; any other key byte must match
// exactly (dropping that bit would make "@" match "`").
struct FoldedByte {
    unsigned char mask;
    unsigned char value;
};

FoldedByte Folded(unsigned char keyByte) {
    if (keyByte >= 'A' && keyByte <= 'Z') return {0xDF, keyByte};
    return {0xFF, keyByte};
}

unsigned char UpperCase(unsigned char byte) {
    return (byte >= 'a' && byte <= 'z') ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

}  // namespace

std::string UpperCaseAZ(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(UpperCase(static_cast<unsigned char>(c)));
    return upper;
}

bool ContainsUpperCased(std::string_view text, std::string_view upperKey) {
    if (upperKey.empty()) return true;
    if (upperKey.size() > text.size()) return false;

    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const auto* key = reinterpret_cast<const unsigned char*>(upperKey.data());
    const std::size_t keyLength = upperKey.size();
    const std::size_t lastStart = text.size() - keyLength;
    const FoldedByte first = Folded(key[0]);

    for (std::size_t start = 0; start <= lastStart; ++start) {
        if ((bytes[start] & first.mask) != first.value) continue;
        std::size_t k = 1;
        while (k < keyLength && UpperCase(bytes[start + k]) == key[k]) ++k;
        if (k == keyLength) return true;
    }
    return false;
}

}  // namespace tunario
