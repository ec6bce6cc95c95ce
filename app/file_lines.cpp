#include "app/file_lines.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include "reader/hits_file.h"

namespace tunario {

// Offsets past 2 GiB reach pread whole, on 32-bit machines too.
static_assert(sizeof(off_t) == 8, "build with _FILE_OFFSET_BITS=64");

namespace {

constexpr std::size_t kWindowSize = 64 * 1024;

}  // namespace

FileLines::FileLines(const char* name) : window_(kWindowSize) {
    do {
        fd_ = open(name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (fd_ < 0 && errno == EINTR);
}

FileLines::~FileLines() {
    if (fd_ >= 0) close(fd_);
}

int FileLines::ByteAt(std::uint64_t offset) {
    if (offset - windowStart_ >= windowLength_) {  // also below the window: the difference wraps
        if (fd_ < 0) return -1;
        // A little before the offset too, since the bytes of a field are
        // asked for just after its end has been looked at.
        windowStart_ = offset - std::min<std::uint64_t>(offset, 256);
        ssize_t got;
        do {
            got = pread(fd_, window_.data(), window_.size(), static_cast<off_t>(windowStart_));
        } while (got < 0 && errno == EINTR);
        windowLength_ = got > 0 ? static_cast<std::size_t>(got) : 0;
        if (offset - windowStart_ >= windowLength_) return -1;
    }
    return window_[offset - windowStart_];
}

std::uint64_t FileLines::SkipBlanks(std::uint64_t offset) {
    while (ByteAt(offset) == ' ') ++offset;
    return offset;
}

std::string FileLines::Bytes(std::uint64_t from, std::uint64_t to, std::size_t limit) {
    std::string bytes;
    for (std::uint64_t offset = from; offset < to && bytes.size() < limit; ++offset) {
        const int byte = ByteAt(offset);
        if (byte < 0) break;
        bytes += static_cast<char>(byte);
    }
    return bytes;
}

std::uint64_t FileLines::LineOf(std::uint64_t offset) {
    for (; countedTo_ < offset; ++countedTo_) {
        const int byte = ByteAt(countedTo_);
        if (byte < 0 || byte == kEndOfData) break;  // nothing after a 1Ah is data
        if (byte == '\n') {
            if (countedTo_ == 0 || ByteAt(countedTo_ - 1) != '\r') {
                ++lineFeedOnlyCount_;
                if (firstLineFeedOnly_.size() < kListedFindings) firstLineFeedOnly_.push_back(lineEnds_ + 1);
            }
            ++lineEnds_;
        } else if (byte == '\r' && ByteAt(countedTo_ + 1) != '\n') {
            ++lineEnds_;
        }
    }
    return lineEnds_ + 1;
}

}  // namespace tunario
