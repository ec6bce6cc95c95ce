#include "search/hits_file.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console/failure.h"
#include "console/number_text.h"
#include "search/byte_scan.h"
#include "search/plain_line.h"

namespace tunario {

namespace {

constexpr char kFileName[] = "tunario.del";

constexpr int kEnd = -1;  // what a fetch gives at the end of the data

// How the collection of a field's bytes stopped.
enum class Stop { Comma, CarriageReturn, Blank, End };

int OpenFailure(int error) {
    switch (error) {
    case ENOTDIR:
        return kPathNotFound;
    case EACCES:
    case EPERM:
        return kPathFileAccessError;
    case ETXTBSY:
    case EAGAIN:  // a lease or lock held by another process
        return kPermissionDenied;
    case EIO:
        return kDeviceIoError;
    case ENXIO:
    case ENODEV:
        return kDeviceUnavailable;
    default:  // ENOENT and every other refusal
        return kFileNotFound;
    }
}

int ReadFailure(int error) {
    switch (error) {
    case EIO:
        return kDeviceIoError;
    case EAGAIN:
        return kPermissionDenied;
    default:
        return kPathFileAccessError;
    }
}

// The end flag is set at `position`: no byte is fetched again, not even the
// rest of the buffer after a 1Ah. A 1Ah stays the next byte, so that
// `ReadOffset` tells where the data ended.
void SeeEnd(HitsFile& file) {
    file.endSeen = true;
    file.filled = file.position;
}

// Reads the next part of the file into the buffer; false at the end of the data.
bool Refill(HitsFile& file) {
    if (file.endSeen) return false;
    ssize_t got;
    do {
        got = read(file.fd, file.buffer.get(), file.bufferSize);
    } while (got < 0 && errno == EINTR);
    if (got < 0) Fail(ReadFailure(errno));
    file.bufferStart += file.filled;
    file.position = 0;
    file.filled = static_cast<std::size_t>(got);
    if (got == 0) {
        file.endSeen = true;
        return false;
    }
    return true;
}

// One byte, or kEnd at the end of the data (a 1Ah byte is the end).
inline int Fetch(HitsFile& file) {
    if (file.position == file.filled && !Refill(file)) return kEnd;
    const unsigned char byte = file.buffer[file.position];
    if (byte == kEndOfData) {
        SeeEnd(file);
        return kEnd;
    }
    ++file.position;
    return byte;
}

// Delivers the byte last fetched once more. Only ever follows a fetch that
// delivered a byte, so that byte is still in the buffer.
inline void StepBack(HitsFile& file) { --file.position; }

// Adds [from, to) to a field's collected text, within the text length limit.
inline void Collect(std::string& text, const unsigned char* from, const unsigned char* to) {
    const auto count = static_cast<std::size_t>(to - from);
    if (count == 0) return;
    if (text.size() + count > kLongestFieldText) Fail(kOutOfStringSpace);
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
        Collect(text, from, stop);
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
            Collect(text, from, stop);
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
            if (kNumber) Collect(text, stop, stop + 1);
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
// next quote, or the rest without its trailing blanks.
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

HitsFile::~HitsFile() {
    if (fd >= 0) close(fd);
}

void CloseAll(HitsFile& file) {
    if (file.fd >= 0) close(file.fd);
    file.fd = -1;
    file.buffer.reset();
    file.position = 0;
    file.filled = 0;
    file.bufferStart = 0;
    file.endSeen = true;
}

void Open(HitsFile& file) { Open(file, kFileName); }

void Open(HitsFile& file, const char* name) {
    if (file.fd >= 0) Fail(kFileAlreadyOpen);

    // Non-blocking only for the open itself, so that a FIFO without a writer
    // cannot hang it; anything but a regular file is refused below anyway.
    int fd;
    do {
        fd = open(name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) Fail(OpenFailure(errno));

    // A directory, FIFO, socket or device is no data file: a device such as
    // /dev/zero would be read for ever. The program may not read it, so it
    // is an access error.
    struct stat status;
    int failure = 0;
    if (fstat(fd, &status) != 0) {
        failure = errno == EIO ? kDeviceIoError : kPathFileAccessError;
    } else if (!S_ISREG(status.st_mode)) {
        failure = kPathFileAccessError;
    } else {
        const int flags = fcntl(fd, F_GETFL);
        if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) failure = kPathFileAccessError;
    }
    if (failure != 0) {
        close(fd);
        Fail(failure);
    }
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);

    file.fd = fd;
    if (file.bufferSize == 0) file.bufferSize = 1;
    // Zeroed, so that nothing is ever read from memory never written.
    file.buffer.reset(new unsigned char[file.bufferSize + kPlainLinePadding]());
    file.position = 0;
    file.filled = 0;
    file.bufferStart = 0;
    file.endSeen = false;
}

bool AtEndPastBuffer(HitsFile& file) {
    if (Fetch(file) == kEnd) return true;
    StepBack(file);
    return false;
}

std::uint64_t ReadOffset(const HitsFile& file) { return file.bufferStart + file.position; }

void ReadRecord(HitsFile& file, HitRecord& record) {
    if (ReadPlainLine(file, record)) return;
    for (RecordField field : {RecordField::Date, RecordField::Weeks, RecordField::Title, RecordField::Artist,
                              RecordField::Kind, RecordField::Extra}) {
        ReadField(file, record, field);
    }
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
