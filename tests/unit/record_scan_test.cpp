// The record scan: its kernels compute the same masks; it takes the shapes
// it is meant to take, in one pass, and leaves every other record untouched
// to the field-by-field reader; and reading records of every shape through
// it gives what a plain byte-by-byte reading of the grammar gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "console/failure.h"
#include "reader/block_masks.h"
#include "reader/field_reader.h"
#include "reader/hits_file.h"
#include "reader/record_scan.h"
#include "reader/scan_index.h"
#include "tests/fuzz/reference_reader.h"
#include "tests/support/record_line.h"
#include "tests/support/scan_kernel_in_use.h"
#include "tests/support/temp_directory.h"

namespace tunario {
namespace {

using testing::TempDirectory;

std::string operator""_b(const char* text, std::size_t length) { return std::string(text, length); }

// A range of bytes, from `low` to `high`.
struct ByteRange {
    unsigned char low, high;
};

// What a kernel computes for one block: its masks, the quotes' inside, a
// byte's, the digits' and a range's masks, and where byte tests pass.
template <typename Kernel>
std::vector<std::uint64_t> KernelFigures(const unsigned char* block, const ByteTest (&tests)[3], ByteRange range) {
    const BlockMasks m = Kernel::Scan(block);
    return {m.quotes,
            m.commas,
            m.returns,
            m.lineFeeds,
            m.blanks,
            m.tabs,
            m.controls,
            Kernel::InsideQuotes(m.quotes),
            Kernel::Equal(block, 0x1A),
            Kernel::Within(block, '0', '9'),
            Kernel::Within(block, range.low, range.high),
            Kernel::Passing(block, tests)};
}

std::vector<std::uint64_t> KernelFigures(ScanKernel kernel, const unsigned char* block, const ByteTest (&tests)[3],
                                         ByteRange range) {
    switch (kernel) {
#if defined(__SSE2__)
    case ScanKernel::kSse2:
        return KernelFigures<Sse2Kernel>(block, tests, range);
#endif
#if defined(TUNARIO_HAS_AVX2_KERNEL)
    case ScanKernel::kAvx2:
        return KernelFigures<Avx2Kernel>(block, tests, range);
    case ScanKernel::kAvx512:
        return KernelFigures<Avx512Kernel>(block, tests, range);
#endif
#if defined(TUNARIO_HAS_NEON_KERNEL)
    case ScanKernel::kNeon:
        return KernelFigures<NeonKernel>(block, tests, range);
#endif
    case ScanKernel::kPortable:
        return KernelFigures<PortableKernel>(block, tests, range);
    default:
        ADD_FAILURE() << ScanKernelName(kernel) << " runs but is not tested";
        return {};
    }
}

// The same figures taken one byte and one bit at a time.
std::vector<std::uint64_t> FiguresByteByByte(const unsigned char* block, const ByteTest (&tests)[3], ByteRange range) {
    std::vector<std::uint64_t> figures(12, 0);
    bool inside = false;
    for (unsigned i = 0; i < 64; ++i) {
        const unsigned char byte = block[i];
        const std::uint64_t bit = std::uint64_t{1} << i;
        const bool passes = std::all_of(std::begin(tests), std::end(tests), [&](const ByteTest& test) {
            return (block[i + test.offset] & test.mask) == test.value;
        });
        inside = inside != (byte == '"');
        const bool flags[12] = {byte == '"',
                                byte == ',',
                                byte == '\r',
                                byte == '\n',
                                byte == ' ',
                                byte == '\t',
                                byte == 0 || byte == 0x1A,
                                inside,
                                byte == 0x1A,
                                byte >= '0' && byte <= '9',
                                byte >= range.low && byte <= range.high,
                                passes};
        for (int k = 0; k < 12; ++k) figures[k] |= flags[k] ? bit : 0;
    }
    return figures;
}

TEST(RecordScanTest, KernelsComputeTheSameMasks) {
    std::mt19937 random(1958);
    const std::string common = "\",\r\n \t\0\x1A" "ab09/:Zz"_b;
    for (int round = 0; round < 2000; ++round) {
        unsigned char bytes[128];  // a block and the bytes that the byte tests read after it
        for (unsigned char& byte : bytes) {
            byte = random() % 4 == 0 ? static_cast<unsigned char>(random())
                                     : static_cast<unsigned char>(common[random() % common.size()]);
        }
        // A letter's test and two others at offsets from 0 to 63, or none.
        const ByteTest tests[3] = {{0xDF, 'Z', 0},
                                   {static_cast<unsigned char>(round % 3 == 0 ? 0 : 0xFF), 'a',
                                    static_cast<std::size_t>(round % 2)},
                                   {0xFF, static_cast<unsigned char>(round % 5 == 0 ? '/' : ','),
                                    static_cast<std::size_t>(round % 64)}};
        // Any range up to 7Fh: from one byte to all of them.
        const auto first = static_cast<unsigned char>(random() % 0x80);
        const ByteRange range{first, static_cast<unsigned char>(first + random() % (0x80 - first))};
        const std::vector<std::uint64_t> expected = FiguresByteByByte(bytes, tests, range);
        for (ScanKernel kernel : RunnableScanKernels()) {
            EXPECT_EQ(KernelFigures(kernel, bytes, tests, range), expected) << ScanKernelName(kernel);
        }
    }
    // From an opening quote up to, not including, its closing quote; an
    // opening quote without one goes on to the end of the block.
    EXPECT_EQ(PortableKernel::InsideQuotes(0b1000100), std::uint64_t{0b0111100});
    EXPECT_EQ(PortableKernel::InsideQuotes(std::uint64_t{1} << 60), std::uint64_t{0xF} << 60);
}

// What one scan of `bytes` from its first byte gives, with every kernel:
// the record, and where the reading then stands ("" and 0 when it declines).
struct Scanned {
    std::string record;
    std::uint64_t offset = 0;
};

std::vector<Scanned> ScanOnce(const std::string& bytes) {
    TempDirectory directory;
    directory.Write("tunario.del", bytes);
    std::vector<Scanned> results;
    for (ScanKernel kernel : RunnableScanKernels()) {
        const testing::ScanKernelInUse inUse(kernel);
        HitsFile file;
        Open(file);
        AtEnd(file);  // fills the buffer
        std::string record;
        ScanRecord(file, [&](const RecordView& view) {
            record = testing::RecordLine(view);
            return true;
        });
        results.push_back({record, ReadOffset(file)});
    }
    return results;
}

TEST(RecordScanTest, TakesTheSimpleShapesInOnePass) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string record;
        std::uint64_t offset;
    };
    const Case cases[] = {
        {"a plain line", "08/04/58,2,Poor Little Fool,Ricky Nelson,s,Imperial\r\nnext",
         "08/04/58|2|Poor Little Fool|Ricky Nelson|s|Imperial", 53},
        {"every text field quoted", "\"d\",12,\"t\",\"a\",\"s\",\"x\"\r\nnext", "d|12|t|a|s|x", 24},
        {"empty quoted fields", "\"\",1,\"\",\"\",\"\",\"\"\r\n", "|1||||", 18},
        {"quoted commas and line ends", "d,1,\"a,\r\nb\",\"\",s,\"x\"\r\n", "d|1|a,\r\nb||s|x", 22},
        {"blanks around fields and quotes", "  d , 3 , \"t\"  , a b ,s,\"\" \r\n", "d|3|t|a b|s|", 29},
        {"TABs around fields", "\td\t,\t42\t,\t t,a,s,x\r\n", "d\t|42|t|a|s|x", 20},
        {"a CR-only line end", "d,1,t,a,s,x\re", "d|1|t|a|s|x", 12},
        {"the sixth field ended by a comma", "d,1,t,a,s,x,y\r\n", "d|1|t|a|s|x", 12},
        {"a record over two lines", "d,1,t\r\na,s,x\r\n", "d|1|t|a|s|x", 14},
        {"an empty line as an empty field", "\r\n1,t,a,s,x\r\n", "|1|t|a|s|x", 13},
        {"a line longer than a block",
         "d,1," + std::string(100, 't') + ",\"" + std::string(100, 'a') + "\",s,x\r\n",
         "d|1|" + std::string(100, 't') + "|" + std::string(100, 'a') + "|s|x", 213},
        {"NULs and LFs that the fields drop", "d\0,1,\"t\0\n\",a\nb,s,x\0\r\n"_b, "d|1|t\n|ab|s|x", 21},
        {"blanks around weeks", "d, 7 ,t,a,s,x\r\n", "d|7|t|a|s|x", 15},
        {"every field quoted, where quoted weeks read as 0", "\"d\", \"12\" ,\"t\",\"a\",\"s\",\"x\"\r\n",
         "d|0|t|a|s|x", 28},
        {"quotes inside an unquoted field", "d,1,The Happy Organ,Dave \"Baby\" Cortez,s,x\r\n",
         "d|1|The Happy Organ|Dave \"Baby\" Cortez|s|x", 44},
        {"a record of the longest length scanned", testing::RecordOfLength(kLongestScannedRecord) + "next",
         "d|1|t|a|s|" + std::string(kLongestScannedRecord - 12, 'x'), kLongestScannedRecord},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Scanned& scanned : ScanOnce(c.bytes)) {
            EXPECT_EQ(scanned.record, c.record);
            EXPECT_EQ(scanned.offset, c.offset);
        }
    }
}

TEST(RecordScanTest, LeavesOtherShapesToTheFieldReader) {
    const std::string cases[] = {
        "d,1,t,a,s,x",                                    // no separator after the sixth field
        "d,1,t,a,s,x\r",                                  // the byte after the CR is not known
        "d,1,t,a,s,x\x1A\r\n",                            // a 1Ah ends the data
        "d,1,\"t\x1A\",a,s,x\r\n",                        // even inside quotes
        "d,12345,t,a,s,x\r\n",                            // weeks of five digits may overflow
        "d,2.5,t,a,s,x\r\n",                              // weeks other than digits
        "d,3 4,t,a,s,x\r\n",                              // a blank ends weeks and 4 starts the title
        "d,\"3 4\",t,a,s,x\r\n",                          // a blank ends weeks even between quotes
        "d,\"3,4\",t,a,s,x\r\n",                          // and so does a comma
        "d,\"3\"4,t,a,s,x\r\n",                           // bytes after quoted weeks
        "d,1\0,t,a,s,x\r\n"_b,                            // nor do NULs
        "d,1,a\"b,c\"d,s,x\r\n",                          // quotes inside an unquoted field around a comma
        "d,1,\t\"t\",a,s,x\r\n",                          // a quote after a TAB
        "d,1,\"t\"u,a,s,x\r\n",                           // bytes after a closing quote
        "d,1,\"t,a,s,x\r\n",                              // a quote that never closes
        "d,1,t,a,s,x\n\r\n",                              // a CR right after a dropped LF ends nothing
        testing::RecordOfLength(kLongestScannedRecord + 1),  // a record over the scan's length
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(::testing::PrintToString(bytes));
        for (const Scanned& scanned : ScanOnce(bytes)) {
            EXPECT_EQ(scanned.record, "");
            EXPECT_EQ(scanned.offset, 0u);
        }
    }
}

// A text's value from every shape of its edges: the field-by-field reader
// gives the value, and the scan gives the same where it takes the record
// (unmarked fields, and fields marked for a NUL, an LF or a quote) and
// declines where only the field-by-field reader knows the shape.
TEST(RecordScanTest, TextValuesAsTheFieldReaderGivesThem) {
    struct Case {
        std::string field;
        std::string value;
        bool scanned;
    };
    const Case cases[] = {
        {"  a b  ", "a b", true},                  // blanks around
        {"\t a\t ", "a\t", true},                  // TABs lead, and stay at the end
        {" \"q \" ", "q ", true},                  // a quoted text and blanks around it
        {"\0 \ta "_b, "a", true},                  // blanks and TABs that lead once a NUL is dropped
        {"\0\t"_b, "", true},                      // nothing but a TAB once a NUL is dropped
        {" \"q\0r\" "_b, "qr", true},              // a NUL between quotes
        {" a\n b\n", "a b", true},                 // LFs that an unquoted text drops
        {"a \"b\" c", "a \"b\" c", true},          // quotes inside an unquoted text
        {"\t\"q\" x", "q", false},                 // a quote after a TAB
        {"\0\"q\" x"_b, "q", false},               // a quote after a dropped NUL
        {"\n\"q\" x", "q", false},                 // a quote after a dropped LF
        {"\t\"q  ", "q  ", false},                 // a quote that no quote closes keeps its blanks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.field));
        const std::string bytes = "d,1," + c.field + ",a,s,x\r\n";
        TempDirectory directory;
        directory.Write("tunario.del", bytes);
        HitsFile file;
        Open(file);
        HitRecord record;
        ReadFields(file, record);
        EXPECT_EQ(record.title, c.value);
        for (const Scanned& scanned : ScanOnce(bytes)) {
            EXPECT_EQ(scanned.record, c.scanned ? "d|1|" + c.value + "|a|s|x" : "");
        }
    }
}

// Records of every shape the grammar knows, a few at a time: fields from a
// list of shapes, separated by commas and every kind of line end, with
// blank tails and 1Ahs now and then.
std::string RandomRecords(std::mt19937& random) {
    static const std::string kFields[] = {
        "",        "x",          "ab c",       "  x",          "x  ",         "\tx",        "x\t",
        "\"q\"",   "\"\"",       " \"q\"  ",   "\"a,b\"",      "\"a\r\nb\"",  "a\"b",       "\"a\"b",
        "\0x"_b,   "x\0"_b,      "x\ny",       "\n",           "12",          " 3 ",        "\t4\t",
        "2.5",     "40000",      "\"5\"",      "3 4",          "\x1A",        std::string(70, 'w'),
        std::string(1, '"').append(80, 'v').append(1, '"'),
    };
    static const std::string kSeparators[] = {",", ",", ",", "\r\n", "\r", "\n", "\r\n\r\n", " ,"};
    std::string bytes;
    const int records = 1 + static_cast<int>(random() % 4);
    for (int record = 0; record < records; ++record) {
        const int fields = 5 + static_cast<int>(random() % 3);
        for (int field = 0; field < fields; ++field) {
            bytes += kFields[random() % std::size(kFields)];
            bytes += field + 1 < fields ? kSeparators[random() % std::size(kSeparators)] : "\r\n";
        }
    }
    if (random() % 4 == 0) bytes += "\r\n \t\0"_b.substr(0, random() % 6);
    return bytes;
}

reference::Outcome ReadEvery(std::size_t bufferSize, bool fieldsOnly) {
    reference::Outcome outcome;
    HitsFile file;
    file.bufferSize = bufferSize;
    try {
        Open(file);
        HitRecord record;
        while (!AtEnd(file)) {
            if (fieldsOnly) {
                ReadFields(file, record);
            } else {
                ReadRecord(file, record);
            }
            outcome.records.push_back(testing::RecordLine(record));
            outcome.offsets.push_back(ReadOffset(file));
        }
    } catch (const ProgramEnd& end) {
        outcome.failure = end.number;
    }
    outcome.offsets.push_back(ReadOffset(file));
    return outcome;
}

TEST(RecordScanTest, EveryPathReadsAsThePlainGrammar) {
    std::mt19937 random(1999);
    TempDirectory directory;
    for (int round = 0; round < 1500; ++round) {
        const std::string bytes = RandomRecords(random);
        directory.Write("tunario.del", bytes);
        const reference::Outcome expected = reference::Reader(bytes).ReadAll();
        for (std::size_t bufferSize : {kHitsBufferSize, std::size_t{1}, std::size_t{7}, std::size_t{64}}) {
            SCOPED_TRACE(::testing::PrintToString(bytes) + ", buffer " + std::to_string(bufferSize));
            EXPECT_EQ(ReadEvery(bufferSize, true), expected) << "field by field";
            for (ScanKernel kernel : RunnableScanKernels()) {
                const testing::ScanKernelInUse inUse(kernel);
                EXPECT_EQ(ReadEvery(bufferSize, false), expected) << ScanKernelName(kernel);
            }
        }
        if (HasFailure()) break;
    }
}

}  // namespace
}  // namespace tunario
