// Passing over the records a search cannot want: the skip passes the
// shapes it can vouch for and stops at the start of the first record it
// cannot, with every kernel; and a search that skips lists the records, and
// ends with the failure, that reading every record field by field gives.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "console/failure.h"
#include "reader/field_reader.h"
#include "reader/hits_file.h"
#include "reader/read_record_if.h"
#include "reader/record_skip.h"
#include "reader/scan_index.h"
#include "reader/text_match.h"
#include "tests/support/case_table.h"
#include "tests/support/record_line.h"
#include "tests/support/scan_kernel_in_use.h"
#include "tests/support/temp_directory.h"

namespace tunario {
namespace {

using testing::TempDirectory;

std::string operator""_b(const char* text, std::size_t length) { return std::string(text, length); }

const std::string kPlainRecord = "08/04/58,2,Poor Little Fool,Ricky Nelson,s,Imperial\r\n";

std::string Repeated(const std::string& record, int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i) bytes += record;
    return bytes;
}

// `text` with a NUL after each byte, as a file of two bytes a character
// holds it.
std::string TwoBytesACharacter(const std::string& text) {
    std::string bytes;
    for (char byte : text) bytes += {byte, '\0'};
    return bytes;
}

struct SkipCase {
    const char* name;
    std::string record;  // between plain records
    RecordField field;
    const char* upperKey;
    bool passed;  // the skip goes past it; otherwise it stops at its start
};

const SkipCase kSkipCases[] = {
    {"a plain record", kPlainRecord, RecordField::Artist, "ZQX", true},
    {"the key's bytes in the artist", "d,1,t,The Zqx Band,s,x\r\n", RecordField::Artist, "ZQX", false},
    {"the key's bytes in the title", "d,1,Zqx,a,s,x\r\n", RecordField::Title, "ZQX", false},
    {"the key in another field than the searched one", "d,1,Zqx,a,s,Zqx\r\n", RecordField::Artist, "ZQX", true},
    {"the key's first two bytes without its last", "d,1,t,Zqa Zq,s,x\r\n", RecordField::Artist, "ZQX", true},
    {"a key of one byte", "d,1,t,Alvin,s,x\r\n", RecordField::Artist, "V", false},
    {"a quoted artist holding the key", "d,1,t, \"Zqx, and Co\" ,s,x\r\n", RecordField::Artist, "ZQX", false},
    {"a quoted title with a comma", "d,1,\"Yes, Sir\",a,s,x\r\n", RecordField::Artist, "ZQX", true},
    {"blanks before a quoted artist", "d, 1, \"t\",  \"a\" , s, x\r\n", RecordField::Artist, "ZQX", true},
    {"a CR LF inside quotes", "d,1,\"t\r\nu\",a,s,x\r\n", RecordField::Artist, "ZQX", true},
    {"a CR-only line end", "d,1,t,a,s,x\r", RecordField::Artist, "ZQX", true},
    {"weeks of four digits", "d,1234,t,a,s,x\r\n", RecordField::Artist, "ZQX", true},
    {"weeks of five digits, which may overflow", "d,12345,t,a,s,x\r\n", RecordField::Artist, "ZQX", false},
    {"empty weeks, as in a record of blank lines that may end the data", "d,,t,a,s,x\r\n", RecordField::Artist, "ZQX",
     false},
    {"a record of blank lines", "\r\n \r\n\t\r\n\0\r\n\r\n\r\n"_b, RecordField::Artist, "ZQX", false},
    {"a blank before the weeks", "d, 2,t,a,s,x\r\n", RecordField::Artist, "ZQX", true},
    {"a TAB before the weeks", "d,\t2,t,a,s,x\r\n", RecordField::Artist, "ZQX", true},
    {"blanks around the weeks", "d , 2  ,t,a,s,x\r\n", RecordField::Artist, "ZQX", true},
    {"a TAB before the weeks, blanks after", "d,\t2 ,t,a,s,x\r\n", RecordField::Artist, "ZQX", true},
    {"blanks alone in the weeks", "d,   ,t,a,s,x\r\n", RecordField::Artist, "ZQX", false},
    {"blanks, then a TAB, before the weeks", "d,  \t2,t,a,s,x\r\n", RecordField::Artist, "ZQX", true},
    {"a TAB between the digits", "d,1\t2,t,a,s,x\r\n", RecordField::Artist, "ZQX", true},
    {"five digits and TABs, which may overflow", "d,\t1234,t,a,s,x\r\n", RecordField::Artist, "ZQX", false},
    {"digits after a blank, which start the next field", "d,2 3,t,a,s,x\r\n", RecordField::Artist, "ZQX", false},
    {"a TAB after a blank", "d,2 \t,t,a,s,x\r\n", RecordField::Artist, "ZQX", false},
    {"a TAB after a blank, before the digits", "d,\t 2,t,a,s,x\r\n", RecordField::Artist, "ZQX", false},
    {"every field quoted, the weeks too", "\"d\",\"12\",\"t\",\"a\",\"s\",\"x\"\r\n", RecordField::Artist, "ZQX", true},
    {"blanks around quoted weeks", "d,  \"2\" ,t,a,s,x\r\n", RecordField::Artist, "ZQX", true},
    {"a blank inside quoted weeks", "d,\"1 2\",t,a,s,x\r\n", RecordField::Artist, "ZQX", false},
    {"a comma inside quoted weeks", "d,\"1,2\",t,a,s,x\r\n", RecordField::Artist, "ZQX", false},
    {"a letter in the weeks", "d,2E4,t,a,s,x\r\n", RecordField::Artist, "ZQX", false},
    {"a NUL in the label", "d,1,t,a,s,x\0\0\r\n"_b, RecordField::Artist, "ZQX", true},
    {"a NUL in the artist, which the value drops", "d,1,t,Zq\0x,s,x\r\n"_b, RecordField::Artist, "ZQX", false},
    {"a NUL in the weeks, which the number drops", "d,1\0,t,a,s,x\r\n"_b, RecordField::Artist, "ZQX", true},
    // (From its first byte, so that where the artist runs on into the next
    // block the NULs stand in both: a key's first byte tested in a block
    // without NULs stops the skip when the field drops bytes after it.)
    {"NULs in the artist, without the key's first byte", "d,1,t,\0a\0b\0,s,x\r\n"_b, RecordField::Artist, "ZQX", true},
    {"two bytes a character", TwoBytesACharacter("d,1,t,a,s,x\r\n"), RecordField::Artist, "ZQX", true},
    {"two bytes a character, weeks of two digits", TwoBytesACharacter("d,12,t,a,s,x\r\n"), RecordField::Artist, "ZQX",
     true},
    {"two bytes a character, the key in the artist", TwoBytesACharacter("d,1,t,Zqx,s,x\r\n"), RecordField::Artist,
     "ZQX", false},
    {"two bytes a character, the key's first letters without its last", TwoBytesACharacter("d,1,t,The Beatles,s,x\r\n"),
     RecordField::Artist, "THE BEATLESZ", true},
    {"two bytes a character, the key's first letters in a short artist, the line's end within the key's length",
     TwoBytesACharacter("d,1,t,The Who,s,\r\n"), RecordField::Artist, "THE BEATLESZ", true},
    {"two bytes a character, a key of three bytes without its last", TwoBytesACharacter("d,1,t,Zqa,s,x\r\n"),
     RecordField::Artist, "ZQX", true},
    {"a 1Ah, which ends the data", "d,1,t,a,s,x\x1A\r\n", RecordField::Artist, "ZQX", false},
    {"the year's digits in the date", "08/04/57,1,t,a,s,x\r\n", RecordField::Date, "57", false},
    {"the year's digits starting the date", "57/04/08,1,t,a,s,x\r\n", RecordField::Date, "57", false},
    {"the year's digits in another field than the date", "08/04/58,1,t,57,s,57\r\n", RecordField::Date, "57", true},
    {"a quoted date holding the year", " \"08/04/57\" ,1,t,a,s,x\r\n", RecordField::Date, "57", false},
    {"a NUL in the date, which the value drops",
     "08/04/5\0"
     "7,1,t,a,s,x\r\n"_b,
     RecordField::Date, "57", false},
    {"a year of one character", "7,1,t,a,s,x\r\n", RecordField::Date, "7", false},
    {"an LF alone, which the title drops", "d,1,t\nu,a,s,x\r\n", RecordField::Artist, "ZQX", true},
    {"an LF alone in the artist, which holds the key without it", "d,1,t,Zq\nx,s,x\r\n", RecordField::Artist, "ZQX",
     false},
    {"an LF right before a CR, which then ends nothing", "d,1,t,a,s,x\n\r\n", RecordField::Artist, "ZQX", false},
    {"an LF, then a NUL before a CR, which ends the field", "d,1,t,a,s,x\n\0\r\n"_b, RecordField::Artist, "ZQX", true},
    {"a quote inside an unquoted title", "d,1,Say \"Hi\",a,s,x\r\n", RecordField::Artist, "ZQX", false},
    {"a byte after a closing quote", "d,1,\"t\"u,a,s,x\r\n", RecordField::Artist, "ZQX", false},
    {"a byte after blanks after a closing quote", "d,1,\"t\"   u,a,s,x\r\n", RecordField::Artist, "ZQX", false},
    {"a record of the longest length passed", testing::RecordOfLength(kLongestScannedRecord), RecordField::Artist,
     "ZQX", true},
    {"a record one byte longer", testing::RecordOfLength(kLongestScannedRecord + 1), RecordField::Artist, "ZQX", false},
};

// Where the skip, run from the start of the hits file in the current
// directory, stops with each kernel.
std::string_view FieldOf(const RecordView& view, RecordField field) {
    switch (field) {
    case RecordField::Date:
        return view.date;
    case RecordField::Title:
        return view.title;
    default:
        return view.artist;
    }
}

std::vector<std::pair<const char*, std::size_t>> SkipStops(const KeyFilter& filter) {
    std::vector<std::pair<const char*, std::size_t>> stops;
    for (ScanKernel kernel : RunnableScanKernels()) {
        const testing::ScanKernelInUse inUse(kernel);
        HitsFile file;
        Open(file);
        EXPECT_FALSE(AtEnd(file)) << "fills the buffer";
        SkipRecordsWithout(file, filter);
        stops.emplace_back(ScanKernelName(kernel), file.position);
        CloseAll(file);
    }
    return stops;
}

// `records`, then one that starts with `head` and whose label puts byte
// `offset` of the record after them at place `place` of a block.
std::string RecordsPlacing(const std::string& records, const std::string& head, std::size_t offset, std::size_t place) {
    const std::size_t filler = (place + 64 - (records.size() + head.size() + 2 + offset) % 64) % 64;
    return records + head + std::string(filler, 'x') + "\r\n";
}

// Plain records, then one whose label puts byte `offset` of the record after
// them at place `place` of a block.
std::string RecordsPlacing(std::size_t offset, std::size_t place) {
    return RecordsPlacing(Repeated(kPlainRecord, 3), "d,1,t,a,s,", offset, place);
}

TEST(RecordSkipTest, PassesWhatItCanVouchForAndStopsAtTheRest) {
    // Each shape starting at every place of a block, so that every carry
    // from one block to the next is taken.
    testing::ForEachCase(kSkipCases, [](const SkipCase& c) {
        TempDirectory directory;
        for (std::size_t place = 0; place < 64; ++place) {
            SCOPED_TRACE("at " + std::to_string(place));
            const std::string before = RecordsPlacing(0, place);
            directory.Write("tunario.del", before + c.record + Repeated(kPlainRecord, 20));
            for (const auto& [kernel, position] : SkipStops(FilterFor(c.field, c.upperKey))) {
                SCOPED_TRACE(kernel);
                if (c.passed) {
                    EXPECT_GT(position, before.size() + c.record.size());
                } else {
                    EXPECT_EQ(position, before.size());
                }
            }
        }
    });
}

struct Listing {
    std::vector<std::string> records;
    int failure = 0;
    std::uint64_t stoppedAt = 0;  // where the reading stopped
    bool operator==(const Listing&) const = default;
};

void PrintTo(const Listing& listing, std::ostream* out) {
    *out << listing.records.size() << " records, failure " << listing.failure << ", stopped at " << listing.stoppedAt;
}

// A search of the hits file in the current directory for `upperKey` in
// `field`: with the skip and the record scan, or reading every record field
// by field.
Listing Search(const KeyFilter& filter, const std::function<bool(const RecordView&)>& matches, std::size_t bufferSize,
               bool skip) {
    Listing listing;
    HitsFile file;
    file.bufferSize = bufferSize;
    try {
        Open(file);
        HitRecord record;
        for (;;) {
            if (skip) SkipRecordsWithout(file, filter);
            if (AtEnd(file)) break;
            if (skip) {
                if (!ReadRecordIf(file, record, matches)) continue;
            } else {
                ReadFields(file, record);
                if (!matches(ViewOf(record))) continue;
            }
            listing.records.push_back(testing::RecordLine(record));
        }
    } catch (const ProgramEnd& end) {
        listing.failure = end.number;
    }
    listing.stoppedAt = ReadOffset(file);
    CloseAll(file);
    return listing;
}

Listing Search(RecordField field, const std::string& upperKey, std::size_t bufferSize, bool skip) {
    return Search(
        FilterFor(field, upperKey),
        [&](const RecordView& view) { return ContainsUpperCased(FieldOf(view, field), upperKey); }, bufferSize, skip);
}

// A weeks search for the values from `low` to `high`.
Listing Search(int low, int high, std::size_t bufferSize, bool skip) {
    return Search(
        FilterForWeeks(low, high), [&](const RecordView& view) { return view.weeks >= low && view.weeks <= high; },
        bufferSize, skip);
}

TEST(RecordSkipTest, SearchesListWhatTheFieldReaderLists) {
    // Every shape of the table in one file, between plain records, then
    // endings that fail the reading or end the data. (The 1Ah, which would
    // end the data before the endings, has a file of its own.)
    std::string shapes;
    for (const SkipCase& c : kSkipCases) {
        if (c.record.find(static_cast<char>(kEndOfData)) == std::string::npos) {
            shapes += Repeated(kPlainRecord, 3) + c.record;
        }
    }
    const std::string files[] = {
        shapes,
        shapes + "d,1,t,a,s",                         // cut short
        shapes + "d,99999,t,a,s,x\r\n",               // overflow
        shapes + "\r\n \r\n\0"_b,                     // a blank tail
        shapes + Repeated("  \t\r\n\0\0\r\n"_b, 30),  // a blank tail of many records
        Repeated("d,1,t,\"Zqx, Ltd\",s,x\r\n", 300),  // every record a match
        Repeated(kPlainRecord, 2000) + "\x1A" + kPlainRecord,
        TwoBytesACharacter(Repeated(kPlainRecord, 100) + "d,12,t,The Zqx Band,s,x\r\n" + Repeated(kPlainRecord, 100)),
    };
    const std::pair<RecordField, const char*> searches[] = {
        {RecordField::Artist, "ZQX"},
        {RecordField::Title, "ZQX"},
        {RecordField::Artist, "E"},
        {RecordField::Title, "FOOL"},
        {RecordField::Artist, "RICKY NELSON"},
        {RecordField::Date, "57"},
        {RecordField::Date, "58"},
        {RecordField::Date, "7"},
    };
    for (const std::string& bytes : files) {
        TempDirectory directory;
        directory.Write("tunario.del", bytes);
        for (const auto& [field, key] : searches) {
            SCOPED_TRACE(key);
            const Listing expected = Search(field, key, kHitsBufferSize, false);
            for (ScanKernel kernel : RunnableScanKernels()) {
                SCOPED_TRACE(ScanKernelName(kernel));
                const testing::ScanKernelInUse inUse(kernel);
                for (std::size_t bufferSize : {kHitsBufferSize, std::size_t{100}, std::size_t{200}}) {
                    EXPECT_EQ(Search(field, key, bufferSize, true), expected) << "buffer of " << bufferSize;
                }
            }
        }
    }
}

TEST(RecordSkipTest, PassesAWeeksFieldOnlyWhereTheFieldReaderReadsOneRecord) {
    // Every weeks field of up to four bytes of nines, blanks, TABs, quotes
    // and NULs, and of up to nine nines and NULs, starting at the middle of
    // a block and at each place that splits it across two.
    // The key stands in the title, where a weeks field read as two fields
    // would put the artist; so the field reader lists nothing and fails
    // nothing exactly where the record reads as one record of six fields.
    std::vector<std::string> weeksFields{""};
    for (std::size_t from = 0; weeksFields[from].size() < 4; ++from) {
        for (char byte : {'9', ' ', '\t', '"', '\0'}) weeksFields.push_back(weeksFields[from] + byte);
    }
    for (std::size_t from = 0; weeksFields[from].size() < 9; ++from) {
        if (weeksFields[from].find_first_not_of("9\0"_b) != std::string::npos) continue;
        for (char byte : {'9', '\0'}) {
            if (weeksFields[from].size() >= 4) weeksFields.push_back(weeksFields[from] + byte);
        }
    }
    for (const std::string& weeks : weeksFields) {
        const std::string record = "d," + weeks + ",Zqx,a,s,x\r\n";
        TempDirectory directory;
        directory.Write("tunario.del", record);
        const Listing listing = Search(RecordField::Artist, "ZQX", kHitsBufferSize, false);
        const bool oneRecord = listing.records.empty() && listing.failure == 0;
        for (std::size_t weeksStart : {33, 56, 57, 58, 59, 60, 61, 62, 63}) {
            SCOPED_TRACE("weeks \"" + weeks + "\" at " + std::to_string(weeksStart));
            const std::string before = RecordsPlacing(2, weeksStart);
            directory.Write("tunario.del", before + record + Repeated(kPlainRecord, 3));
            for (const auto& [kernel, position] : SkipStops(FilterFor(RecordField::Artist, "ZQX"))) {
                SCOPED_TRACE(kernel);
                if (position > before.size()) {
                    EXPECT_TRUE(oneRecord) << "passed";
                } else {
                    EXPECT_EQ(position, before.size());
                }
            }
        }
    }
}

TEST(RecordSkipTest, StopsAtAKeyThatDroppedBytesPartAtAnyPlaceInABlock) {
    // The artist holds the key once its NULs or LFs are dropped; the key
    // starts at each place of a block, the dropped bytes coming in the block
    // after it where the key starts near the end. Where dropped and kept
    // bytes alternate at first, then stop alternating before the field ends,
    // the key's last byte is not where every other byte would put it; a
    // quote in the label may stand in the block after the key.
    struct DroppedBytesCase {
        std::string artist;
        const char* upperKey;
        const char* label;
    };
    std::vector<DroppedBytesCase> cases;
    for (const std::string& artist :
         {"Zq\0x"_b, "Zq\nx"_b, "Z\0q\0x\0"_b, "\0Z\0q\0x\0"_b, "Z\0\nqx"_b, "Z\0\0\0qx"_b, "Z\0q\0\0x"_b, "Z\0q\nx"_b,
          "Z\0q\0\nx"_b, "Z\0q\0\0\0x"_b, "Z\nqx"_b, "Z\0qx"_b}) {
        cases.push_back({artist, "ZQX", "x"});
    }
    cases.push_back({"Z\0qxw"_b, "ZQXW", "x"});
    cases.push_back({"Z\0q\0\0x"_b, "ZQX", "\"x\""});
    for (const DroppedBytesCase& c : cases) {
        for (std::size_t keyStart = 0; keyStart < 64; ++keyStart) {
            SCOPED_TRACE(::testing::PrintToString(c.artist) + " at " + std::to_string(keyStart));
            const std::string before = RecordsPlacing(6, keyStart);
            TempDirectory directory;
            directory.Write("tunario.del",
                            before + "d,1,t," + c.artist + ",s," + c.label + "\r\n" + Repeated(kPlainRecord, 3));
            for (const auto& [kernel, position] : SkipStops(FilterFor(RecordField::Artist, c.upperKey))) {
                SCOPED_TRACE(kernel);
                EXPECT_EQ(position, before.size());
            }
        }
    }
}

TEST(RecordSkipTest, StopsAtTheYearInADateAtAnyPlaceInABlock) {
    // The date's year, and the date's first byte, at each place of a block:
    // the record before ends in a CR LF that a block's end may split.
    const std::pair<std::size_t, const char*> keys[] = {{6, "57"}, {0, "01"}};
    for (const auto& [offset, key] : keys) {
        for (std::size_t keyStart = 0; keyStart < 64; ++keyStart) {
            SCOPED_TRACE(std::string(key) + " at " + std::to_string(keyStart));
            const std::string before = RecordsPlacing(offset, keyStart);
            TempDirectory directory;
            directory.Write("tunario.del", before + "01/01/57,1,t,a,s,x\r\n" + Repeated(kPlainRecord, 3));
            for (const auto& [kernel, position] : SkipStops(FilterFor(RecordField::Date, key))) {
                SCOPED_TRACE(kernel);
                EXPECT_EQ(position, before.size());
            }
        }
    }
}

TEST(RecordSkipTest, AWeeksSearchStopsAtTheNumbersItWantsAndPassesTheOthers) {
    // Every number of one or two digits, with leading zeros too and after
    // one or two TABs, which the number passes over, and quoted, which reads
    // as 0; at places of a block where the number ends in it, where it ends
    // in the next and where its TABs run on into the next. The records around
    // it have weeks of three digits, which none of the ranges holds.
    const std::pair<int, int> ranges[] = {{1, 99},  {1, 1},   {1, 9},   {9, 10},  {10, 19},
                                          {19, 20}, {45, 45}, {35, 62}, {90, 99}, {99, 99}};
    struct Weeks {
        std::string field;
        int value;
    };
    std::vector<Weeks> weeksFields;
    for (int value = 0; value <= 99; ++value) {
        const std::string number = std::to_string(value);
        for (const std::string& field : {number, "\t" + number, "\t\t" + number}) weeksFields.push_back({field, value});
        if (value < 10) weeksFields.push_back({'0' + number, value});
        if (value % 10 == 5) weeksFields.push_back({"00" + number, value});
        if (value % 10 == 9) weeksFields.push_back({'"' + number + '"', 0});
    }
    const std::string around = "d,500,t,a,s,x\r\n";
    TempDirectory directory;
    for (const auto& [weeks, value] : weeksFields) {
        const std::string record = "d," + weeks + ",t,a,s,x\r\n";
        for (std::size_t place : {0, 30, 61, 62, 63}) {
            SCOPED_TRACE(::testing::PrintToString(weeks) + " at " + std::to_string(place));
            const std::string before = RecordsPlacing(Repeated(around, 3), "d,500,t,a,s,", 2, place);
            directory.Write("tunario.del", before + record + Repeated(around, 20));
            for (const auto& [low, high] : ranges) {
                for (const auto& [kernel, position] : SkipStops(FilterForWeeks(low, high))) {
                    if (value >= low && value <= high) {
                        EXPECT_EQ(position, before.size()) << kernel << ", " << low << " to " << high;
                    } else {
                        EXPECT_GT(position, before.size() + record.size()) << kernel << ", " << low << " to " << high;
                    }
                }
            }
        }
    }
}

TEST(RecordSkipTest, WeeksSearchesListWhatTheFieldReaderLists) {
    // Every weeks field of up to four bytes of digits, blanks, TABs, quotes,
    // NULs and LFs, starting at the middle of a block and at each place that
    // splits it across two, searched for ranges that hold its value, border
    // it and miss it.
    std::vector<std::string> weeksFields{""};
    for (std::size_t from = 0; weeksFields[from].size() < 4; ++from) {
        for (char byte : {'9', '1', ' ', '\t', '"', '\0', '\n'}) weeksFields.push_back(weeksFields[from] + byte);
    }
    const std::pair<int, int> ranges[] = {{1, 99}, {9, 9}, {19, 19}, {91, 99}, {1, 8}, {10, 18}, {1000, 9999}};
    for (const std::string& weeks : weeksFields) {
        const std::string record = "d," + weeks + ",t,a,s,x\r\n";
        for (std::size_t weeksStart : {33, 60, 61, 62, 63}) {
            SCOPED_TRACE(::testing::PrintToString(weeks) + " at " + std::to_string(weeksStart));
            TempDirectory directory;
            directory.Write("tunario.del", RecordsPlacing(2, weeksStart) + record + Repeated(kPlainRecord, 3));
            for (const auto& [low, high] : ranges) {
                const Listing expected = Search(low, high, kHitsBufferSize, false);
                for (ScanKernel kernel : RunnableScanKernels()) {
                    const testing::ScanKernelInUse inUse(kernel);
                    EXPECT_EQ(Search(low, high, kHitsBufferSize, true), expected)
                        << ScanKernelName(kernel) << ", " << low << " to " << high;
                }
            }
        }
    }
}

}  // namespace
}  // namespace tunario
