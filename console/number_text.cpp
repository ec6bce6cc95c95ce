#include "console/number_text.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "console/failure.h"

namespace tunario {

namespace {

// Significant digits kept from a long mantissa. Correct rounding to a double
// never needs more than 768; the digits dropped after these are folded into
// one sticky digit, so a text of any length still rounds correctly.
constexpr std::size_t kKeptDigits = 800;

// An exponent beyond this is already far outside a double in either
// direction; longer exponent texts are read but no longer accumulated.
constexpr std::int64_t kExponentLimit = 1'000'000'000;

// The largest value that "&H" and "&O" texts can spell: a 32-bit pattern.
constexpr std::uint64_t kLargestPattern = 0xFFFFFFFFu;

// Two sets of skipped bytes that differ only by CR, as in the original's
// reader: its scan for where a number starts passes blanks, TABs and LFs,
// and its decimal reader then passes CRs as well. So "\r7" reads 7 but
// "\r&H1F" reads 0. They stay apart to keep the reader exact on every byte,
// although the hits file never hands it a CR (a CR ends the field).
bool IsSkippedInNumber(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool IsSkippedBeforeAmpersand(char c) { return c == ' ' || c == '\t' || c == '\n'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char UpperCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The digit's value in `radix` (8 or 16), or -1 when it is not one.
int RadixDigit(char c, unsigned radix) {
    if (c >= '0' && c <= '7') return c - '0';
    if (radix == 8) return -1;
    if (c == '8' || c == '9') return c - '0';
    const char upper = UpperCase(c);
    if (upper >= 'A' && upper <= 'F') return upper - 'A' + 10;
    return -1;
}

// "&H..." and "&O..." / "&...", `i` just after the "&". Up to FFFF the
// digits are a 16-bit two's-complement pattern, above it a 32-bit one.
double RadixValue(std::string_view text, std::size_t i) {
    unsigned radix = 8;
    if (i < text.size() && UpperCase(text[i]) == 'H') {
        radix = 16;
        ++i;
    } else if (i < text.size() && UpperCase(text[i]) == 'O') {
        ++i;
    }
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const int digit = RadixDigit(text[i], radix);
        if (digit < 0) break;
        value = value * radix + static_cast<unsigned>(digit);
        if (value > kLargestPattern) Fail(kOverflow);
    }
    if (value <= 0xFFFF) return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// A decimal number from `i` on, skipping blanks, TABs, LFs and CRs anywhere.
// The cleaned text "0.<significant digits>e<exponent>" is handed to
// from_chars, which rounds it correctly to the nearest double.
double DecimalValue(std::string_view text, std::size_t i) {
    const std::size_t n = text.size();
    auto skip = [&] {
        while (i < n && IsSkippedInNumber(text[i])) ++i;
    };

    skip();
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    char cleaned[kKeptDigits + 40] = {'0', '.'};
    std::size_t kept = 0;
    bool droppedNonZero = false;
    std::int64_t digitsBeforePoint = 0;
    std::int64_t leadingZeros = 0;
    bool sawPoint = false;
    for (;;) {
        skip();
        if (i >= n) break;
        const char c = text[i];
        if (c == '.') {
            if (sawPoint) break;
            sawPoint = true;
            ++i;
            continue;
        }
        if (!IsDigit(c)) break;
        ++i;
        if (!sawPoint) ++digitsBeforePoint;
        if (kept == 0 && c == '0') {
            ++leadingZeros;
        } else if (kept < kKeptDigits) {
            cleaned[2 + kept++] = c;
        } else if (c != '0') {
            droppedNonZero = true;
        }
    }

    std::int64_t exponent = 0;
    if (i < n && (UpperCase(text[i]) == 'E' || UpperCase(text[i]) == 'D')) {
        ++i;
        skip();
        bool exponentNegative = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            exponentNegative = text[i] == '-';
            ++i;
        }
        for (;;) {
            skip();
            if (i >= n || !IsDigit(text[i])) break;
            if (exponent < kExponentLimit) exponent = exponent * 10 + (text[i] - '0');
            ++i;
        }
        if (exponentNegative) exponent = -exponent;
    }

    if (kept == 0) return 0.0;  // no digit, or only zeros

    // The value is 0.<kept digits> times ten to this power.
    const std::int64_t scale = digitsBeforePoint - leadingZeros + exponent;
    char* end = cleaned + 2 + kept;
    if (droppedNonZero) *end++ = '1';
    *end++ = 'e';
    end = std::to_chars(end, cleaned + sizeof cleaned, scale).ptr;

    double value = 0.0;
    const auto result = std::from_chars(cleaned, end, value);
    if (result.ec == std::errc::result_out_of_range) {
        if (scale > 0) Fail(kOverflow);  // at least 1, so too large rather than too small
        value = 0.0;
    }
    return negative ? -value : value;
}

}  // namespace

double ParseNumber(std::string_view text) {
    // The common case, a short run of digits only, is exact without the
    // general conversion.
    if (!text.empty() && text.size() <= 15) {
        std::int64_t whole = 0;
        bool allDigits = true;
        for (char c : text) {
            if (!IsDigit(c)) {
                allDigits = false;
                break;
            }
            whole = whole * 10 + (c - '0');
        }
        if (allDigits) return static_cast<double>(whole);
    }

    std::size_t i = 0;
    while (i < text.size() && IsSkippedBeforeAmpersand(text[i])) ++i;
    if (i < text.size() && text[i] == '&') return RadixValue(text, i + 1);
    return DecimalValue(text, i);
}

std::string NumberText(std::int16_t value) {
    const int magnitude = value < 0 ? -static_cast<int>(value) : value;
    std::string text(1, value < 0 ? '-' : ' ');
    text += std::to_string(magnitude);
    return text;
}

void PrintNumber(TextConsole& console, std::int16_t value, bool newLine) {
    PrintText(console, NumberText(value) + ' ', newLine);
}

void PrintWithPicture(TextConsole& console, std::string_view picture, double value) {
    int positions = 0;
    bool grouping = false;
    for (char c : picture) {
        if (c == '#') {
            ++positions;
        } else if (c == ',') {
            ++positions;
            grouping = true;
        }
    }

    // Round the magnitude on its first decimal digit: 5 or more goes up. The
    // fraction of a magnitude is exact, so this is the digit's own test.
    const double magnitude = std::fabs(value);
    double whole = std::floor(magnitude);
    if (magnitude - whole >= 0.5) whole += 1.0;
    char digits[400];
    const char* digitsEnd = std::to_chars(digits, digits + sizeof digits, whole, std::chars_format::fixed, 0).ptr;
    const std::string_view digitText(digits, static_cast<std::size_t>(digitsEnd - digits));

    std::string body;
    if (value < 0) body += '-';
    for (std::size_t k = 0; k < digitText.size(); ++k) {
        const std::size_t remaining = digitText.size() - k;
        if (grouping && k > 0 && remaining % 3 == 0) body += ',';
        body += digitText[k];
    }

    if (static_cast<int>(body.size()) > positions) {
        PutChar(console, '%');
    } else {
        for (int k = static_cast<int>(body.size()); k < positions; ++k) PutChar(console, ' ');
    }
    for (char c : body) PutChar(console, static_cast<std::uint8_t>(c));
}

std::int16_t RoundToInteger(double value) {
    // Work on the magnitude, where subtracting the whole part is exact.
    const double magnitude = std::fabs(value);
    double whole = std::floor(magnitude);
    const double fraction = magnitude - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
    const double rounded = value < 0 ? -whole : whole;
    if (!(rounded >= -32768.0 && rounded <= 32767.0)) Fail(kOverflow);  // NaN fails too
    return static_cast<std::int16_t>(rounded);
}

double IntegerToReal(std::int16_t value) { return value; }

}  // namespace tunario
