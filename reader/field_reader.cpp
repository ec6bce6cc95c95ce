#include "reader/field_reader.h"

#include <cstdint>

#include "console/failure.h"
#include "console/number_text.h"
#include "reader/byte_fetch.h"
#include "reader/byte_scan.h"

namespace tunario {

namespace {

// How the collection of a field's bytes stopped.
enum class Stop { Comma, CarriageReturn, Blank, End };

// Adds [from, to), bytes of the buffer, to a field's collected text. A text
// that would grow past the length limit fails with the reading stopped at
// the first byte that does not fit, wherever the buffer happens to end.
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

// After a CR that ended a field: an LF directly after it belongs to it.
void FinishLine(HitsFile& file) {
    const int byte = Fetch(file);
    if (byte != '\n' && byte != kEnd) StepBack(file);
}

// After a closing quote, a blank that ended a number, or the end of the data:
// blanks are skipped, then a comma or a line end closes the field; any other
// byte starts the next field.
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
// fetched), NULs dropped. The end of the data also ends the collection.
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

// The bytes of an unquoted field up to its terminator: comma or CR, and for
// a number also the blank. NULs are dropped; an LF is dropped from a text and
// kept in a number, and a CR directly after LFs is dropped and ends nothing.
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

// The value of an unquoted text field from its collected bytes: leading
// blanks, TABs and LFs dropped; then either the bytes after a quote up to the
// next quote, or the rest without its trailing blanks. The record scan
// gives the same value as `TidyText` and `CleanText` (ARCHITECTURE.md, the
// grammar's rules: "A text's value").
void TrimText(std::string& text) {
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t' || text[start] == '\n')) {
        ++start;
    }
    std::size_t end = text.size();
    if (start < end && text[start] == '"') {
        ++start;
        const std::size_t quote = text.find('"', start);
        if (quote != std::string::npos) end = quote;
    } else {
        while (end > start && text[end - 1] == ' ') --end;
    }
    text.erase(end);
    text.erase(0, start);
}

void ReadTextField(HitsFile& file, std::string& text) {
    text.clear();
    if (FirstByte(file) == '"') {
        CollectQuoted(file, text);
        FinishAfterValue(file);
        return;
    }
    StepBack(file);
    switch (CollectUnquoted<false>(file, text)) {
    case Stop::CarriageReturn:
        FinishLine(file);
        break;
    case Stop::Comma:
    case Stop::Blank:
    case Stop::End:
        break;
    }
    TrimText(text);
}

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
