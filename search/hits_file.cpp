#include "search/hits_file.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console/failure.h"
#include "console/number_text.h"
#include "search/byte_scan.h"

namespace tunario {

namespace {

constexpr char kFileName[] = "tunario.del";

constexpr int kEnd = -1;  // what a fetch gives at the end of the data

constexpr unsigned char kEndOfData = 0x1A;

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

// The end flag is set: no byte is fetched again, not even the rest of the
// buffer after a 1Ah.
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
    const unsigned char byte = file.buffer[file.position++];
    if (byte == kEndOfData) {
        SeeEnd(file);
        return kEnd;
    }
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
        ++file.position;
        if (*stop == '"') return;
        if (*stop == kEndOfData) {
            SeeEnd(file);
            return;
        }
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
        case kEndOfData:
            SeeEnd(file);
            return Stop::End;
        default:  // NUL
            afterLineFeed = false;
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

// Copies `count` bytes with a few overlapping fixed-size moves, which
// compile to plain loads and stores, instead of calling memcpy for a field
// of a few dozen bytes.
inline void CopyBytes(char* to, const unsigned char* from, std::size_t count) {
    if (count >= 8) {
        std::uint64_t chunk;
        for (std::size_t offset = 0; offset + 8 < count; offset += 8) {
            std::memcpy(&chunk, from + offset, 8);
            std::memcpy(to + offset, &chunk, 8);
        }
        std::memcpy(&chunk, from + count - 8, 8);
        std::memcpy(to + count - 8, &chunk, 8);
    } else if (count >= 4) {
        std::uint32_t head, tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + count - 4, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + count - 4, &tail, 4);
    } else if (count > 0) {
        to[0] = static_cast<char>(from[0]);
        to[count / 2] = static_cast<char>(from[count / 2]);
        to[count - 1] = static_cast<char>(from[count - 1]);
    }
}

// Makes `text` the `count` bytes at `from`. A field no longer than the
// text's present size is copied in place, with no library call.
inline void StoreField(std::string& text, const unsigned char* from, std::size_t count) {
    if (count > text.size()) {
        text.assign(reinterpret_cast<const char*>(from), count);
        return;
    }
    CopyBytes(text.data(), from, count);
    text.erase(count);
}

// One bit per byte of a line of up to 128 bytes, bit i for byte i.
using LineMask = unsigned __int128;

// The lines that the one-pass reader below takes; a longer one is left to
// the field-by-field reader.
constexpr std::ptrdiff_t kLongestPlainLine = 128;

inline int LowestBit(LineMask mask) {
    const auto low = static_cast<std::uint64_t>(mask);
    if (low != 0) return __builtin_ctzll(low);
    return 64 + __builtin_ctzll(static_cast<std::uint64_t>(mask >> 64));
}

// The bytes of interest in 64 bytes of a line.
struct ChunkMasks {
    std::uint64_t commas = 0;
    std::uint64_t blanks = 0;
    std::uint64_t stops = 0;  // control bytes (CR, LF, NUL, TAB, 1Ah...) and quotes
};

inline ChunkMasks ScanChunk(const unsigned char* chunk) {
    ChunkMasks masks;
    for (int k = 0; k < 4; ++k) {
        const unsigned char* block = chunk + 16 * k;
        masks.commas |= std::uint64_t{MatchMask16<','>(block)} << (16 * k);
        masks.blanks |= std::uint64_t{MatchMask16<' '>(block)} << (16 * k);
        masks.stops |= std::uint64_t{ControlOrMatchMask16<'"'>(block)} << (16 * k);
    }
    return masks;
}

// Reads the next record in one pass when it is a plain line: six unquoted
// fields with no control byte or quote in them, every text without leading
// or trailing blanks, weeks of one to four digits, and CR LF at the end, all
// inside the buffer. The field-by-field reader gives exactly the same record
// for such a line, only more slowly. Returns false, having consumed nothing,
// for any other record.
bool ReadPlainLine(HitsFile& file, HitRecord& record) {
    const unsigned char* const line = file.buffer.get() + file.position;
    const auto available = static_cast<std::ptrdiff_t>(file.filled - file.position);
    if (available < 64) return false;
    const ChunkMasks first = ScanChunk(line);
    LineMask commas = first.commas;
    LineMask blanks = first.blanks;
    LineMask stops = first.stops;
    if (stops == 0) {
        if (available < kLongestPlainLine) return false;
        const ChunkMasks second = ScanChunk(line + 64);
        if (second.stops == 0) return false;
        commas |= LineMask{second.commas} << 64;
        blanks |= LineMask{second.blanks} << 64;
        stops = LineMask{second.stops} << 64;
    }

    const int lineLength = LowestBit(stops);
    const unsigned char* const lineEnd = line + lineLength;
    if (*lineEnd != '\r' || lineLength + 1 == available || lineEnd[1] != '\n') return false;
    const LineMask lineEndBit = LineMask{1} << lineLength;
    commas &= lineEndBit - 1;
    const LineMask fieldStarts = (commas << 1) | 1;
    const LineMask lastBytes = (commas | lineEndBit) >> 1;
    if (((fieldStarts | lastBytes) & blanks) != 0) return false;

    // Where each field ends: the five commas, then the CR.
    const unsigned char* stopsAt[6];
    for (int i = 0; i < 5; ++i) {
        if (commas == 0) return false;
        stopsAt[i] = line + LowestBit(commas);
        commas &= commas - 1;
    }
    if (commas != 0) return false;
    stopsAt[5] = lineEnd;

    const unsigned char* const weeksText = stopsAt[0] + 1;
    const std::ptrdiff_t weeksLength = stopsAt[1] - weeksText;
    if (weeksLength < 1 || weeksLength > 4) return false;
    int weeks = 0;
    for (std::ptrdiff_t k = 0; k < weeksLength; ++k) {
        const unsigned digit = weeksText[k] - static_cast<unsigned>('0');
        if (digit > 9) return false;
        weeks = weeks * 10 + static_cast<int>(digit);
    }

    StoreField(record.date, line, static_cast<std::size_t>(stopsAt[0] - line));
    record.weeks = static_cast<std::int16_t>(weeks);
    std::string* const texts[] = {&record.title, &record.artist, &record.kind, &record.extra};
    for (int i = 2; i < 6; ++i) {
        StoreField(*texts[i - 2], stopsAt[i - 1] + 1, static_cast<std::size_t>(stopsAt[i] - stopsAt[i - 1] - 1));
    }
    file.position = static_cast<std::size_t>(lineEnd + 2 - file.buffer.get());
    return true;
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
    file.buffer.reset(new unsigned char[file.bufferSize]);
    file.position = 0;
    file.filled = 0;
    file.endSeen = false;
}

bool AtEnd(HitsFile& file) {
    if (Fetch(file) == kEnd) return true;
    StepBack(file);
    return false;
}

void ReadRecord(HitsFile& file, HitRecord& record) {
    if (ReadPlainLine(file, record)) return;
    ReadTextField(file, record.date);
    record.weeks = ReadNumberField(file);
    ReadTextField(file, record.title);
    ReadTextField(file, record.artist);
    ReadTextField(file, record.kind);
    ReadTextField(file, record.extra);
}

}  // namespace tunario
