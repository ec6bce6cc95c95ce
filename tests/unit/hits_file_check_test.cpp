// `tunario --check`: the whole report and the exit status for small files
// that show each finding, and the way the report points at lines.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/file_lines.h"
#include "app/hits_file_check.h"
#include "tests/support/temp_directory.h"

namespace tunario {
namespace {

using testing::TempDirectory;

// Pairs the text of a check report with the status CheckHitsFile returned, so a test can compare
// both at once.
struct Checked {
    std::string report;
    int status;
};

// Runs the check on `name` and returns the whole report together with the status. The report is
// written into memory rather than to a file or a terminal.
Checked Check(const char* name) {
    char* text = nullptr;
    std::size_t size = 0;
    // open_memstream gives a stream whose buffer grows as it is written. `text` and `size` are
    // only valid once the stream is flushed or closed.
    std::FILE* out = open_memstream(&text, &size);
    const int status = CheckHitsFile(name, out);
    // Closing has to come before `text` and `size` are read. Otherwise the report could be missing
    // its last, still buffered, bytes.
    std::fclose(out);
    Checked checked{std::string(text, size), status};
    // The stream allocated the buffer, and it is freed only after its bytes have been copied into
    // the std::string.
    std::free(text);
    return checked;
}

// Every report begins with this line. It holds the checked name, so it matches only the cases
// below that write and check "tunario.del".
constexpr char kHeading[] = "Checking tunario.del with the reader every search uses.\n";

// One small file to check, and the report and verdict expected for it. `what` only labels failures
// through SCOPED_TRACE.
struct Case {
    const char* what;
    std::string bytes;
    std::string findings;  // the report between its heading and its two last lines
    // The single line "N records: A albums, S singles.", which comes between the findings and the
    // verdict.
    std::string counts;
    // The report's last line: kRunsToTotals, kReadOtherwise, or a line naming where every search
    // stops.
    std::string verdict;
};

// A plain six-field record ending in CR LF, with kind "s". It gives one single and no findings.
const std::string kGood = "08/04/58,2,Poor Little Fool,Ricky Nelson,s,Imperial\r\n";
// A record with a quoted date and a quoted title that holds a comma. It reads cleanly as one
// album, so kGood + kAlbum counts "1 album, 1 single".
const std::string kAlbum = "\"10/20/58\",10,\"Gigi, Soundtrack\",Various,a,MGM\r\n";
// Verdict of a file that reads to its totals with nothing reported. Its status is 0.
constexpr char kRunsToTotals[] = "Every search runs to its totals.\n";
// Verdict of a file that still reaches the totals after findings were listed. Its status is 1.
constexpr char kReadOtherwise[] =
    "Every search runs to its totals, but the records above read otherwise than written.\n";

const Case kCases[] = {
    {"a clean file", kGood + kAlbum, "", "2 records: 1 album, 1 single.\n", kRunsToTotals},
    {"an empty file", "", "", "0 records: 0 albums, 0 singles.\n", kRunsToTotals},
    {"values the searches cannot find",
     kGood + "08/18/5,2.5,Volare,Domenico Modugno,S,Decca\r\n" + "9/1/58, 0 ,Little Star,Elegants,s,Apt\r\n",
     "line 2, date \"08/18/5\": does not end in a two-digit year, so only a year search for \"/5\" or \"19/5\" "
     "lists it.\n"
     "line 2, weeks \"2.5\": not a whole number from 1 to 99; the searches read it as 2.\n"
     "line 2, kind \"S\": neither \"a\" (album) nor \"s\" (single), so it counts as neither.\n"
     "line 3, weeks \"0\": not a whole number from 1 to 99; the searches read it as 0.\n",
     "3 records: 0 albums, 2 singles.\n", kReadOtherwise},
    {"an empty line shifts the fields after it, whose values are not checked, until a short line",
     kGood + "\r\n" + kGood + kGood + "x,1,a,b,s\r\n" + kGood + "7/7/77,1,T,A,a,E\r\n",
     "line 2: 1 field, not 6, so the fields after it shift to other places.\n"
     "line 5: 5 fields, not 6, so the fields after it shift to other places.\n",
     "6 records: 1 album, 2 singles.\n", kReadOtherwise},
    {"a line of seven fields", kGood + "x,1,a,b,s,c,d\r\n" + kGood,
     "line 2: 7 fields, not 6, so the fields after it shift to other places.\n"
     "line 2, date \"x\": does not end in a two-digit year, so only a year search for \"x\" or \"19x\" lists it.\n",
     "3 records: 0 albums, 2 singles.\n",
     "line 3, field 2 (weeks): every search stops here with \"Input past end of file\", before its totals.\n"},
    {"a quoted line end keeps a record whole",
     kGood + "08/04/58,2,\"Poor\r\nLittle Fool\",Ricky Nelson,s,Imperial\r\n" + kGood, "",
     "3 records: 0 albums, 3 singles.\n", kRunsToTotals},
    {"lines ending in LF alone run together",
     "08/04/58,2,Poor Little Fool,Ricky Nelson,s,Imperial\n08/04/58,2,Poor Little Fool,Ricky Nelson,s,Imperial\r\n",
     "line 1: ends in LF alone, not CR LF, so a text field runs on into the next line.\n"
     "lines 1 to 2: 12 fields, not 6, so the fields after them shift to other places.\n",
     "2 records: 0 albums, 2 singles.\n", kReadOtherwise},
    {"a record cut short", kGood + "08/04/58,2,Poor Little Fool\r\n", "", "1 record: 0 albums, 1 single.\n",
     "line 2, field 4 (artist): every search stops here with \"Input past end of file\", before its totals.\n"},
    {"a weeks value too large", kGood + kGood + "08/04/58,40000,Poor Little Fool,Ricky Nelson,s,Imperial\r\n", "",
     "2 records: 0 albums, 2 singles.\n",
     "line 3, field 2 (weeks): every search stops here with \"Overflow\", before its totals.\n"},
    {"control bytes are shown escaped",
     "08/04/\x1b"
     "8,2,T,A,s\x07,E\r\n",
     "line 1, date \"08/04/\\x1B8\": does not end in a two-digit year, so only a year search for \"\\x1B8\" or "
     "\"19\\x1B8\" lists it.\n"
     "line 1, kind \"s\\x07\": neither \"a\" (album) nor \"s\" (single), so it counts as neither.\n",
     "1 record: 0 albums, 0 singles.\n", kReadOtherwise},
    {"blank lines after the last record end the data", kGood + "\r\n  \r\n\t\n", "", "1 record: 0 albums, 1 single.\n",
     kRunsToTotals},
    // The ways a spreadsheet or a program writes a file that this one reads otherwise.
    {"a UTF-8 byte order mark", "\xEF\xBB\xBF" + kGood,
     "line 1: the file begins with a UTF-8 byte order mark (bytes EF BB BF), which every search reads as part of the "
     "first date. Save the file without it, or convert it with tunario-from-csv.\n",
     "1 record: 0 albums, 1 single.\n", kReadOtherwise},
    {"text in UTF-8", kGood + "02/20/88,1,Seasons Change,Expos\xC3\xA9,s,Arista\r\n" + "x,1,T,\xC3\xA9,s,E\r\n",
     "line 2: text in UTF-8 (2 lines), such as \"Expos\xC3\xA9\", which the program shows as \"Expos\xE2\x94\x9C\xE2\x8C\x90\" "
     "and a search typed with the same letters does not find. Convert the file with tunario-from-csv, which writes "
     "code page 437.\n"
     "line 3, date \"x\": does not end in a two-digit year, so only a year search for \"x\" or \"19x\" lists it.\n",
     "3 records: 0 albums, 3 singles.\n", kReadOtherwise},
    {"code page 437 is not taken for UTF-8", kGood + "02/20/88,1,Seasons Change,Expos\x82,s,Arista\r\n" +
     "02/20/88,1,Seasons Change,\xC3\xA9,s,Arista\r\n", "", "3 records: 0 albums, 3 singles.\n", kRunsToTotals},
    {"text in UTF-16, here without a byte order mark",
     std::string("0\0" "8\0" "/\0" "0\0" "4\0" "/\0" "5\0" "8\0" ",\0" "2\0" ",\0" "T\0" ",\0" "A\0" ",\0" "s\0"
                 ",\0" "E\0" "\r\0" "\n\0", 40),
     "line 1: the file is in UTF-16, two bytes a character; the searches drop the NUL bytes, so plain letters read, "
     "but every other character reads as two others. Convert it to UTF-8 (iconv -f UTF-16 -t UTF-8) and then with "
     "tunario-from-csv.\n",
     "1 record: 0 albums, 1 single.\n", kReadOtherwise},
    {"doubled quotes inside quotes", "08/04/58,2,\"Say \"\"Hi\"\", then\",Ricky Nelson,s,Imperial\r\n" + kGood,
     "line 1: \"\" inside a quoted text, as spreadsheets and Python's csv write a double quote; the text ends at the "
     "first quote and the fields after it shift, since the format cannot hold a double quote inside quotes. Convert "
     "the file with tunario-from-csv, which writes it as ', or remove the quotes around a text that holds no comma.\n"
     "line 1: 8 fields, not 6, so the fields after it shift to other places.\n"
     "line 1, kind \", then\": neither \"a\" (album) nor \"s\" (single), so it counts as neither.\n",
     "2 records: 0 albums, 0 singles.\n",
     "line 2, field 3 (title): every search stops here with \"Input past end of file\", before its totals.\n"},
    {"semicolons", "08/04/58;2;Poor Little Fool;Ricky Nelson;s;Imperial\r\n",
     "line 1: fields separated by semicolons, not commas (1 line), so each such line reads as one field. Export the "
     "file as CSV with commas, or convert it with tunario-from-csv, which reads semicolons.\n",
     "0 records: 0 albums, 0 singles.\n",
     "line 1, field 2 (weeks): every search stops here with \"Input past end of file\", before its totals.\n"},
    {"TABs", kGood + "08/04/58\t2\tT\tA\ts\tE\r\n" + kGood,
     "line 2: fields separated by TABs, not commas (1 line), so each such line reads as one field. Export the file "
     "as CSV with commas, or convert it with tunario-from-csv, which reads TABs.\n"
     "line 2: 1 field, not 6, so the fields after it shift to other places.\n",
     "2 records: 0 albums, 1 single.\n",
     "line 3, field 2 (weeks): every search stops here with \"Input past end of file\", before its totals.\n"},
    {"a header row", "date,weeks,title,artist,kind,label\r\n" + kGood,
     "line 1: a header row (\"date,weeks,title,artist,kind,label\"), which every search lists as a record. Delete the "
     "line, or make the file with tunario-from-csv, which leaves it out.\n",
     "2 records: 0 albums, 1 single.\n", kReadOtherwise},
    {"a header row of five columns", "kind,date,weeks,title,artist\r\n" + kGood,
     "line 1: a header row (\"kind,date,weeks,title,artist\"), which every search lists as a record. Delete the "
     "line, or make the file with tunario-from-csv, which leaves it out.\n"
     "line 1: 5 fields, not 6, so the fields after it shift to other places.\n"
     "line 2: 7 fields, not 6, so the fields after it shift to other places.\n",
     "2 records: 0 albums, 1 single.\n", kReadOtherwise},
    {"dates the year search reads otherwise, and weeks in another base",
     "1958-08-04,2,T,A,s,E\r\n07/12/2003,2,T,A,s,E\r\n2001,2,T,A,s,E\r\n,3,T,A,s,E\r\n08/04/58,&H1F,T,A,s,E\r\n"
     "08/04/58,&17,T,A,s,E\r\n08/04/1958,4,T,A,s,E\r\n",
     "line 1, date \"1958-08-04\": the year search takes its last two characters, the day 04, for the year. Write "
     "dates as MM/DD/YY, as tunario-from-csv does.\n"
     "line 2, date \"07/12/2003\": a year search finds it for 03 (or 1903), never for 2003: it takes the last two "
     "digits for the year and puts 19 before them.\n"
     "line 3, date \"2001\": a year search finds it for 01 (or 1901), never for 2001: it takes the last two digits "
     "for the year and puts 19 before them.\n"
     "line 4, date \"\": empty, so a year search for 19 lists it, and no other.\n"
     "line 5, weeks \"&H1F\": read as a hexadecimal number, 31. Write it in decimal digits.\n"
     "line 6, weeks \"&17\": read as an octal number, 15. Write it in decimal digits.\n",
     "7 records: 0 albums, 7 singles.\n", kReadOtherwise},
    {"nothing after a 1Ah is read", kGood + "\x1a" + "x,1,a,b,s,c,d\n\n", "", "1 record: 0 albums, 1 single.\n",
     kRunsToTotals},
};

// Each case gets a fresh temporary directory. The bare name is then checked, so the written file
// is expected in the working directory.
TEST(HitsFileCheck, ReportsEveryFindingByLine) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        TempDirectory directory;
        directory.Write("tunario.del", c.bytes);
        const Checked checked = Check("tunario.del");
        // The whole report has to match byte for byte, including the line ends. That pins both the
        // wording and the order of heading, findings, counts and verdict.
        EXPECT_EQ(checked.report, kHeading + c.findings + c.counts + c.verdict);
        const std::string verdict = c.verdict;
        // The status follows the verdict: 0 for kRunsToTotals, 1 for kReadOtherwise, 2 for any
        // line that says where searches stop.
        EXPECT_EQ(checked.status, verdict == kRunsToTotals ? 0 : verdict == kReadOtherwise ? 1 : 2);
    }
}

// Twenty-five records all have kind "x". Only the first 20 are listed by line, and the other 25 -
// 20 = 5 are summed up in one line.
TEST(HitsFileCheck, ListsTwentyOfAKindAndCountsTheRest) {
    std::string bytes;
    for (int i = 0; i < 25; ++i) bytes += "08/04/58,2,T,A,x,E\r\n";
    TempDirectory directory;
    directory.Write("tunario.del", bytes);
    const Checked checked = Check("tunario.del");
    EXPECT_NE(checked.report.find("line 20, kind \"x\""), std::string::npos);
    EXPECT_EQ(checked.report.find("line 21, kind"), std::string::npos);
    EXPECT_NE(checked.report.find("... and 5 more kinds other than \"a\" and \"s\".\n"), std::string::npos);
    // Unknown kinds do not stop a search, so even with the list cut short the status is 1, not 2.
    EXPECT_EQ(checked.status, 1);
}

// Nothing is written into this directory, so every name checked below is absent, or is the
// directory itself.
TEST(HitsFileCheck, AFileThatCannotBeOpenedStopsEverySearch) {
    TempDirectory directory;
    const Checked missing = Check("absent.del");
    // When the file cannot be opened, the report has no findings, the counts are all zero, and the
    // verdict names the open failure.
    EXPECT_EQ(missing.report,
              "Checking absent.del with the reader every search uses.\n0 records: 0 albums, 0 singles.\n"
              "Every search stops as it opens the file, with \"File not found\".\n");
    EXPECT_EQ(missing.status, 2);
    // The directory on the way is missing, so the failure is "Path not found" rather than "File
    // not found".
    const Checked noDirectory = Check("absent/tunario.del");
    EXPECT_EQ(noDirectory.report,
              "Checking absent/tunario.del with the reader every search uses.\n0 records: 0 albums, 0 singles.\n"
              "Every search stops as it opens the file, with \"Path not found\".\n");
    EXPECT_EQ(noDirectory.status, 2);
    // "." names a directory that opens as a path but not as a data file. The failure is an access
    // error and the status is still 2.
    const Checked directoryChecked = Check(".");
    EXPECT_NE(directoryChecked.report.find("with \"Path/File access error\""), std::string::npos);
    EXPECT_EQ(directoryChecked.status, 2);
}

// The report's lines and values come from where they stand in the file,
// past 4 GiB too (on 32-bit machines as well).
TEST(HitsFileCheck, FileLinesReadPast4GiB) {
    TempDirectory directory;
    // `far` is 2^32 + 5 = 4294967301, past anything a 32-bit offset can hold.
    const std::uint64_t far = (std::uint64_t{1} << 32) + 5;
    // Four bytes are written first. pwrite at `far` then extends the file, leaving a hole from
    // byte 4 up to `far` that reads back as zero bytes.
    directory.Write("tunario.del", "a\r\nb");
    const int fd = open("tunario.del", O_WRONLY);
    ASSERT_GE(fd, 0);
    // The cast to off_t has to keep all of `far`. Where off_t is only 32 bits wide, the byte would
    // land at offset 5 instead.
    ASSERT_EQ(pwrite(fd, "Z\n", 2, static_cast<off_t>(far)), 2);
    close(fd);

    FileLines lines("tunario.del");
    ASSERT_TRUE(lines.Opened());
    EXPECT_EQ(lines.ByteAt(far), 'Z');
    // Byte 5 lies inside the hole, so it reads as 0 rather than as the end of the file.
    EXPECT_EQ(lines.ByteAt(5), 0);
    // The file ends at far + 2, after "Z\n", so that offset is past the end and gives -1.
    EXPECT_EQ(lines.ByteAt(far + 2), -1);
    // The range asked for runs past the end of the file. Only the three bytes from far - 1 up to
    // the end come back: one hole byte, 'Z', and LF.
    EXPECT_EQ(lines.Bytes(far - 1, far + 10, 10), std::string("\0Z\n", 3));
}

}  // namespace
}  // namespace tunario
