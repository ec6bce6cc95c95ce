// The hits file's records read in one pass: six fields at a time from the
// scan index, their values cut straight out of the buffer. Gives exactly the
// record that the field-by-field reader gives, or nothing. The common case
// is inline, so that a record the caller's test turns down never has its
// view put in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "reader/hit_record.h"
#include "reader/hits_file.h"
#include "reader/scan_index.h"
#include "reader/text_edges.h"

namespace tunario {

// Makes sure that the scan index holds the next record's six fields,
// starting it afresh where the reading no longer follows it; false when it
// cannot (the buffer's data end first, or the record is longer than the
// scan takes).
bool ReadyScanIndex(HitsFile& file);

// `ScanRecord` for a record with fields marked for a closer look.
std::optional<RecordView> ScanMarkedRecord(HitsFile& file);

// Makes `text` the bytes of `from`, a text that `ScanRecord` has shown.
void StoreScannedText(std::string& text, std::string_view from);

// The value of the weeks field [from, to), `to` its separator, where it is not
// one to four digits alone: blanks, TABs and digits as the grammar reads them,
// or digits between quotes (0); false for any other shape.
bool WeeksValue(const unsigned char* from, const unsigned char* to, int& value);

inline std::string_view ScannedText(const unsigned char* from, const unsigned char* to) {
    return {reinterpret_cast<const char*>(from), static_cast<std::size_t>(to - from)};
}

// The value of a text field [start, end) of the buffer that the scan index did
// not mark, `end` its separator (rule "A text's value" in ARCHITECTURE.md): its
// edges trimmed (text_edges.h), and a quote that then opens it dropped with the
// last byte, its closing quote. (In an unmarked field a quote can only stand
// first after blanks, and a quoted text has only blanks after it.) The loops
// run the same number of times in most records of a file.
inline std::string_view TidyText(const unsigned char* buffer, std::size_t start, std::size_t end) {
    const unsigned char* const from = PastLeadingBlanks(buffer + start);
    const unsigned char* const to = BeforeTrailingBlanks(from, buffer + end);
    // An empty value reads the separator here, which is no quote.
    if (*from == '"') return ScannedText(from + 1, to - 1);
    return ScannedText(from, to);
}

// The record just shown is taken: the reading goes on at `next`.
inline void TakeScannedRecord(HitsFile& file, std::size_t next) {
    file.position = next;
    file.scanIndex.from = next;
    file.scanIndex.next += 6;
}

// Reads the next record in one scan and hands it to `use`, returning what
// `use` returns; the view it is given shows the record until the next read,
// in place in the buffer or, for texts that held NULs or LFs that the
// grammar drops, in the file's clean texts. That is done when the record's
// six fields and the byte after them lie in the buffer, within a few KiB,
// and each field has a simple shape: a text field is blanks and then either
// a quoted text followed by blanks only, or a text whose quotes (ordinary
// bytes there) hide no comma or CR and do not follow its leading blanks and
// TABs; the weeks field is up to four digits, with blanks and TABs around
// them as the grammar allows, or digits between quotes; no 1Ah; and no CR
// right after an LF that a field drops. Fields end at commas and CRs (with
// the LF after a CR) outside quotes, on one line or several (scan_index.h).
// Gives nothing, having consumed nothing, for any other record, which the
// field-by-field reader then takes.
template <typename Use>
[[gnu::always_inline]] inline std::optional<bool> ScanRecord(HitsFile& file, Use use) {
    ScanIndex& index = file.scanIndex;
    if ((index.from != file.position || index.count - index.next < 6) && !ReadyScanIndex(file)) return std::nullopt;
    const unsigned char* const buffer = file.buffer.get();
    const std::uint32_t* const ends = index.ends + index.next;
    const std::size_t last = ends[5];
    // Past the end of the data in the buffer (where the end flag set it),
    // and after a CR that ends it (whether an LF comes is not known yet),
    // nothing is taken.
    if (last + 1 >= file.filled && (last >= file.filled || buffer[last] == '\r')) return std::nullopt;
    const std::size_t next = AfterSeparator(buffer, last);
    // Rule "Field limit" (ARCHITECTURE.md): no field of a record this short
    // reaches the limit; the field-by-field reader takes a longer one.
    if (next - file.position > kLongestScannedRecord) return std::nullopt;
    if (index.marked[index.markedNext] <= last) {
        const std::optional<RecordView> marked = ScanMarkedRecord(file);
        if (!marked) return std::nullopt;
        return use(*marked);
    }

    // No field marked: an LF right after a separator belongs to a CR (any
    // other would be marked).
    const auto after = [&](std::size_t end) { return end + 1 + (buffer[end + 1] == '\n'); };
    const std::size_t weeksStart = after(ends[0]);
    const std::size_t weeksLength = ends[1] - weeksStart;
    // Rule "Weeks". They are nearly always one or two digits: worked out in a
    // few steps, without a branch on which. The subtractions wrap around: a
    // byte below '0' gives a digit value far above 9, and a length of 0 one far
    // above 2, so one comparison each sends every other shape to `WeeksValue`.
    const unsigned first = buffer[weeksStart] - unsigned{'0'};
    const unsigned second = buffer[weeksStart + 1] - unsigned{'0'};
    const bool two = weeksLength == 2;
    int weeks = static_cast<int>(two ? first * 10 + second : first);
    if (weeksLength - 1 >= 2 || first > 9 || (two && second > 9)) {
        if (!WeeksValue(buffer + weeksStart, buffer + ends[1], weeks)) return std::nullopt;
    }
    const std::size_t starts[5] = {file.position, after(ends[1]), after(ends[2]), after(ends[3]), after(ends[4])};
    const std::size_t stops[5] = {ends[0], ends[2], ends[3], ends[4], ends[5]};
    TakeScannedRecord(file, next);
    // Rule "A text's value". Most files have no blank or TAB to drop around
    // their values: then each value is the field, or the bytes between its
    // quotes.
    const bool trimmed = index.trims[index.trimsNext] <= last;
    if (trimmed) {
        while (index.trims[index.trimsNext] <= last) ++index.trimsNext;
    }
    const auto text = [&](int i) {
        if (trimmed) return TidyText(buffer, starts[i], stops[i]);
        const std::size_t quoted = buffer[starts[i]] == '"';
        return ScannedText(buffer + starts[i] + quoted, buffer + stops[i] - quoted);
    };
    return use(RecordView{text(0), static_cast<std::int16_t>(weeks), text(1), text(2), text(3), text(4)});
}

// Stores a record that `ScanRecord` has just shown. (Inline, so that a
// record that is not wanted never has its view put in memory.)
inline void StoreScannedRecord(const RecordView& view, HitRecord& record) {
    record.weeks = view.weeks;
    StoreScannedText(record.date, view.date);
    StoreScannedText(record.title, view.title);
    StoreScannedText(record.artist, view.artist);
    StoreScannedText(record.kind, view.kind);
    StoreScannedText(record.extra, view.extra);
}

}  // namespace tunario
