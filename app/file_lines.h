// The lines of a file as an editor numbers them, for reports that point a
// user at a place in their own file. A line ends at LF, at CR LF, or at a CR
// alone. The file is read in a small window, forwards, so that a file of any
// size takes little memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tunario {

class FileLines {
public:
    // Opens `name` for reading; `Opened` tells whether that worked.
    explicit FileLines(const char* name);
    ~FileLines();
    FileLines(const FileLines&) = delete;
    FileLines& operator=(const FileLines&) = delete;

    bool Opened() const { return fd_ >= 0; }

    // The byte at `offset`, or -1 past the end of the file.
    int ByteAt(std::uint64_t offset);

    // The first offset from `offset` on whose byte is not a blank (or the end).
    std::uint64_t SkipBlanks(std::uint64_t offset);

    // Up to `limit` bytes from `from`, stopping before `to` and the end.
    std::string Bytes(std::uint64_t from, std::uint64_t to, std::size_t limit);

    // The number (from 1) of the line that holds the byte at `offset`. The
    // offsets asked about must not go back: the lines are counted once.
    std::uint64_t LineOf(std::uint64_t offset);

    // The lines counted so far that end in LF alone, with no CR before it.
    std::uint64_t LineFeedOnlyCount() const { return lineFeedOnlyCount_; }
    const std::vector<std::uint64_t>& FirstLineFeedOnlyLines() const { return firstLineFeedOnly_; }

    // How many of each kind of finding a report lists by line.
    static constexpr std::size_t kListedFindings = 20;

private:
    int fd_ = -1;
    std::vector<unsigned char> window_;
    std::uint64_t windowStart_ = 0;
    std::size_t windowLength_ = 0;
    std::uint64_t countedTo_ = 0;  // line ends before this offset are counted
    std::uint64_t lineEnds_ = 0;   // line ends before countedTo_
    std::uint64_t lineFeedOnlyCount_ = 0;
    std::vector<std::uint64_t> firstLineFeedOnly_;
};

}  // namespace tunario
