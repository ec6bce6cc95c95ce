#include "search/plain_line.h"

#include <cstdint>
#include <optional>

#include "search/byte_scan.h"

namespace tunario {

namespace {

// A plain line has its CR among its first this many bytes; a longer line is
// left to the field-by-field reader.
constexpr std::size_t kLongestPlainLine = 128;

// Texts up to this length are stored with moves of a fixed size.
constexpr std::size_t kShortText = 64;

static_assert(kPlainLinePadding >= kLongestPlainLine + kShortText,
              "from any position the buffer holds the bytes looked at, and kShortText bytes from "
              "any field start among them");

// One bit per byte of 64 bytes of a line, bit i for byte i.
struct ChunkMasks {
    std::uint64_t commas = 0;
    std::uint64_t blanks = 0;
    std::uint64_t stops = 0;  // control bytes (CR, LF, TAB, NUL, 1Ah...) and quotes
};

ChunkMasks ScanChunk(const unsigned char* chunk) {
    ChunkMasks masks;
    for (int k = 0; k < 4; ++k) {
        const unsigned char* block = chunk + 16 * k;
        masks.commas |= std::uint64_t{MatchMask16<','>(block)} << (16 * k);
        masks.blanks |= std::uint64_t{MatchMask16<' '>(block)} << (16 * k);
        masks.stops |= std::uint64_t{ControlOrMatchMask16<'"'>(block)} << (16 * k);
    }
    return masks;
}

// Bits 0 to `bit` - 1.
std::uint64_t BitsBelow(int bit) { return (std::uint64_t{1} << bit) - 1; }

// Makes `text` the bytes of `from`, where at least kShortText bytes can be
// read from its start. Records come with texts of every length, and a copy
// whose steps depend on the length costs a mispredicted branch or two per
// field; here the steps are the same every time: kShortText bytes are copied
// (into the capacity the text keeps from record to record) and the text is
// cut to its length.
void StoreText(std::string& text, std::string_view from) {
    if (from.size() > kShortText) {
        text.assign(from);
        return;
    }
    text.clear();
    text.append(from.data(), kShortText);
    text.erase(from.size());
}

// The value of the `length` (1 to 4) digits at `text`, where four bytes can
// be read; false when they are not all digits. Weeks of one and of two
// digits alternate at random in a file, so a branch on the length would be
// mispredicted often: the four bytes are taken as one word instead, the
// field's digits moved to its top and '0's put in front of them.
bool ParseWeeks(const unsigned char* text, int length, int& value) {
    // The first digit in the lowest byte (one load on a little-endian machine).
    const std::uint32_t word = std::uint32_t{text[0]} | std::uint32_t{text[1]} << 8 |
                               std::uint32_t{text[2]} << 16 | std::uint32_t{text[3]} << 24;
    const int padding = 8 * (4 - length);  // bits in front of the digits
    const std::uint64_t digits = (std::uint64_t{word} << padding) | (std::uint64_t{0x30303030} >> (32 - padding));
    const auto four = static_cast<std::uint32_t>(digits);
    // A byte is a digit when its top half is 3 both as it stands and with 6
    // added (3Ah to 3Fh become 4xh). A carry out of a non-digit byte can
    // only spoil a result that is false already.
    const bool allDigits =
        (four & 0xF0F0F0F0u) == 0x30303030u && ((four + 0x06060606u) & 0xF0F0F0F0u) == 0x30303030u;
    // Pairs of digits, then the pair of pairs: 10 * d0 + d1 in byte 0 and
    // 10 * d2 + d3 in byte 2, then 100 * (d0d1) + (d2d3) in the top 16 bits.
    std::uint32_t number = four & 0x0F0F0F0Fu;
    number = (number * (10 * 256 + 1)) >> 8;
    number = ((number & 0x00FF00FFu) * (100 * 65536 + 1)) >> 16;
    value = static_cast<int>(number);
    return allDigits;
}

std::string_view Text(const unsigned char* from, const unsigned char* to) {
    return {reinterpret_cast<const char*>(from), static_cast<std::size_t>(to - from)};
}

}  // namespace

// The line is looked at as two 64-bit masks per kind of byte (bytes 0 to 63
// and 64 to 127), so that finding and checking the fields takes few branches.
std::optional<RecordView> FindPlainLine(HitsFile& file) {
    const unsigned char* const line = file.buffer.get() + file.position;
    const std::size_t available = file.filled - file.position;

    const ChunkMasks low = ScanChunk(line);
    ChunkMasks high;
    int lineLength;
    if (low.stops != 0) {
        lineLength = __builtin_ctzll(low.stops);
    } else {
        high = ScanChunk(line + 64);
        if (high.stops == 0) return std::nullopt;
        lineLength = 64 + __builtin_ctzll(high.stops);
    }
    // The CR LF must be bytes of the file, not what the buffer holds after them.
    if (static_cast<std::size_t>(lineLength) + 1 >= available) return std::nullopt;
    const unsigned char* const lineEnd = line + lineLength;
    if (*lineEnd != '\r' || lineEnd[1] != '\n') return std::nullopt;

    // The commas before the CR; the first byte of every field and the last
    // byte before every comma and before the CR must not be blanks.
    std::uint64_t commasLow = low.commas;
    std::uint64_t commasHigh = high.commas;
    std::uint64_t lineEndLow = 0;
    std::uint64_t lineEndHigh = 0;
    if (lineLength < 64) {
        commasLow &= BitsBelow(lineLength);
        lineEndLow = std::uint64_t{1} << lineLength;
    } else {
        commasHigh &= BitsBelow(lineLength - 64);
        lineEndHigh = std::uint64_t{1} << (lineLength - 64);
    }
    const std::uint64_t endsLow = commasLow | lineEndLow;
    const std::uint64_t endsHigh = commasHigh | lineEndHigh;
    const std::uint64_t firstLow = (commasLow << 1) | 1;
    const std::uint64_t firstHigh = (commasHigh << 1) | (commasLow >> 63);
    const std::uint64_t lastLow = (endsLow >> 1) | (endsHigh << 63);
    const std::uint64_t lastHigh = endsHigh >> 1;
    if (((firstLow | lastLow) & low.blanks) != 0 || ((firstHigh | lastHigh) & high.blanks) != 0) {
        return std::nullopt;
    }

    // Where each field ends: five commas, then the CR.
    const unsigned char* ends[6];
    bool fiveCommas = true;
    for (int i = 0; i < 5; ++i) {
        const bool inLow = commasLow != 0;
        const std::uint64_t word = inLow ? commasLow : commasHigh;
        fiveCommas &= word != 0;
        ends[i] = line + (inLow ? 0 : 64) + __builtin_ctzll(word | (std::uint64_t{1} << 63));
        if (inLow) {
            commasLow &= commasLow - 1;
        } else {
            commasHigh &= commasHigh - 1;
        }
    }
    if (!fiveCommas || (commasLow | commasHigh) != 0) return std::nullopt;
    ends[5] = lineEnd;

    // Weeks: one to four digits.
    const unsigned char* const weeksText = ends[0] + 1;
    const std::ptrdiff_t weeksLength = ends[1] - weeksText;
    if (weeksLength < 1 || weeksLength > 4) return std::nullopt;
    int weeks;
    if (!ParseWeeks(weeksText, static_cast<int>(weeksLength), weeks)) return std::nullopt;

    file.position = static_cast<std::size_t>(lineEnd + 2 - file.buffer.get());
    return RecordView{Text(line, ends[0]),          static_cast<std::int16_t>(weeks),
                      Text(ends[1] + 1, ends[2]), Text(ends[2] + 1, ends[3]),
                      Text(ends[3] + 1, ends[4]), Text(ends[4] + 1, ends[5])};
}

// The texts of a plain line lie in the buffer, where kShortText bytes can be
// read from the start of each.
void StorePlainLine(const RecordView& view, HitRecord& record) {
    record.weeks = view.weeks;
    StoreText(record.date, view.date);
    StoreText(record.title, view.title);
    StoreText(record.artist, view.artist);
    StoreText(record.kind, view.kind);
    StoreText(record.extra, view.extra);
}

bool ReadPlainLine(HitsFile& file, HitRecord& record) {
    const std::optional<RecordView> view = FindPlainLine(file);
    if (!view) return false;
    StorePlainLine(*view, record);
    return true;
}

}  // namespace tunario
