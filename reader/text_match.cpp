#include "reader/text_match.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace tunario {

namespace {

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
    const std::size_t starts = text.size() - keyLength + 1;  // where the key can begin
    const FoldedByte first = Folded(key[0]);

    auto matchesAt = [&](std::size_t start) {
        if ((bytes[start] & first.mask) != first.value) return false;
        for (std::size_t k = 1; k < keyLength; ++k) {
            if (UpperCase(bytes[start + k]) != key[k]) return false;
        }
        return true;
    };

    if constexpr (std::endian::native == std::endian::little) {
        // Eight bytes at a time: the bytes that fold to the key's first byte
        // become zero, and the zero bytes of a word are found with a few
        // arithmetic steps. The test can also flag a byte above a zero one;
        // every flagged start is checked in full anyway. The last word is
        // moved back to end with the text, overlapping the one before.
        if (text.size() >= 8) {
            constexpr std::uint64_t kOnes = 0x0101010101010101u;
            constexpr std::uint64_t kHighBits = 0x8080808080808080u;
            const std::uint64_t mask = first.mask * kOnes;
            const std::uint64_t value = first.value * kOnes;
            auto foundInWord = [&](std::size_t word) {
                std::uint64_t chunk;
                std::memcpy(&chunk, bytes + word, sizeof chunk);
                const std::uint64_t folded = (chunk & mask) ^ value;
                for (std::uint64_t zeros = (folded - kOnes) & ~folded & kHighBits; zeros != 0; zeros &= zeros - 1) {
                    const std::size_t start = word + static_cast<std::size_t>(std::countr_zero(zeros)) / 8;
                    if (start < starts && matchesAt(start)) return true;
                }
                return false;
            };
            const std::size_t lastWord = text.size() - 8;
            // Most texts take up to three words: these are looked at with no
            // branch on the length (whose outcome would vary from record to
            // record), some of them twice.
            const bool inFirst = foundInWord(0);
            const bool inSecond = foundInWord(std::min<std::size_t>(8, lastWord));
            const bool inThird = foundInWord(std::min<std::size_t>(16, lastWord));
            const bool found = inFirst || inSecond || inThird;
            if (found || lastWord <= 16) return found;
            for (std::size_t word = 24; word < lastWord; word += 8) {
                if (foundInWord(word)) return true;
            }
            return foundInWord(lastWord);
        }
    }
    for (std::size_t start = 0; start < starts; ++start) {
        if (matchesAt(start)) return true;
    }
    return false;
}

}  // namespace tunario
