#include "reader/hits_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <string>

#include "console/failure.h"
#include "reader/byte_fetch.h"
#include "reader/byte_scan.h"
#include "reader/read_record_if.h"

namespace tunario {

// Offsets past 2 GiB reach pread whole, on 32-bit machines too.
static_assert(sizeof(off_t) == 8, "build with _FILE_OFFSET_BITS=64");

namespace {

constexpr char kFileName[] = "tunario.del";

// Bytes read at a time when the end test looks past the buffer.
constexpr std::size_t kLookAheadChunk = 16 * 1024;

// Whether the directory that `name` names its file in is missing: the open
// then fails as for a missing file, but it is the path that was not found.
bool DirectoryMissing(const char* name) {
    const char* slash = std::strrchr(name, '/');
    if (slash == nullptr || slash == name) return false;
    const std::string directory(name, slash);
    struct stat status;
    return stat(directory.c_str(), &status) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

int OpenFailure(int error, const char* name) {
    switch (error) {
    case ENOTDIR:
        return kPathNotFound;
    case ENOENT:
        return DirectoryMissing(name) ? kPathNotFound : kFileNotFound;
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
    default:  // every other refusal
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

// The first byte in [from, to) that is not one of the bytes a blank tail
// consists of, or `to`.
const unsigned char* SkipBlankTail(const unsigned char* from, const unsigned char* to) {
    return FindFirstNotOf<' ', '\t', '\r', '\n', '\0'>(from, to);
}

// Whether only a blank tail follows the buffered data, up to the end of the
// file or a 1Ah. The file is read with pread in chunks of fixed size, which
// leaves the file offset and the buffer as they are; `dataAhead` is set when
// a byte of data is found.
bool OnlyBlankTailAfterBuffer(HitsFile& file) {
    unsigned char chunk[kLookAheadChunk];
    std::uint64_t offset = file.bufferStart + file.filled;
    for (;;) {
        ssize_t got;
        do {
            got = pread(file.fd, chunk, sizeof chunk, static_cast<off_t>(offset));
        } while (got < 0 && errno == EINTR);
        if (got < 0) Fail(ReadFailure(errno));
        if (got == 0) return true;
        const unsigned char* const end = chunk + got;
        const unsigned char* const stop = SkipBlankTail(chunk, end);
        if (stop != end) {
            if (*stop == kEndOfData) return true;
            file.dataAhead = offset + static_cast<std::uint64_t>(stop - chunk);
            return false;
        }
        offset += static_cast<std::uint64_t>(got);
    }
}

}  // namespace

bool Refill(HitsFile& file) {
    if (file.endSeen) return false;
    ssize_t got;
    do {
        got = read(file.fd, file.buffer.get(), file.bufferSize);
    } while (got < 0 && errno == EINTR);
    if (got < 0) Fail(ReadFailure(errno));
    ForgetScanIndex(file.scanIndex);
    file.bufferStart += file.filled;
    file.position = 0;
    file.filled = static_cast<std::size_t>(got);
    if (got == 0) {
        file.endSeen = true;
        return false;
    }
    return true;
}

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
    file.dataAhead = 0;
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
    if (fd < 0) Fail(OpenFailure(errno, name));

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
    file.buffer.reset(new unsigned char[file.bufferSize + kHitsBufferPadding]());
    file.position = 0;
    file.filled = 0;
    file.bufferStart = 0;
    file.dataAhead = 0;
    file.endSeen = false;
    ForgetScanIndex(file.scanIndex);
}

bool AtEndLookingAhead(HitsFile& file) {
    if (file.position == file.filled && !Refill(file)) return true;
    const unsigned char* const buffer = file.buffer.get();
    if (buffer[file.position] > ' ') return false;
    if (ReadOffset(file) < file.dataAhead) return false;
    const unsigned char* const stop = SkipBlankTail(buffer + file.position, buffer + file.filled);
    bool ended;
    if (stop != buffer + file.filled) {
        ended = *stop == kEndOfData;
        if (!ended) file.dataAhead = file.bufferStart + static_cast<std::uint64_t>(stop - buffer);
    } else {
        ended = OnlyBlankTailAfterBuffer(file);
    }
    if (ended) SeeEnd(file);
    return ended;
}

std::uint64_t ReadOffset(const HitsFile& file) { return file.bufferStart + file.position; }

void ReadRecord(HitsFile& file, HitRecord& record) {
    ReadRecordIf(file, record, [](const RecordView&) { return true; });
}

}  // namespace tunario
