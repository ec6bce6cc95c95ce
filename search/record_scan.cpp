#include "search/record_scan.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "search/byte_scan.h"
#include "search/scan_index.h"

namespace tunario {

namespace {

// A record longer than this is left to the field-by-field reader, so that a
// scan that comes to nothing never costs more than a few dozen blocks.
constexpr std::size_t kLongestScannedRecord = 4096;

// Texts up to this length are stored with moves of a fixed size.
constexpr std::size_t kShortText = 64;

static_assert(kHitsBufferPadding >= kShortText, "kShortText bytes of a text can be read from any byte of the data");

// Where the field after the separator at `end` starts: after it and, for a
// CR, the LF after it.
std::size_t After(const unsigned char* buffer, std::size_t end) {
    return end + 1 + (buffer[end] == '\r' && buffer[end + 1] == '\n');
}

// The value of the weeks field [from, to), `to` its separator: up to four
// digits, after the blanks that the field reader skips and TABs, before
// TABs and blanks (the number ends at the first blank; after it only blanks
// may stand). The number conversion passes over the TABs. False for any
// other shape.
bool WeeksValue(const unsigned char* from, const unsigned char* to, int& value) {
    const std::ptrdiff_t length = to - from;
    if (length >= 1 && length <= 4 && ParseWeekDigits(from, static_cast<int>(length), value)) return true;
    while (from != to && *from == ' ') ++from;
    while (from != to && *from == '\t') ++from;
    const unsigned char* const digits = from;
    value = 0;
    while (from != to && from - digits <= 4 && *from >= '0' && *from <= '9') value = value * 10 + (*from++ - '0');
    if (from - digits > 4) return false;
    while (from != to && *from == '\t') ++from;
    while (from != to && *from == ' ') ++from;
    return from == to;
}

// The value of a text field [from, to) of a record in the scan index that
// was marked for a closer look, `to` its separator, worked out byte by byte
// as the field-by-field reader would; false where the field's shape is not
// what the index took it for, or the grammar's exceptions come in. Values
// that are not a part of the buffer as it stands (NULs dropped, or LFs
// outside quotes) are put together in `store`, with kShortText bytes to
// spare after them.
bool MarkedTextValue(const unsigned char* from, const unsigned char* to, std::string& store, std::string_view& value) {
    // A CR right after a dropped LF ends no field.
    if (*to == '\r' && to > from && to[-1] == '\n') return false;
    const unsigned char* start = from;
    while (*start == ' ') ++start;
    const unsigned char* end = to;
    if (*start == '"') {
        // Quoted: the closing quote is the next quote; after it, blanks
        // only. (The index took it so, or the separator would be elsewhere.)
        const unsigned char* const closer = FindFirstOf<'"'>(start + 1, to);
        if (closer == to) return false;
        for (const unsigned char* byte = closer + 1; byte != to; ++byte) {
            if (*byte != ' ') return false;
        }
        ++start;
        end = closer;
        if (FindFirstOf<'\0'>(start, end) == end) {
            value = ScannedText(start, end);
            return true;
        }
        store.clear();
        for (const unsigned char* byte = start; byte != end; ++byte) {
            if (*byte != '\0') store += static_cast<char>(*byte);
        }
    } else {
        // Unquoted: its quotes are ordinary bytes, but the index took
        // them for quotes, so no comma or CR may stand between them; and a
        // quote right after the leading blanks and TABs is the grammar's
        // exception of a quoted part.
        if (FindFirstOf<'"'>(start, to) != to && FindFirstOf<',', '\r'>(start, to) != to) return false;
        while (*start == ' ' || *start == '\t') ++start;
        if (*start == '"') return false;
        while (end > start && end[-1] == ' ') --end;
        if (FindFirstOf<'\0', '\n'>(start, end) == end) {
            value = ScannedText(start, end);
            return true;
        }
        // NULs and LFs are dropped first; the blanks and TABs that then
        // lead or the blanks that trail are dropped too.
        store.clear();
        for (const unsigned char* byte = start; byte != end; ++byte) {
            if (*byte != '\0' && *byte != '\n') store += static_cast<char>(*byte);
        }
        const std::size_t first = store.find_first_not_of(" \t");
        const std::size_t last = store.find_last_not_of(' ');
        if (first == std::string::npos) {
            store.clear();
        } else {
            store.erase(last + 1);
            store.erase(0, first);
            if (store[0] == '"') return false;
        }
    }
    const std::size_t length = store.size();
    store.append(kShortText, '\0');
    value = {store.data(), length};
    return true;
}

}  // namespace

bool ReadyScanIndex(HitsFile& file) {
    ScanIndex& index = file.scanIndex;
    if (index.from != file.position) RestartScanIndex(file);
    while (index.count - index.next < 6) {
        if (index.stopped || index.scanned - index.from > kLongestScannedRecord) return false;
        ExtendScanIndex(file);
    }
    return true;
}

std::optional<RecordView> ScanMarkedRecord(HitsFile& file) {
    ScanIndex& index = file.scanIndex;
    const unsigned char* const buffer = file.buffer.get();
    const std::uint32_t* const ends = index.ends + index.next;
    const std::size_t last = ends[5];
    if (std::memchr(buffer + file.position, kEndOfData, last + 1 - file.position) != nullptr) return std::nullopt;
    RecordView view;
    int weeks;
    const std::size_t weeksStart = After(buffer, ends[0]);
    if (std::memchr(buffer + weeksStart, '"', ends[1] - weeksStart) != nullptr ||
        (buffer[ends[1]] == '\r' && ends[1] > weeksStart && buffer[ends[1] - 1] == '\n') ||
        !WeeksValue(buffer + weeksStart, buffer + ends[1], weeks)) {
        return std::nullopt;
    }
    view.weeks = static_cast<std::int16_t>(weeks);
    std::string_view* const texts[] = {&view.date, &view.title, &view.artist, &view.kind, &view.extra};
    const std::size_t starts[] = {file.position, After(buffer, ends[1]), After(buffer, ends[2]),
                                  After(buffer, ends[3]), After(buffer, ends[4])};
    const std::size_t stops[] = {ends[0], ends[2], ends[3], ends[4], ends[5]};
    for (int i = 0; i < 5; ++i) {
        if (!MarkedTextValue(buffer + starts[i], buffer + stops[i], file.cleanTexts[i], *texts[i])) {
            return std::nullopt;
        }
    }
    while (index.marked[index.markedNext] <= last) ++index.markedNext;
    TakeScannedRecord(file, After(buffer, last));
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
