#include "reader/field_reader.h"

#include <algorithm>
#include <cstdint>

#include "console/failure.h"
#include "console/number_text.h"
#include "reader/byte_fetch.h"
#include "reader/byte_scan.h"
#include "reader/text_edges.h"

namespace tunario {

namespace {

// How the collection of a field's bytes stopped.
enum class Stop { Comma, CarriageReturn, Blank, End };

// Adds [from, to), bytes of the buffer, to a field's collected text.
// Rule "Field limit" (ARCHITECTURE.md): a text that would grow past the
// limit fails with the reading stopped at the first byte that does not fit,
// wherever the buffer happens to end.
inline void Collect(HitsFile& file, std::string& text, const unsigned char* from, const unsigned char* to) {
    const auto count = static_cast<std::size_t>(to - from);
    if (count == 0) return;
    if (text.size() + count > kLongestFieldText) {
        file.position = static_cast<std::size_t>(from + (kLongestFieldText - text.size()) - file.buffer.get());
        Fail(kOutOfStringSpace);
    }
    text.append(reinterpret_cast<const char*>(from), count);
}

// Skips the blanks in front of a field; its first byte. Running into the end
// here means the file ended in the middle of a record.
int FirstByte(HitsFile& file) {
    int byte;
    do {
        byte = Fetch(file);
    } while (byte == ' ');
    if (byte == kEnd) Fail(kInputPastEndOfFile);
    return byte;
}

// After a CR that ended a field: an LF directly after it belongs to it
// (rule "Field ends").
void FinishLine(HitsFile& file) {
    const int byte = Fetch(file);
    if (byte != '\n' && byte != kEnd) StepBack(file);
}

// After a closing quote, a blank that ended a number, or the end of the data:
// blanks are skipped, then a comma or a line end closes the field; any other
// byte starts the next field (rule "Quotes", and for a number rule "Weeks").
void FinishAfterValue(HitsFile& file) {
    int byte;
    do {
        byte = Fetch(file);
    } while (byte == ' ');
    if (byte == ',' || byte == kEnd) return;
    if (byte == '\r') {
        FinishLine(file);
        return;
    }
    StepBack(file);
}

// After a dropped NUL: the rest of its run in the buffer is dropped at once,
// so that a file of NULs (a sparse file) is passed over at memory speed
// rather than one stop per byte.
inline void SkipNulRun(HitsFile& file) {
    const unsigned char* const buffer = file.buffer.get();
    file.position = static_cast<std::size_t>(SkipNuls(buffer + file.position, buffer + file.filled) - buffer);
}

// The bytes between the quotes of a quoted field (the opening quote already
// fetched), NULs dropped (rule "Dropped bytes"). The end of the data, a 1Ah
// among them (rule "1Ah"), also ends the collection.
void CollectQuoted(HitsFile& file, std::string& text) {
    for (;;) {
        if (file.position == file.filled && !Refill(file)) return;
        const unsigned char* from = file.buffer.get() + file.position;
        const unsigned char* to = file.buffer.get() + file.filled;
        const unsigned char* stop = FindFirstOf<'"', '\0', kEndOfData>(from, to);
        Collect(file, text, from, stop);
        file.position = static_cast<std::size_t>(stop - file.buffer.get());
        if (stop == to) continue;
        if (*stop == kEndOfData) {
            SeeEnd(file);
            return;
        }
        ++file.position;
        if (*stop == '"') return;
        SkipNulRun(file);
    }
}

// The bytes of an unquoted field up to its terminator: comma or CR
// (rule "Field ends"), and for a number also the blank (rule "Weeks"). NULs
// are dropped; an LF is dropped from a text and kept in a number
// (rule "Dropped bytes"), and a CR directly after LFs is dropped and ends
// nothing (rule "CR after a dropped LF"). A 1Ah ends the data (rule "1Ah").
template <bool kNumber>
Stop CollectUnquoted(HitsFile& file, std::string& text) {
    bool afterLineFeed = false;
    for (;;) {
        if (file.position == file.filled && !Refill(file)) return Stop::End;
        const unsigned char* from = file.buffer.get() + file.position;
        const unsigned char* to = file.buffer.get() + file.filled;
        const unsigned char* stop;
        if constexpr (kNumber) {
            stop = FindFirstOf<',', '\r', '\n', ' ', '\0', kEndOfData>(from, to);
        } else {
            stop = FindFirstOf<',', '\r', '\n', '\0', kEndOfData>(from, to);
        }
        if (stop != from) {
            Collect(file, text, from, stop);
            afterLineFeed = false;
        }
        file.position = static_cast<std::size_t>(stop - file.buffer.get());
        if (stop == to) continue;
        if (*stop == kEndOfData) {
            SeeEnd(file);
            return Stop::End;
        }
        ++file.position;
        switch (*stop) {
        case ',':
            return Stop::Comma;
        case ' ':
            return Stop::Blank;
        case '\r':
            if (!afterLineFeed) return Stop::CarriageReturn;
            afterLineFeed = false;
            break;
        case '\n':
            if (kNumber) Collect(file, text, stop, stop + 1);
            afterLineFeed = true;
            break;
        default:  // NUL
            afterLineFeed = false;
            SkipNulRun(file);
            break;
        }
    }
}

// The value of an unquoted text field from its collected bytes (its NULs and
// LFs already dropped): rule "A text's value" in ARCHITECTURE.md. The edges go
// as the record scan drops them (text_edges.h). A quote after the leading
// blanks and TABs gives the bytes up to the next quote, or to the end, blanks
// and all; it can only follow TABs or dropped bytes here (a quote first after
// blanks opens a quoted field), and the scan leaves such a text to this reader.
void TrimText(std::string& text) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* from = PastLeadingBlanks(begin);
    const char* to;
    if (from != end && *from == '"') {
        ++from;
        to = std::find(from, end, '"');
    } else {
        to = BeforeTrailingBlanks(from, end);
    }
    text.erase(static_cast<std::size_t>(to - begin));
    text.erase(0, static_cast<std::size_t>(from - begin));
}

void ReadTextField(HitsFile& file, std::string& text) {
    text.clear();
    // Rule "Quotes": a quote opens a text only as its first byte after blanks.
    if (FirstByte(file) == '"') {
        CollectQuoted(file, text);
        FinishAfterValue(file);
        return;
    }
    StepBack(file);
    // A text stops at a comma, a CR or the end, never at a blank.
    if (CollectUnquoted<false>(file, text) == Stop::CarriageReturn) FinishLine(file);
    TrimText(text);
}

// Rule "Weeks": the number runs from the first byte after the blanks to a
// comma, CR or blank, and only blanks may follow a blank; `ParseNumber`
// converts its text, passing over TABs and LFs and stopping at a quote
// (`"12"` reads 0); five digits may overflow.
std::int16_t ReadNumberField(HitsFile& file) {
    FirstByte(file);
    StepBack(file);
    file.numberText.clear();
    switch (CollectUnquoted<true>(file, file.numberText)) {
    case Stop::CarriageReturn:
        FinishLine(file);
        break;
    case Stop::Blank:
    case Stop::End:
        FinishAfterValue(file);
        break;
    case Stop::Comma:
        break;
    }
    return RoundToInteger(ParseNumber(file.numberText));
}

}  // namespace

void ReadFields(HitsFile& file, HitRecord& record) {
    ReadTextField(file, record.date);
    record.weeks = ReadNumberField(file);
    ReadTextField(file, record.title);
    ReadTextField(file, record.artist);
    ReadTextField(file, record.kind);
    ReadTextField(file, record.extra);
}

void ReadField(HitsFile& file, HitRecord& record, RecordField field) {
    switch (field) {
    case RecordField::Date:
        return ReadTextField(file, record.date);
    case RecordField::Weeks:
        record.weeks = ReadNumberField(file);
        return;
    case RecordField::Title:
        return ReadTextField(file, record.title);
    case RecordField::Artist:
        return ReadTextField(file, record.artist);
    case RecordField::Kind:
        return ReadTextField(file, record.kind);
    case RecordField::Extra:
        return ReadTextField(file, record.extra);
    }
}

}  // namespace tunario
