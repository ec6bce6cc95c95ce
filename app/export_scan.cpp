/*
 * Reads a hits file once, front to back in 64 KiB chunks, splits it into lines as an editor does,
 * and hands each line to a Scanner that fills an ExportScan. The Scanner judges the first line for
 * a byte order mark or UTF-16, then counts, line by line, separators outside quotes and UTF-8
 * sequences. Finish must run after the last line, because only then is it known whether every high
 * byte belonged to a valid sequence. Reading ends at the first 1Ah byte, at end of file or at a
 * read failure.
 */
#include "app/export_scan.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <initializer_list>
#include <vector>

#include "reader/hits_file.h"

namespace tunario {

namespace {

constexpr std::size_t kChunk = 64 * 1024;
// Of a longer line, only this much is looked at, so that a file without
// line ends takes no more memory than one with them.
constexpr std::size_t kLineLooked = 64 * 1024;
// Fields a record is separated into by five separators.
constexpr int kSeparatorsPerRecord = 5;
// A UTF-16 first line: at least this many of its first bytes looked at.
constexpr std::size_t kUtf16Sample = 16;

// The length of the UTF-8 sequence of two to four bytes that starts at
// `at`, or 0 when none does there.
std::size_t Utf8SequenceAt(const std::vector<unsigned char>& bytes, std::size_t at) {
    const unsigned char lead = bytes[at];
    std::size_t length = 0;
    // Lead bytes C0, C1 and F5 to FF start no sequence here; C3 A9, for example, gives 2.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    // A sequence cut short by the end of the line counts as none.
    if (length == 0 || at + length > bytes.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((bytes[at + i] & 0xC0) != 0x80) return 0;
    }
    // Overlong forms, surrogates and code points past U+10FFFF are no UTF-8.
    const unsigned char second = bytes[at + 1];
    // ED A0 80, for example, passes the continuation test above but is turned away here.
    if (lead == 0xE0 && second < 0xA0) return 0;
    if (lead == 0xED && second > 0x9F) return 0;
    if (lead == 0xF0 && second < 0x90) return 0;
    if (lead == 0xF4 && second > 0x8F) return 0;
    return length;
}

// Holds a reference to the caller's ExportScan, which must outlive it.
class Scanner {
public:
    explicit Scanner(ExportScan& scan) : scan_(scan) {}

    // One line's bytes, without its line end.
    void Line(const std::vector<unsigned char>& line, std::uint64_t number) {
        // The first line is judged before anything is counted, so that utf16 and skipAtStart_ are
        // set for the counting that follows.
        if (number == 1) FirstLine(line);
        // Once the file is taken for UTF-16, no line adds to the separator or UTF-8 counts.
        if (scan_.utf16) return;
        CountSeparators(line, number);
        FindUtf8(line, number);
    }

    void Finish() {
        // A single byte above 7Fh outside a valid sequence anywhere in the file, such as a lone
        // 82h, cancels every UTF-8 line counted, earlier ones included.
        if (!utf8Only_) scan_.utf8Lines = 0;
        if (scan_.utf8Lines == 0) {
            scan_.firstUtf8Line = 0;
            scan_.firstUtf8Word.clear();
        }
    }

private:
    void FirstLine(const std::vector<unsigned char>& line) {
        const auto starts = [&](std::initializer_list<unsigned char> mark) {
            return line.size() >= mark.size() && std::equal(mark.begin(), mark.end(), line.begin());
        };
        if (starts({0xEF, 0xBB, 0xBF})) {
            scan_.byteOrderMark = ExportScan::ByteOrderMark::Utf8;
            skipAtStart_ = 3;
        } else if (starts({0xFF, 0xFE}) || starts({0xFE, 0xFF})) {
            scan_.byteOrderMark = ExportScan::ByteOrderMark::Utf16;
            scan_.utf16 = true;
        } else if (line.size() >= kUtf16Sample) {
            std::size_t nulsAtEven = 0, nulsAtOdd = 0;
            for (std::size_t i = 0; i < line.size(); ++i) (i % 2 == 0 ? nulsAtEven : nulsAtOdd) += line[i] == 0;
            const std::size_t half = line.size() / 2;
            // In a 16-byte first line with NULs at all 8 odd offsets and none at even ones, the
            // test holds. A line shorter than kUtf16Sample is not judged.
            scan_.utf16 = (nulsAtOdd >= half && nulsAtEven == 0) || (nulsAtEven >= half && nulsAtOdd == 0);
        }
    }

    void CountSeparators(const std::vector<unsigned char>& line, std::uint64_t number) {
        int commas = 0, semicolons = 0, tabs = 0;
        bool quoted = false;
        for (unsigned char byte : line) {
            // A comma inside "a, b" is not counted; a doubled quote toggles twice and leaves the
            // state as it was.
            if (byte == '"') quoted = !quoted;
            if (quoted) continue;
            commas += byte == ',';
            semicolons += byte == ';';
            tabs += byte == '\t';
        }
        // Five commas make the line comma-separated, and it is not reported even when it also
        // holds semicolons.
        if (commas >= kSeparatorsPerRecord) return;
        const char separator = semicolons >= kSeparatorsPerRecord ? ';' : tabs >= kSeparatorsPerRecord ? '\t' : 0;
        if (separator == 0) return;
        // Only the first such line sets separator and its number; later lines, even with the other
        // separator, are only counted.
        if (scan_.separatorLines++ == 0) {
            scan_.separator = separator;
            scan_.firstSeparatorLine = number;
        }
    }

    void FindUtf8(const std::vector<unsigned char>& line, std::uint64_t number) {
        bool found = false;
        for (std::size_t i = number == 1 ? skipAtStart_ : 0; i < line.size(); ++i) {
            if (line[i] < 0x80) continue;
            const std::size_t length = Utf8SequenceAt(line, i);
            if (length == 0) {
                utf8Only_ = false;
                continue;
            }
            // The word is taken from the first sequence of the first line that has one: in
            // Beyoncé,x it is Beyoncé.
            if (!found && scan_.utf8Lines == 0) scan_.firstUtf8Word = WordAround(line, i);
            found = true;
            // Jumps past the continuation bytes so that they are not taken for lead bytes.
            i += length - 1;
        }
        if (!found) return;
        if (scan_.utf8Lines++ == 0) scan_.firstUtf8Line = number;
    }

    static std::string WordAround(const std::vector<unsigned char>& line, std::size_t at) {
        const auto ends = [](unsigned char byte) { return byte <= ' ' || byte == ',' || byte == ';' || byte == '"'; };
        std::size_t from = at, to = at;
        while (from > 0 && !ends(line[from - 1])) --from;
        while (to < line.size() && !ends(line[to])) ++to;
        return std::string(line.begin() + static_cast<std::ptrdiff_t>(from),
                           line.begin() + static_cast<std::ptrdiff_t>(to));
    }

    ExportScan& scan_;
    std::size_t skipAtStart_ = 0;
    bool utf8Only_ = true;
};

}  // namespace

ExportScan ScanExport(const char* name) {
    ExportScan scan;
    int fd;
    do {
        // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; EINTR repeats the call.
        fd = open(name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    // A file that cannot be opened gives the default scan, with nothing found.
    if (fd < 0) return scan;

    Scanner scanner(scan);
    std::vector<unsigned char> chunk(kChunk);
    std::vector<unsigned char> line;
    std::uint64_t number = 1;
    bool afterCr = false;
    bool ended = false;
    while (!ended) {
        ssize_t got;
        do {
            got = read(fd, chunk.data(), chunk.size());
        } while (got < 0 && errno == EINTR);
        if (got <= 0) break;
        for (ssize_t i = 0; i < got && !ended; ++i) {
            const unsigned char byte = chunk[static_cast<std::size_t>(i)];
            // A line ends at LF, at CR LF, or at a CR alone, as an editor counts.
            if (byte == '\n' && afterCr) {
                afterCr = false;
                continue;
            }
            afterCr = byte == '\r';
            if (byte == kEndOfData) {
                ended = true;
            } else if (byte == '\n' || byte == '\r') {
                scanner.Line(line, number++);
                line.clear();
            } else if (line.size() < kLineLooked) {
                line.push_back(byte);
            }
        }
    }
    close(fd);
    // A last line with no line end, or one cut by a 1Ah byte, is still scanned, under the current
    // number.
    if (!line.empty()) scanner.Line(line, number);
    scanner.Finish();
    return scan;
}

}  // namespace tunario
