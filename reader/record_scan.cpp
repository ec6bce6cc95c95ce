#include "reader/record_scan.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "reader/byte_scan.h"
#include "reader/scan_index.h"
#include "reader/text_edges.h"

namespace tunario {

namespace {

// Blocks indexed first after the index starts afresh.
constexpr std::size_t kBlocksOfAFreshIndex = 2;

// Texts up to this length are stored with moves of a fixed size.
constexpr std::size_t kShortText = 64;

static_assert(kHitsBufferPadding >= kShortText, "kShortText bytes of a text can be read from any byte of the data");

// The value of the `length` (1 to 4) digits at `text`, where four bytes can be
// read; false when they are not all digits (rule "Weeks"). Weeks of one and of
// two digits alternate at random in a file, so a branch on the length would be
// mispredicted often: the four bytes are taken as one word instead, the field's
// digits moved to its top and '0's put in front of them.
bool ParseWeekDigits(const unsigned char* text, int length, int& value) {
    // The first digit in the lowest byte (one load on a little-endian machine).
    const std::uint32_t word = std::uint32_t{text[0]} | std::uint32_t{text[1]} << 8 | std::uint32_t{text[2]} << 16 |
                               std::uint32_t{text[3]} << 24;
    const int padding = 8 * (4 - length);  // bits in front of the digits
    const std::uint64_t digits = (std::uint64_t{word} << padding) | (std::uint64_t{0x30303030} >> (32 - padding));
    const auto four = static_cast<std::uint32_t>(digits);
    // A byte is a digit when its top half is 3 both as it stands and with 6
    // added (3Ah to 3Fh become 4xh). A carry out of a non-digit byte can
    // only spoil a result that is false already.
    const bool allDigits = (four & 0xF0F0F0F0u) == 0x30303030u && ((four + 0x06060606u) & 0xF0F0F0F0u) == 0x30303030u;
    // Pairs of digits, then the pair of pairs: 10 * d0 + d1 in byte 0 and
    // 10 * d2 + d3 in byte 2, then 100 * (d0d1) + (d2d3) in the top 16 bits.
    std::uint32_t number = four & 0x0F0F0F0Fu;
    number = (number * (10 * 256 + 1)) >> 8;
    number = ((number & 0x00FF00FFu) * (100 * 65536 + 1)) >> 16;
    value = static_cast<int>(number);
    return allDigits;
}

// Bits `from` to `to` - 1 of a word, `from` <= `to` <= 64.
std::uint64_t BitsBetween(std::size_t from, std::size_t to) {
    const std::uint64_t below = to == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << to) - 1;
    return below & ~((std::uint64_t{1} << from) - 1);
}

// Masks of the bytes of a field of up to 64 bytes that the closer look
// needs, sixteen bytes at a time as far as the field goes.
struct FieldMasks {
    std::uint64_t quotes = 0;
    std::uint64_t blanks = 0;
    std::uint64_t breaks = 0;    // commas and CRs
    std::uint64_t controls = 0;  // bytes below 20h
    std::uint64_t dropped = 0;   // NULs and LFs, found only where there are controls
    std::uint64_t ends = 0;      // 1Ah, likewise
};

FieldMasks MaskField(const unsigned char* field, std::size_t length) {
    FieldMasks masks;
    for (std::size_t at = 0; at < length; at += 16) {
        masks.quotes |= std::uint64_t{MatchMask16<'"'>(field + at)} << at;
        masks.blanks |= std::uint64_t{MatchMask16<' '>(field + at)} << at;
        masks.breaks |= std::uint64_t{MatchMask16<',', '\r'>(field + at)} << at;
        masks.controls |= std::uint64_t{ControlMask16(field + at)} << at;
    }
    const std::uint64_t inField = BitsBetween(0, length);
    masks.quotes &= inField;
    masks.blanks &= inField;
    masks.breaks &= inField;
    masks.controls &= inField;
    if (masks.controls != 0) {
        for (std::size_t at = 0; at < length; at += 16) {
            masks.dropped |= std::uint64_t{MatchMask16<'\0', '\n'>(field + at)} << at;
            masks.ends |= std::uint64_t{MatchMask16<kEndOfData>(field + at)} << at;
        }
        masks.dropped &= inField;
        masks.ends &= inField;
    }
    return masks;
}

// The value of the bytes [from, to) with the NULs, and for an unquoted text the
// LFs, taken out (rule "Dropped bytes"), in `store`, with kShortText bytes to
// spare after it; for an unquoted text the blanks and TABs that then lead are
// dropped too (rule "A text's value", text_edges.h; the caller ends the bytes
// at one kept that is no blank, so no blank trails). False for an unquoted text
// that then starts with a quote, which the field-by-field reader reads up to
// the next quote.
bool CleanText(const unsigned char* from, const unsigned char* to, bool quoted, std::string& store,
               std::string_view& value) {
    // Every byte is written and the end moves on only past those kept: no
    // branch per byte. The store only grows, so it is sized once or twice.
    const std::size_t room = static_cast<std::size_t>(to - from) + kShortText;
    if (store.size() < room) store.resize(room);
    const char* const start = store.data();
    char* end = store.data();
    for (const unsigned char* byte = from; byte != to; ++byte) {
        *end = static_cast<char>(*byte);
        end += *byte != '\0' && (quoted || *byte != '\n');
    }
    *end = '\0';  // ends the leading blanks and TABs, and is no quote
    const char* const first = quoted ? start : PastLeadingBlanks(start);
    if (*first == '"') return false;  // (a quoted text holds no quote)
    value = {first, static_cast<std::size_t>(end - first)};
    return true;
}

// The value of a text field [from, to), at most 64 bytes long, of a record
// in the scan index that was marked for a closer look, `to` its separator,
// worked out as the field-by-field reader would; false where the field's
// shape is not what the index took it for, or the grammar's exceptions come
// in. A value that is not a part of the buffer as it stands (NULs dropped,
// or LFs outside quotes) is put together in `store`. The field holds the
// byte that marked it, a NUL, a 1Ah, an LF or a quote: it is neither empty
// nor all blanks.
bool MarkedTextValue(const unsigned char* from, const unsigned char* to, std::string& store, std::string_view& value) {
    const std::size_t length = static_cast<std::size_t>(to - from);
    // Rule "CR after a dropped LF" (ARCHITECTURE.md): it ends nothing.
    if (*to == '\r' && to[-1] == '\n') return false;
    const FieldMasks masks = MaskField(from, length);
    const std::uint64_t filled = BitsBetween(0, length) & ~masks.blanks;
    const auto first = static_cast<std::size_t>(std::countr_zero(filled));
    // Rule "1Ah": it ends the data. (Rule "Dropped bytes": NULs and LFs are
    // dropped, below.)
    if (masks.ends != 0) return false;
    // Rule "Quotes".
    if ((masks.quotes >> first) & 1) {
        // Quoted: the closing quote is the next quote, which the index put
        // before the separator; after it, blanks only (the index took it so,
        // or the separator would be elsewhere). Such a field holds no LF
        // outside its quotes and no misplaced quote: it was marked for a NUL
        // between them.
        const auto closer = static_cast<std::size_t>(std::countr_zero(masks.quotes & ~BitsBetween(0, first + 1)));
        if ((filled & ~BitsBetween(0, closer + 1)) != 0) return false;
        return CleanText(from + first + 1, from + closer, true, store, value);
    }
    // Unquoted: its quotes are ordinary bytes, but the index took them for
    // quotes, so no comma or CR may stand between them; and a quote right
    // after the leading blanks and TABs gives the bytes up to the next quote
    // (rule "A text's value"), which the field-by-field reader works out.
    if (masks.quotes != 0 && masks.breaks != 0) return false;
    const auto start = static_cast<std::size_t>(PastLeadingBlanks(from + first) - from);
    if (from[start] == '"') return false;
    // NULs and LFs after the last byte kept (padding, say) go with the
    // trailing blanks; only those before it need the value put together.
    const std::uint64_t kept = filled & ~masks.dropped;
    const std::size_t end = kept == 0 ? start : std::max<std::size_t>(start, 64 - std::countl_zero(kept));
    if ((masks.dropped & BitsBetween(start, end)) != 0) return CleanText(from + start, from + end, false, store, value);
    value = ScannedText(from + start, from + end);
    return true;
}

// The value of weeks [from, to) that start with a quote (rule "Weeks"), as
// files with every field quoted have them: a number field takes a quote as an
// ordinary byte, and a text that starts with one reads as 0. True for digits
// alone between the quotes and blanks alone after them; any other byte might
// end the number elsewhere than the field, and the field-by-field reader takes
// it.
bool QuotedWeeks(const unsigned char* from, const unsigned char* to, int& value) {
    // The separator at `to` is neither a digit nor a quote.
    ++from;
    while (*from >= '0' && *from <= '9') ++from;
    if (*from != '"') return false;
    ++from;
    while (from != to && *from == ' ') ++from;
    value = 0;
    return from == to;
}

}  // namespace

// Rule "Weeks" (ARCHITECTURE.md): the number ends at the first blank, after
// which only blanks may stand; the number conversion passes over the TABs.
// NULs and LFs, which the number would drop or keep (rule "Dropped bytes"),
// and a 1Ah (rule "1Ah"), are declined.
bool WeeksValue(const unsigned char* from, const unsigned char* to, int& value) {
    const std::ptrdiff_t length = to - from;
    if (length >= 1 && length <= 4 && ParseWeekDigits(from, static_cast<int>(length), value)) return true;
    while (from != to && *from == ' ') ++from;
    if (from != to && *from == '"') return QuotedWeeks(from, to, value);
    while (from != to && *from == '\t') ++from;
    const unsigned char* const digits = from;
    value = 0;
    while (from != to && from - digits <= 4 && *from >= '0' && *from <= '9') value = value * 10 + (*from++ - '0');
    if (from - digits > 4) return false;
    while (from != to && *from == '\t') ++from;
    while (from != to && *from == ' ') ++from;
    return from == to;
}

bool ReadyScanIndex(HitsFile& file) {
    ScanIndex& index = file.scanIndex;
    if (index.from != file.position) RestartScanIndex(file);
    while (index.count - index.next < 6) {
        // Rule "Field limit": the scan takes no longer record.
        if (index.stopped || index.scanned - index.from > kLongestScannedRecord) return false;
        // A fresh index takes a couple of blocks first, enough for most
        // records: in a file whose records keep going to the field-by-field
        // reader, the index starts afresh at each of them.
        ExtendScanIndex(file, index.scanned == index.from ? kBlocksOfAFreshIndex : ScanIndex::kBlocksAtOnce);
    }
    return true;
}

std::optional<RecordView> ScanMarkedRecord(HitsFile& file) {
    ScanIndex& index = file.scanIndex;
    const unsigned char* const buffer = file.buffer.get();
    const std::uint32_t* const ends = index.ends + index.next;
    RecordView view;
    int weeks;
    const std::size_t weeksStart = AfterSeparator(buffer, ends[0]);
    if (!WeeksValue(buffer + weeksStart, buffer + ends[1], weeks)) return std::nullopt;
    view.weeks = static_cast<std::int16_t>(weeks);
    // The marked fields are looked at closely, the others cut out as they stand.
    std::string_view* const texts[] = {&view.date, &view.title, &view.artist, &view.kind, &view.extra};
    const std::size_t starts[] = {file.position, AfterSeparator(buffer, ends[1]), AfterSeparator(buffer, ends[2]),
                                  AfterSeparator(buffer, ends[3]), AfterSeparator(buffer, ends[4])};
    const std::size_t stops[] = {ends[0], ends[2], ends[3], ends[4], ends[5]};
    const std::uint32_t* mark = index.marked + index.markedNext;
    for (int i = 0; i < 5; ++i) {
        while (*mark < stops[i]) ++mark;
        const unsigned char* const from = buffer + starts[i];
        const unsigned char* const to = buffer + stops[i];
        if (*mark != stops[i]) {
            *texts[i] = TidyText(buffer, starts[i], stops[i]);
        } else if (to - from > 64 || !MarkedTextValue(from, to, file.cleanTexts[i], *texts[i])) {
            return std::nullopt;
        }
    }
    index.markedNext = static_cast<unsigned>(mark - index.marked);
    while (index.trims[index.trimsNext] <= ends[5]) ++index.trimsNext;
    TakeScannedRecord(file, AfterSeparator(buffer, ends[5]));
    return view;
}

// The texts of a scanned record lie in the buffer or in the clean texts,
// where kShortText bytes can be read from the start of each. Records come
// with texts of every length, and a copy whose steps depend on the length
// costs a mispredicted branch or two per field; here the steps are the same
// every time: kShortText bytes are copied (into the capacity the text keeps
// from record to record) and the text is cut to its length.
void StoreScannedText(std::string& text, std::string_view from) {
    if (from.size() > kShortText) {
        text.assign(from);
        return;
    }
    text.clear();
    text.append(from.data(), kShortText);
    text.erase(from.size());
}

}  // namespace tunario
