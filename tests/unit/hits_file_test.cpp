// The hits file reader: byte-string fixtures and the records and failure
// they end with, read through buffers of many sizes so that every field also
// straddles a refill, through the record scan with each of its kernels and
// through the field-by-field reader alone; the end test; opening failures;
// the bundled data file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/failure.h"
#include "reader/field_reader.h"
#include "reader/hits_file.h"
#include "reader/record_scan.h"
#include "reader/scan_index.h"
#include "tests/support/record_line.h"
#include "tests/support/scan_kernel_in_use.h"
#include "tests/support/temp_directory.h"

namespace tunario {
namespace {

using testing::RecordLine;
using testing::TempDirectory;

// Records are kept in RecordLine form (fields joined by '|'), so a whole reading compares as one
// vector of strings.
struct Outcome {
    std::vector<std::string> records;
    int failure = 0;  // the failure the reading ended with; 0 when AtEnd came
};

// The ways through the reader: `ReadRecord` with the record scan's kernel
// chosen, or the field-by-field reader alone.
struct ReadPath {
    // The name shows up in SCOPED_TRACE messages, telling which reader path produced a mismatch.
    std::string name;
    // When true, ReadAll calls ReadFields for each record and never ReadRecord.
    bool fieldsOnly = false;
    // The record-scan kernel put in effect through ScanKernelInUse for the whole of the read.
    ScanKernel kernel = ScanKernel::kPortable;
};

// The field-by-field path comes first, then one record-scan path for each kernel
// RunnableScanKernels reports. So there are always at least one plus that many paths.
std::vector<ReadPath> EveryReadPath() {
    std::vector<ReadPath> paths{{"field by field", true}};
    for (ScanKernel kernel : RunnableScanKernels()) paths.push_back({ScanKernelName(kernel), false, kernel});
    return paths;
}

// Reads the hits file in the current directory as a search does.
Outcome ReadAll(HitsFile& file, const ReadPath& path = {}) {
    Outcome outcome;
    // The guard object lives until ReadAll returns, so the chosen kernel covers every record read
    // below.
    const testing::ScanKernelInUse kernel(path.kernel);
    try {
        // Open on a HitsFile that is still open fails with kFileAlreadyOpen (see
        // OpeningTwiceIsFileAlreadyOpen). Closing first lets a caller pass a file it has already
        // read.
        CloseAll(file);
        Open(file);
        HitRecord record;
        // AtEnd is asked before each record, as a search does. An empty file, or one that ends in
        // a blank tail, yields no further records.
        while (!AtEnd(file)) {
            if (path.fieldsOnly) {
                ReadFields(file, record);
            } else {
                ReadRecord(file, record);
            }
            // A record is kept only if its read finished without throwing. A record cut short by a
            // failure never shows up in `records`.
            outcome.records.push_back(RecordLine(record));
        }
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.kind, ProgramEnd::Kind::Failure);
        outcome.failure = end.number;
    }
    // Closing on both the normal and the failing path lets the same HitsFile be opened again
    // afterwards.
    CloseAll(file);
    return outcome;
}

// By default this reads through the record scan with the last kernel RunnableScanKernels lists,
// not the portable one. The empty name is only used for traces.
Outcome ReadBytes(const std::string& bytes, std::size_t bufferSize, const ReadPath& path = {"", false,
                                                                                          RunnableScanKernels().back()}) {
    TempDirectory directory;
    directory.Write("tunario.del", bytes);
    HitsFile file;
    // Set before ReadAll opens the file. Sizes as small as 1 force a refill inside nearly every
    // field.
    file.bufferSize = bufferSize;
    return ReadAll(file, path);
}

struct Fixture {
    const char* name;
    std::string bytes;
    std::vector<std::string> records;
    // 0 when the reading reached AtEnd; otherwise the failure number it stopped with.
    int failure;
};

// Builds the string from the literal's full length, so embedded NUL bytes survive. Constructing
// from a plain const char* would stop at the first NUL.
std::string operator""_b(const char* text, std::size_t length) { return std::string(text, length); }

// In "empty line between records shifts the fields", the empty line becomes an empty date and "e"
// becomes the weeks, which reads as 0. That gives "|0|2|u|b|a", then "y|0|3|v|c|s". The leftover
// "z" then starts a record that hits the end of the file. Weeks round halves to even: 2.5 gives 2,
// 3.5 gives 4, and -2.5 gives -2.
const Fixture kFixtures[] = {
    {"lines of six fields", "01/02/60,3,Title,Artist,s,Label\r\n02/03/61,12,T2,A2,a,\r\n",
     {"01/02/60|3|Title|Artist|s|Label", "02/03/61|12|T2|A2|a|"}, 0},
    {"last line without a line end", "d,1,t,a,s,x\r\nd2,2,t2,a2,a,y",
     {"d|1|t|a|s|x", "d2|2|t2|a2|a|y"}, 0},
    {"empty file", "", {}, 0},
    {"1Ah after the last line hides what follows", "d,1,t,a,s,x\r\n\x1A" "d2,2,t2,a2,a,y\r\n",
     {"d|1|t|a|s|x"}, 0},
    {"1Ah in the sixth field ends the data", "d,1,t,a,s,ex\x1Ajunk,more\r\n", {"d|1|t|a|s|ex"}, 0},
    {"1Ah in the third field", "d,1,ti\x1Atle,a,s,x\r\n", {}, kInputPastEndOfFile},
    {"1Ah in a quoted field", "d,1,t,a,s,\"ab\x1A\"cd\r\n", {"d|1|t|a|s|ab"}, 0},
    {"1Ah first in a field", "d,1,t,a,s,\x1A", {}, kInputPastEndOfFile},
    {"empty last line ends the data", "d,1,t,a,s,x\r\n\r\n", {"d|1|t|a|s|x"}, 0},
    {"blanks after the last line end the data", "d,1,t,a,s,x\r\n   ", {"d|1|t|a|s|x"}, 0},
    {"empty line between records shifts the fields",
     "d,1,t,a,s,x\r\n\r\ne,2,u,b,a,y\r\nf,3,v,c,s,z\r\n",
     {"d|1|t|a|s|x", "|0|2|u|b|a", "y|0|3|v|c|s"}, kInputPastEndOfFile},
    {"five fields take the sixth from the next line", "d,1,t,a,s\r\ne,2,u,b,a,y\r\n",
     {"d|1|t|a|s|e"}, kInputPastEndOfFile},
    {"seven fields hand the seventh to the next record", "d,1,t,a,s,x,z\r\ne,2,u,b,a,y\r\n",
     {"d|1|t|a|s|x", "z|0|2|u|b|a"}, kInputPastEndOfFile},
    {"LF-only lines run together", "d,1,t,a,s,x\ne,2,u,b,a,y\n", {"d|1|t|a|s|xe"},
     kInputPastEndOfFile},
    {"CR-only lines", "d,1,t,a,s,x\re,2,u,b,a,y\r", {"d|1|t|a|s|x", "e|2|u|b|a|y"}, 0},
    {"a CR that is the last byte, after a refill", "a,1,t,a,s,bbbb\r\nc,2,t,a,s,dddd\r",
     {"a|1|t|a|s|bbbb", "c|2|t|a|s|dddd"}, 0},
    {"CR LF CR: the second CR is an empty field", "d,1,t,a,s,x\r\n\re,2,u,b,a\r\n",
     {"d|1|t|a|s|x", "|0|2|u|b|a"}, 0},
    {"a CR right after LFs is dropped", "d\n\rx,1\n\n\r2,t\n\r\rz,a,s,x\r\n",
     {"dx|12|t|z|a|s"}, kInputPastEndOfFile},
    {"quoted fields keep commas, line ends and blanks",
     "d,1,\"b, c\r\nd\",\"  e  \",s,\"\"\r\n", {"d|1|b, c\r\nd|  e  |s|"}, 0},
    {"bytes after a closing quote start the next field", "d,1,\"A\"B,s,x\r\n", {"d|1|A|B|s|x"},
     0},
    {"blanks after a closing quote, then the line end", "\"d\"  ,1,t,a,s,\"x\"   \r\nd,2,t,a,s,y",
     {"d|1|t|a|s|x", "d|2|t|a|s|y"}, 0},
    {"a quote inside an unquoted field is an ordinary byte", "d,1,ab\"c\",a\"b\"c,s,x\r\n",
     {"d|1|ab\"c\"|a\"b\"c|s|x"}, 0},
    {"a quote after a leading TAB takes the quoted part", "d,1,\t\"q\"rest,a,s,x\r\n",
     {"d|1|q|a|s|x"}, 0},
    {"an unquoted field loses leading blanks and TABs and trailing blanks only",
     "   \t d x \t  ,1,t,a,s,x  \r\n", {"d x \t|1|t|a|s|x"}, 0},
    {"an unterminated quote runs to the end of the data", "d,1,t,a,s,\"x,y\r\nz",
     {"d|1|t|a|s|x,y\r\nz"}, 0},
    {"trailing blanks are dropped", "d  ,1,t ,a ,s ,x  \r\nd2,2,t2,a2,a,y\r\n",
     {"d|1|t|a|s|x", "d2|2|t2|a2|a|y"}, 0},
    {"leading blanks are dropped", "  d, 1, t,  a,s, x\r\n", {"d|1|t|a|s|x"}, 0},
    {"NUL bytes are dropped", "d\0a,1\0" "2,\"t\0i\",a\0,s,x\0\r\n"_b, {"da|12|ti|a|s|x"}, 0},
    {"weeks round halves to even", "d,2.5,t,a,s,x\r\nd,3.5,t,a,s,x\r\nd,-2.5,t,a,s,x\r\n",
     {"d|2|t|a|s|x", "d|4|t|a|s|x", "d|-2|t|a|s|x"}, 0},
    {"weeks of 40000 is Overflow", "d,1,t,a,s,x\r\nd,40000,t,a,s,x\r\n", {"d|1|t|a|s|x"},
     kOverflow},
    {"weeks too large for a double is Overflow", "d,1E999,t,a,s,x\r\n", {}, kOverflow},
    {"weeks end at a blank", "d,3 4,t,a,s,x\r\n", {"d|3|4|t|a|s"}, kInputPastEndOfFile},
    {"blanks around weeks", "d,  7   ,t,a,s,x\r\n", {"d|7|t|a|s|x"}, 0},
    {"weeks ended by a blank and then the line end", "d,1,t,a,s,x\r\nd,7 \r\nt,a,s,x\r\n",
     {"d|1|t|a|s|x", "d|7|t|a|s|x"}, 0},
    {"quoted, empty and wordy weeks give 0", "d,\"5\",t,a,s,x\r\nd,,t,a,s,x\r\nd,abc,t,a,s,x\r\n",
     {"d|0|t|a|s|x", "d|0|t|a|s|x", "d|0|t|a|s|x"}, 0},
    {"weeks in other notations", "d,&H1F,t,a,s,x\r\nd,1E1,t,a,s,x\r\nd,12abc,t,a,s,x\r\n",
     {"d|31|t|a|s|x", "d|10|t|a|s|x", "d|12|t|a|s|x"}, 0},
    {"a LF inside weeks is ignored", "d,\n5\n,t,a,s,x\r\n", {"d|5|t|a|s|x"}, 0},
    {"a field ending at the last byte", "d,1,t,a,s,x,", {"d|1|t|a|s|x"}, 0},
    // Shapes the record scan takes in one pass.
    {"every text field quoted", "\"08/04/58\",2,\"Poor Little Fool\",\"Ricky Nelson\",\"s\",\"Imperial\"\r\n",
     {"08/04/58|2|Poor Little Fool|Ricky Nelson|s|Imperial"}, 0},
    {"empty quoted fields", "\"\",1,\"\",\"\",\"\",\"\"\r\n\"\",2,\"\",\"\",\"\",\"\"", {"|1||||", "|2||||"}, 0},
    {"blanks before and after quotes", "  \"d\" , 2 ,  \"t, u\"  ,\"a\"   ,s, \" x \" \r\n",
     {"d|2|t, u|a|s| x "}, 0},
    {"a blank after each comma", "08/04/58, 2, \"Poor Little Fool\", Ricky Nelson, s, Imperial\r\n",
     {"08/04/58|2|Poor Little Fool|Ricky Nelson|s|Imperial"}, 0},
    {"quoted commas and line ends", "d,1,\"a, b\r\nc\",\"\r\n\",s,x\r\nd,2,\"\r\",\"\n\",s,x\r\n",
     {"d|1|a, b\r\nc|\r\n|s|x", "d|2|\r|\n|s|x"}, 0},
    {"TABs around fields", "\td\t,\t7\t , \t t \t,a\t\t,s,\tx\r\n", {"d\t|7|t \t|a\t\t|s|x"}, 0},
    {"a record over several lines", "d,1,t\r\na,s,x\r\nd,2\rt,a\r\ns,x\r\n", {"d|1|t|a|s|x", "d|2|t|a|s|x"}, 0},
    {"NULs and LFs dropped from text fields", "d\0,1,\"t\0\ni\",\0 a \n,s,x\0\0\0\r\n"_b,
     {"d|1|t\ni|a|s|x"}, 0},
    {"a NUL or LF before a quote makes it an ordinary byte", "d,1,\0\"t\"u,\n\"a\"b,s,x\r\n"_b,
     {"d|1|t|a|s|x"}, 0},
    {"a TAB after a closing quote starts the next field", "d,1,\"t\"\t,a,s,x\r\n", {"d|1|t||a|s"},
     kInputPastEndOfFile},
    {"a quote after blanks in weeks is an ordinary byte", "d, \"3\" ,t,a,s,x\r\n", {"d|0|t|a|s|x"}, 0},
    {"weeks with TABs and blanks", "d,\t12\t  ,t,a,s,x\r\nd, \t5,t,a,s,x\r\nd,\t \t5,t,a,s,x\r\n",
     {"d|12|t|a|s|x", "d|5|t|a|s|x", "d|0|5|t|a|s"}, kInputPastEndOfFile},
    {"a CR right after a dropped LF ends no field", "d,1,t,a,s,x\n\r\ny,2,t,a,s,x\r\n",
     {"d|1|t|a|s|xy"}, kInputPastEndOfFile},
};

// Every path, fixture and buffer size is read against a fresh file. Any kernel or refill point
// that disagrees with the field-by-field reader fails here, with all three named in the trace.
TEST(HitsFileTest, FixturesReadTheSameThroughEveryPathAndBufferSize) {
    for (const ReadPath& path : EveryReadPath()) {
        for (const Fixture& fixture : kFixtures) {
            for (std::size_t bufferSize : {kHitsBufferSize, std::size_t{1}, std::size_t{2}, std::size_t{3},
                                           std::size_t{5}, std::size_t{16}, std::size_t{17}, std::size_t{64}}) {
                SCOPED_TRACE(std::string(fixture.name) + ", " + path.name + ", buffer " + std::to_string(bufferSize));
                const Outcome outcome = ReadBytes(fixture.bytes, bufferSize, path);
                EXPECT_EQ(outcome.records, fixture.records);
                EXPECT_EQ(outcome.failure, fixture.failure);
            }
        }
    }
}

// ReadOffset counts the bytes consumed. "d,1,t,a,s,x\r\n" is 13 bytes, so two such lines give 13
// and then 26. A 1Ah is not counted. "d,1,ti" stops at 6. Overflow stops at 13 + 9 = 22, just past
// the comma after "40000 ".
TEST(HitsFileTest, ReadOffsetTellsWhereReadingStopped) {
    // The offset after each record, then where the data ended or the failure
    // stopped the reading.
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::uint64_t> offsets;
        int failure;
    };
    const Case cases[] = {
        {"whole lines", "d,1,t,a,s,x\r\ne,2,u,b,a,y\r\n", {13, 26, 26}, 0},
        {"CR-only lines and a last line without a line end", "d,1,t,a,s,x\re,2,u,b,a,y", {12, 23, 23}, 0},
        {"the data end at a 1Ah", "d,1,t,a,s,x\r\n\x1A" "e,2,u,b,a,y\r\n", {13, 13}, 0},
        {"a record cut short fails at the end of the file", "d,1,t,a,s,x\r\nd,2\r\n", {13, 18},
         kInputPastEndOfFile},
        {"a record cut short by a 1Ah fails at the 1Ah", "d,1,ti\x1Atle,a,s,x\r\n", {6}, kInputPastEndOfFile},
        {"Overflow stops after the weeks field", "d,1,t,a,s,x\r\nd,40000 ,t,a,s,x\r\n", {13, 22}, kOverflow},
    };
    for (const Case& c : cases) {
        for (std::size_t bufferSize : {kHitsBufferSize, std::size_t{1}, std::size_t{5}}) {
            SCOPED_TRACE(std::string(c.name) + ", buffer " + std::to_string(bufferSize));
            TempDirectory directory;
            directory.Write("tunario.del", c.bytes);
            HitsFile file;
            file.bufferSize = bufferSize;
            Open(file);
            // Before any read, the offset is 0.
            EXPECT_EQ(ReadOffset(file), 0u);
            std::vector<std::uint64_t> offsets;
            int failure = 0;
            try {
                HitRecord record;
                while (!AtEnd(file)) {
                    ReadRecord(file, record);
                    // The offset is taken after each complete record, which includes that record's
                    // line end.
                    offsets.push_back(ReadOffset(file));
                }
            } catch (const ProgramEnd& end) {
                failure = end.number;
            }
            // Pushed after the loop or the failure, so every list ends with the offset where the
            // reading stopped.
            offsets.push_back(ReadOffset(file));
            EXPECT_EQ(offsets, c.offsets);
            EXPECT_EQ(failure, c.failure);
        }
    }
}

TEST(HitsFileTest, BlankTailEndsTheData) {
    // Nothing but blanks, TABs, CRs, LFs and NULs before the end of the file
    // or a 1Ah end the data there; anything else after them is read as
    // always, and the tail with it.
    const std::string first = "d,1,t,a,s,x\r\n";
    // 1000 groups of six empty lines. Each group reads as one record of six empty fields,
    // "|0||||", because a record follows them and they are therefore not a tail.
    std::string emptyFields;
    std::vector<std::string> afterEmptyLines{"d|1|t|a|s|x"};
    for (int i = 0; i < 1000; ++i) {
        emptyFields += "\r\n\r\n\r\n\r\n\r\n\r\n";
        afterEmptyLines.push_back("|0||||");
    }
    // The last record comes after all the empty lines. Its offset, used in the case below, is 13 +
    // emptyFields.size() + 13.
    afterEmptyLines.push_back("e|2|u|b|a|y");
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> records;
        int failure;
        std::uint64_t endOffset;  // ReadOffset once the reading has stopped
    };
    // In "a tail, then a record", the record after " \r\n" means the blanks are no tail. They are
    // read as fields, which gives "|0|2|u|b|a" and an end offset of 13 + 3 + 13 = 29. A \x01 byte
    // likewise keeps the blanks from being a tail.
    const Case cases[] = {
        {"CR LF pairs", first + "\r\n\r\n", {"d|1|t|a|s|x"}, 0, 13},
        {"blanks and TABs", first + "  \t \r\n\t", {"d|1|t|a|s|x"}, 0, 13},
        {"NULs", first + "\0\0\r\n\0"_b, {"d|1|t|a|s|x"}, 0, 13},
        {"CRs only", "d,1,t,a,s,x\r\r\r", {"d|1|t|a|s|x"}, 0, 12},
        {"blanks and CRs enough for a record's fields", first + " \r \r \r \r \r \r", {"d|1|t|a|s|x"}, 0, 13},
        {"a tail, then a 1Ah and more", first + " \r\n\x1A" "e,2,u,b,a,y\r\n", {"d|1|t|a|s|x"}, 0, 13},
        {"a tail longer than the buffer and a look-ahead", first + std::string(40000, ' ') + "\r\n",
         {"d|1|t|a|s|x"}, 0, 13},
        {"a tail, then a record, which takes the tail as its fields", first + " \r\ne,2,u,b,a,y\r\n",
         {"d|1|t|a|s|x", "|0|2|u|b|a"}, kInputPastEndOfFile, 29},
        {"empty lines, then a record", first + emptyFields + "e,2,u,b,a,y\r\n", afterEmptyLines, 0,
         13 + emptyFields.size() + 13},
        {"a record that starts with blanks", first + "  e,2,u,b,a,y", {"d|1|t|a|s|x", "e|2|u|b|a|y"}, 0, 26},
        {"a control byte other than those", first + "\r\n\x01\r\n", {"d|1|t|a|s|x"}, kInputPastEndOfFile, 18},
    };
    for (const Case& c : cases) {
        // 14 is one byte more than the first line. The 40000-blank tail is longer than any of
        // these buffers.
        for (std::size_t bufferSize : {kHitsBufferSize, std::size_t{1}, std::size_t{5}, std::size_t{14},
                                       std::size_t{64}, std::size_t{4093}}) {
            SCOPED_TRACE(std::string(c.name) + ", buffer " + std::to_string(bufferSize));
            TempDirectory directory;
            directory.Write("tunario.del", c.bytes);
            HitsFile file;
            file.bufferSize = bufferSize;
            const Outcome outcome = ReadAll(file);
            EXPECT_EQ(outcome.records, c.records);
            EXPECT_EQ(outcome.failure, c.failure);
            // The tail is never read: a record read past the end fails.
            Open(file);
            HitRecord record;
            // The loop stops early if AtEnd comes first, so a case with fewer records than
            // expected cannot throw here.
            for (std::size_t i = 0; i < c.records.size() && !AtEnd(file); ++i) ReadRecord(file, record);
            if (c.failure == 0) {
                EXPECT_TRUE(AtEnd(file));
                EXPECT_EQ(ReadOffset(file), c.endOffset);
                EXPECT_THROW(ReadRecord(file, record), ProgramEnd);
                EXPECT_EQ(ReadOffset(file), c.endOffset);
            }
        }
    }
}

TEST(HitsFileTest, LongFieldsAcrossManyRefills) {
    // A text of exactly kLongestFieldText bytes still fits; one byte more ends in
    // kOutOfStringSpace.
    const std::string longest(kLongestFieldText, 'x');
    const std::string tooLong(kLongestFieldText + 1, 'y');
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> records;
        int failure;
    };
    // Trailing blanks count against the length while the field is being collected, even though
    // they are dropped afterwards. NUL bytes are never collected, so 100000 of them cost nothing.
    const Case cases[] = {
        {"a text of the longest length", longest + ",1,t,a,s,x\r\n",
         {longest + "|1|t|a|s|x"}, 0},
        {"trailing blanks count while collected", longest + " ,1,t,a,s,x\r\n", {}, kOutOfStringSpace},
        {"an unquoted text one byte too long", "d,1," + tooLong + ",a,s,x\r\n", {}, kOutOfStringSpace},
        {"a quoted text one byte too long", "d,1,t,\"" + tooLong + "\",s,x\r\n", {}, kOutOfStringSpace},
        {"an open quote running over a large file", "d,1,t,a,s,x\r\nd,1,\"" + std::string(300000, 'q'),
         {"d|1|t|a|s|x"}, kOutOfStringSpace},
        {"a number text too long", "d," + std::string(40000, '1') + ",t,a,s,x\r\n", {},
         kOutOfStringSpace},
        {"NULs are not collected", "d,1,\"" + std::string(100000, '\0') + "x\",a,s,x\r\n",
         {"d|1|x|a|s|x"}, 0},
        {"a run of NULs inside an unquoted field", "d,1,t" + std::string(100000, '\0') + "u,a,s,x\r\n",
         {"d|1|tu|a|s|x"}, 0},
        {"a file of NULs after the last record", "d,1,t,a,s,x\r\n" + std::string(300000, '\0'),
         {"d|1|t|a|s|x"}, 0},
        {"a quoted text of a record longer than a block", "d,1,\"" + std::string(5000, 'q') + "\",a,s,x\r\n",
         {"d|1|" + std::string(5000, 'q') + "|a|s|x"}, 0},
    };
    for (const Case& c : cases) {
        // Only two buffer sizes are used here, because each case holds up to 300000 bytes.
        for (std::size_t bufferSize : {kHitsBufferSize, std::size_t{4093}}) {
            SCOPED_TRACE(std::string(c.name) + ", buffer " + std::to_string(bufferSize));
            const Outcome outcome = ReadBytes(c.bytes, bufferSize);
            EXPECT_EQ(outcome.records, c.records);
            EXPECT_EQ(outcome.failure, c.failure);
        }
    }
}

// 200 lengths, times 6 paddings, times 2 lines, gives 2400 records. Each padding goes into the
// title in one line and into the label in the other, and both lines must read the same as the bare
// title.
TEST(HitsFileTest, LinesOfEveryLength) {
    // Titles of 0 to 199 bytes, plain, quoted, or with blanks around them in
    // one field of the line, so that every field boundary falls at every
    // position of a line and of a block.
    std::string bytes;
    std::vector<std::string> expected;
    for (int length = 0; length < 200; ++length) {
        const std::string title(static_cast<std::size_t>(length), static_cast<char>('a' + length % 26));
        const std::string n = std::to_string(length);
        // Weeks are kept from 0 to 99, so the numbers stay small and never overflow.
        const std::string weeks = std::to_string(length % 100);
        for (const std::string& padded : {title, title + "  ", "   " + title, " " + title + " ", '"' + title + '"',
                                          "  \"" + title + "\" "}) {
            bytes += "d" + n + "," + weeks + "," + padded + ",artist " + n + ",s," + title + "\r\n";
            bytes += "d" + n + "," + weeks + "," + title + ",artist " + n + ",s," + padded + "\r\n";
            expected.push_back("d" + n + "|" + weeks + "|" + title + "|artist " + n + "|s|" + title);
            expected.push_back(expected.back());
        }
    }
    for (const ReadPath& path : EveryReadPath()) {
        for (std::size_t bufferSize : {kHitsBufferSize, std::size_t{100}, std::size_t{1000}}) {
            SCOPED_TRACE(path.name + ", buffer " + std::to_string(bufferSize));
            const Outcome outcome = ReadBytes(bytes, bufferSize, path);
            EXPECT_EQ(outcome.records, expected);
            EXPECT_EQ(outcome.failure, 0);
        }
    }
}

// Lengths 1 to 5 give 1 + 2 + 3 + 4 + 5 = 15 places, and each place tries all 12 bytes, so 15 × 12
// = 180 records.
TEST(HitsFileTest, WeeksOfEveryShapeReadAsByTheFieldReader) {
    // Weeks of one to five bytes of digits and the bytes next to them ("/"
    // and ":"), each byte at each place: the record scan takes weeks of four
    // bytes at once, and the field-by-field reader byte by byte.
    const std::string bytesOf = "0123456789/:";
    std::string bytes;
    for (std::size_t length = 1; length <= 5; ++length) {
        for (std::size_t place = 0; place < length; ++place) {
            for (char byte : bytesOf) {
                std::string weeks(length, '1');
                weeks[place] = byte;
                if (length == 5 && byte != '/' && byte != ':') weeks[0] = '0';  // stays below 32768
                bytes += "d," + weeks + ",t,a,s,x\r\n";
            }
        }
    }
    // The default path is the record scan with its last runnable kernel, and the second read is
    // field by field. Agreement between the two is checked here.
    const Outcome wholeLines = ReadBytes(bytes, kHitsBufferSize);
    EXPECT_EQ(wholeLines.failure, 0);
    EXPECT_EQ(wholeLines.records.size(), 5u * 6u / 2u * bytesOf.size());
    const Outcome byteByByte = ReadBytes(bytes, kHitsBufferSize, {"field by field", true});
    EXPECT_EQ(wholeLines.records, byteByByte.records);
    EXPECT_EQ(wholeLines.failure, byteByByte.failure);
    // A few values spelt out, so that both readers cannot agree on a wrong one.
    const Outcome some =
        ReadBytes("d,7,t,a,s,x\r\nd,0042,t,a,s,x\r\nd,9999,t,a,s,x\r\nd,1:,t,a,s,x\r\n", kHitsBufferSize);
    EXPECT_EQ(some.records,
              (std::vector<std::string>{"d|7|t|a|s|x", "d|42|t|a|s|x", "d|9999|t|a|s|x", "d|1|t|a|s|x"}));
}

// 20000 records, each with a quoted title holding a comma and an artist with a trailing blank,
// which is dropped. Every i divisible by 3 is an album.
TEST(HitsFileTest, ManyRecordsAcrossRefills) {
    std::string bytes;
    std::vector<std::string> expected;
    for (int i = 0; i < 20000; ++i) {
        const std::string n = std::to_string(i);
        bytes += n + "/01/70," + std::to_string(i % 40) + ",\"Title, " + n + "\",Artist " + n +
                 " ," + (i % 3 ? "s" : "a") + ",Label\r\n";
        expected.push_back(n + "/01/70|" + std::to_string(i % 40) + "|Title, " + n + "|Artist " +
                           n + "|" + (i % 3 ? "s" : "a") + "|Label");
    }
    // 4096 and 4099 place block ends at different points in the records.
    for (std::size_t bufferSize : {kHitsBufferSize, std::size_t{4096}, std::size_t{4099}}) {
        SCOPED_TRACE(bufferSize);
        const Outcome outcome = ReadBytes(bytes, bufferSize);
        EXPECT_EQ(outcome.records, expected);
        EXPECT_EQ(outcome.failure, 0);
    }
}

// The lowest free descriptor: unchanged when an open that failed leaked none.
int LowestFreeDescriptor() {
    // dup returns the lowest free descriptor, which is closed right away. This relies on
    // descriptor 0 being open.
    const int probe = dup(0);
    close(probe);
    return probe;
}

// The failure that opening `name` in the current directory ends with, or 0.
int OpenFailure(const char* name) {
    // The lowest free descriptor is taken before the open and compared after a failure, so a
    // descriptor leaked by a failed Open shows up.
    const int lowestFree = LowestFreeDescriptor();
    HitsFile file;
    int failure = 0;
    try {
        Open(file, name);
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.kind, ProgramEnd::Kind::Failure);
        failure = end.number;
    }
    if (failure != 0) {
        // After a failed Open, the descriptor field must be left at -1.
        EXPECT_EQ(file.fd, -1);
        EXPECT_EQ(LowestFreeDescriptor(), lowestFree);
    }
    return failure;
}

TEST(HitsFileTest, OpenFailures) {
    TempDirectory directory;
    EXPECT_EQ(OpenFailure("tunario.del"), kFileNotFound);

    ASSERT_EQ(mkdir("tunario.del", 0700), 0);
    // A directory under the file's name is an access error, not a missing file.
    EXPECT_EQ(OpenFailure("tunario.del"), kPathFileAccessError);
    ASSERT_EQ(rmdir("tunario.del"), 0);

    // Neither a FIFO without a writer nor an endless device may hang the program.
    ASSERT_EQ(mkfifo("tunario.del", 0600), 0);
    // Open must not block waiting for a writer on the FIFO. It must fail instead.
    EXPECT_EQ(OpenFailure("tunario.del"), kPathFileAccessError);
    ASSERT_EQ(unlink("tunario.del"), 0);
    // Through the link the target is /dev/zero, which is not a regular file, so it is refused as
    // an access error.
    ASSERT_EQ(symlink("/dev/zero", "tunario.del"), 0);
    EXPECT_EQ(OpenFailure("tunario.del"), kPathFileAccessError);
    ASSERT_EQ(unlink("tunario.del"), 0);

    directory.Write("tunario.del", "d,1,t,a,s,x\r\n");
    // tunario.del is now a regular file, so treating it as a directory on the path gives
    // kPathNotFound.
    EXPECT_EQ(OpenFailure("tunario.del/x"), kPathNotFound);
    // A directory on the way that does not exist: the path, not the file, is missing.
    EXPECT_EQ(OpenFailure("absent/tunario.del"), kPathNotFound);
    EXPECT_EQ(OpenFailure("absent/deeper/tunario.del"), kPathNotFound);
    // Only the final name is missing here, so the failure is kFileNotFound.
    EXPECT_EQ(OpenFailure("/absent-tunario.del"), kFileNotFound);  // the root directory is there
    // An absolute path into the temporary directory behaves like a relative one.
    EXPECT_EQ(OpenFailure((directory.path() + "/absent.del").c_str()), kFileNotFound);
    EXPECT_EQ(OpenFailure("tunario.del"), 0);

    ASSERT_EQ(symlink("tunario.del", "link.del"), 0);
    EXPECT_EQ(OpenFailure("link.del"), 0);  // a link to a regular file is the file
}

// A file of more than 4 GiB, a hole after its first record: it opens, on
// 32-bit machines too, and is read from its first byte.
TEST(HitsFileTest, FileOfMoreThan4GiBOpens) {
    TempDirectory directory;
    directory.Write("tunario.del", "d,1,t,a,s,x\r\n");
    // The file is extended to 2^32 + 100 bytes, leaving a hole after the first 13 bytes.
    ASSERT_EQ(truncate("tunario.del", (off_t{1} << 32) + 100), 0);
    EXPECT_EQ(OpenFailure("tunario.del"), 0);
    HitsFile file;
    Open(file);
    HitRecord record;
    ReadRecord(file, record);
    // Reading starts at byte 0 even in a file this large.
    EXPECT_EQ(RecordLine(record), "d|1|t|a|s|x");
}

TEST(HitsFileTest, UnreadableFileIsAnAccessError) {
    // The effective user is root when geteuid is 0. Root bypasses the mode bits, so the open would
    // succeed and the test could not check anything.
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    TempDirectory directory;
    directory.Write("tunario.del", "d,1,t,a,s,x\r\n");
    // Mode 0 takes all read permission from the owner.
    ASSERT_EQ(chmod("tunario.del", 0), 0);
    EXPECT_EQ(OpenFailure("tunario.del"), kPathFileAccessError);
}

TEST(HitsFileTest, OpeningTwiceIsFileAlreadyOpen) {
    TempDirectory directory;
    directory.Write("tunario.del", "d,1,t,a,s,x\r\n");
    HitsFile file;
    Open(file);
    try {
        // The first Open was never closed, so this call must throw kFileAlreadyOpen.
        Open(file);
        ADD_FAILURE() << "the second open succeeded";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.number, kFileAlreadyOpen);
    }
}

TEST(HitsFileTest, EverySearchReadsFromTheFirstByteAgain) {
    TempDirectory directory;
    directory.Write("tunario.del", "d,1,t,a,s,x\r\ne,2,u,b,a,y\r\n");
    HitsFile file;
    HitRecord record;
    Open(file);
    ReadRecord(file, record);
    // After CloseAll, a new Open starts from the first byte rather than where the previous reading
    // stopped.
    CloseAll(file);
    Open(file);
    ReadRecord(file, record);
    EXPECT_EQ(RecordLine(record), "d|1|t|a|s|x");
    ReadRecord(file, record);
    EXPECT_TRUE(AtEnd(file));
    // Asking AtEnd twice gives the same answer, so the end test consumes nothing.
    EXPECT_TRUE(AtEnd(file));
    try {
        ReadRecord(file, record);
        ADD_FAILURE() << "a record was read past the end";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.number, kInputPastEndOfFile);
    }
}

TEST(HitsFileTest, BundledDataFileReadsEveryRecord) {
    // The path is built from the TUNARIO_TEST_DIR macro and points to the data file one directory
    // above it.
    const std::string path = std::string(TUNARIO_TEST_DIR) + "/../data/tunario.del";
    HitsFile file;
    Open(file, path.c_str());
    HitRecord record;
    std::vector<std::string> lines;
    int albums = 0, singles = 0, albumWeeks = 0, singleWeeks = 0;
    while (!AtEnd(file)) {
        ReadRecord(file, record);
        lines.push_back(RecordLine(record));
        // Every date in the bundled file is 8 bytes long.
        ASSERT_EQ(record.date.size(), 8u) << lines.back();
        if (record.kind == "a") {
            ++albums;
            albumWeeks += record.weeks;
        } else if (record.kind == "s") {
            ++singles;
            singleWeeks += record.weeks;
        }
    }
    // 418 + 850 = 1268, the number of lines, so every record's kind is "a" or "s".
    EXPECT_EQ(albums, 418);
    EXPECT_EQ(singles, 850);
    EXPECT_EQ(albumWeeks, 1717);
    EXPECT_EQ(singleWeeks, 2161);
    ASSERT_EQ(lines.size(), 1268u);
    EXPECT_EQ(lines.front(), "08/04/58|2|Poor Little Fool|Ricky Nelson|s|Imperial");
    EXPECT_EQ(lines.back(), "12/25/99|1|Born Again|The Notorious B.I.G.|a|");
    // The quotes inside an unquoted artist are kept as ordinary bytes.
    EXPECT_EQ(lines[12], "05/11/59|1|The Happy Organ|Dave \"Baby\" Cortez|s|Clock");
    EXPECT_EQ(lines[233], "03/29/69|7|Blood, Sweat & Tears|Blood, Sweat & Tears|a|");
    EXPECT_EQ(lines[716], "05/28/83|6|Flashdance ... What a Feeling|Irene Cara|s|Casablanca");
    // The two blanks inside the title stay, because only leading and trailing blanks are dropped.
    EXPECT_EQ(lines[1046], "11/21/92|1|Timeless  (The Classics)|Michael Bolton|a|");
    // A name holding byte 82h has to appear in exactly four records, read byte for byte.
    const std::string celine = "C\x82line Dion";
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& l) { return l.find(celine) != std::string::npos; }),
              4);
}

}  // namespace
}  // namespace tunario
