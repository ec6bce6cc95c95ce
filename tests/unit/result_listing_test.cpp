// The listing's layout, colours, paging and totals, drawn on the in-memory screen.
#include <gtest/gtest.h>

#include "console/failure.h"
#include "search/result_listing.h"
#include "tests/support/case_table.h"
#include "tests/support/memory_device.h"
#include "tests/support/program_end.h"

namespace tunario {
namespace {

using testing::FailureOf;
using testing::ForEachCase;
using testing::MemoryDevice;
using testing::Padded;
using testing::RowText;
using testing::ScriptExhausted;

// Builds a HitRecord in the struct's field order, date, weeks, title, artist, kind and an empty
// last field, so a test names only kind and weeks and takes stock text for the rest.
HitRecord Record(std::string kind, std::int16_t weeks, std::string artist = "Artist", std::string title = "Title",
                 std::string date = "08/04/58") {
    return HitRecord{std::move(date), weeks, std::move(title), std::move(artist), std::move(kind), ""};
}

class ResultListingTest : public ::testing::Test {
protected:
    // Tests that run several cases call SetUp again, which repaints the header and zeroes the
    // totals, so each case starts on row 3.
    void SetUp() override {
        SetPrintWindow(console, 1, 25);  // as the main screen leaves it
        ListingHeader(console, "Searching for BEAT", totals);
    }
    std::string Row(int row) const { return RowText(console.cells, row); }
    std::uint8_t Attr(int row, int column) const { return console.cells[CellIndex(row, column)].attr; }
    // Rows printed with enough Enter presses queued for every pause.
    void List(const std::vector<HitRecord>& records) {
        for (const HitRecord& record : records) ListingRow(console, record, totals);
    }

    MemoryDevice device;
    TextConsole console{device};
    // Nonzero at the start so that the header's zeroing of both counters shows in the first test.
    SelectionTotals totals{7, 7};
};

TEST_F(ResultListingTest, HeaderKeepsCaptionAndColumnsAboveTheWindow) {
    EXPECT_EQ(totals.albums, 0);
    EXPECT_EQ(totals.singles, 0);
    EXPECT_EQ(Row(1), Padded("Searching for BEAT"));
    EXPECT_EQ(Row(2), Padded("Type Weeks     Artist                 Title                             Date"));
    EXPECT_EQ(Attr(1, 1), 0x1E);
    EXPECT_EQ(Attr(25, 80), 0x1E);
    // The header narrows the window to rows 3 to 25: rows 1 and 2 stay put and the listing starts
    // on row 3.
    EXPECT_EQ(console.state.windowTop, 3);
    EXPECT_EQ(console.state.windowBottom, 25);
    EXPECT_EQ(console.state.row, 3);
}

TEST_F(ResultListingTest, RowsStandInTheirColumnsInTheColourOfTheirKind) {
    // The kind is matched exactly: "a" is an album, "s" a single and "A" neither, so that row gets
    // a blank type column and no count.
    List({Record("a", 37, "Michael Jackson", "Thriller", "02/26/83"), Record("s", 5), Record("A", 0)});
    // Columns traced from this row: the weeks end at column 9, the artist fills 20 columns from 11
    // (15 letters plus 5 blanks), the title 40 from 31 (8 plus 32 blanks), and the date starts at
    // 71.
    EXPECT_EQ(Row(3), Padded("Album  37 Michael Jackson     Thriller" + std::string(32, ' ') + "02/26/83"));
    EXPECT_EQ(Row(4), Padded("Single  5 Artist              Title" + std::string(35, ' ') + "08/04/58"));
    EXPECT_EQ(Row(5), Padded("        0 Artist              Title" + std::string(35, ' ') + "08/04/58"));
    // Albums take 0x1F and singles 0x1B; the date 02/26/83 ends at column 78, so column 79 keeps
    // the header's 0x1E.
    EXPECT_EQ(Attr(3, 1), 0x1F);
    EXPECT_EQ(Attr(3, 78), 0x1F);  // the tab blanks and the date keep the row's colours
    EXPECT_EQ(Attr(3, 79), 0x1E);
    EXPECT_EQ(Attr(4, 1), 0x1B);
    EXPECT_EQ(Attr(5, 9), 0x1B);  // an unknown kind keeps the previous row's colours
    EXPECT_EQ(totals.albums, 1);
    EXPECT_EQ(totals.singles, 1);
}

TEST_F(ResultListingTest, UnknownKindAtTheStartUsesTheHeaderColours) {
    List({Record("", 3), Record("x", 3)});
    EXPECT_EQ(Attr(3, 9), 0x1E);
    EXPECT_EQ(Attr(4, 9), 0x1E);
    EXPECT_EQ(totals.albums + totals.singles, 0);
}

TEST_F(ResultListingTest, LongTextsPushWhatFollowsToTheNextRow) {
    struct Case {
        const char* name;
        HitRecord record;
        std::vector<std::string> rows;
    };
    // Lengths just at and past each field: 20 fills the artist field and 21 spills, 40 fills the
    // title field and 41 spills, and the next field then starts at its own column on the row
    // below; an 11-character date cannot fit in columns 71 to 80, so it starts a new row at column
    // 1.
    const std::string a20(20, 'a'), a21(21, 'a'), t40(40, 't'), t41(41, 't');
    const Case cases[] = {
        {"artist of 20 keeps the title",
         Record("s", 1, a20, "T", "D"),
         {"Single  1 " + a20 + "T" + std::string(39, ' ') + "D"}},
        {"artist of 21 moves the title",
         Record("s", 1, a21, "T", "D"),
         {"Single  1 " + a21, std::string(30, ' ') + "T" + std::string(39, ' ') + "D"}},
        {"title of 40 keeps the date",
         Record("s", 1, "A", t40, "D"),
         {"Single  1 A" + std::string(19, ' ') + t40 + "D"}},
        {"title of 41 moves the date",
         Record("s", 1, "A", t41, "D"),
         {"Single  1 A" + std::string(19, ' ') + t41, std::string(70, ' ') + "D"}},
        {"weeks of 100 moves the artist",
         Record("a", 100, "A", "T", "D"),
         {"Album  %100", std::string(10, ' ') + "A" + std::string(19, ' ') + "T" + std::string(39, ' ') + "D"}},
        {"weeks of -5",
         Record("a", -5, "A", "T", "D"),
         {"Album  -5 A" + std::string(19, ' ') + "T" + std::string(39, ' ') + "D"}},
        {"date of 11 starts a new row",
         Record("s", 1, "A", "T", "01/01/19999"),
         {"Single  1 A" + std::string(19, ' ') + "T", "01/01/19999"}},
    };
    ForEachCase(cases, [&](const Case& c) {
        SetUp();
        List({c.record});
        for (std::size_t i = 0; i < c.rows.size(); ++i) EXPECT_EQ(Row(3 + i), Padded(c.rows[i]));
        EXPECT_EQ(console.state.row, 3 + c.rows.size());
        EXPECT_EQ(console.state.column, 1);
    });
}

TEST_F(ResultListingTest, NoMatchPutsTheTotalsOnRow3) {
    device.Type("\r");
    TotalsScreen(console, totals);
    EXPECT_EQ(Row(3), Padded("Albums selected: 0  Singles: 0 "));
    EXPECT_EQ(Row(24), Padded(std::string(19, ' ') + "* Press Enter to continue *"));
    EXPECT_EQ(Attr(3, 1), 0x1E);
    EXPECT_EQ(console.state.row, 25);  // the pause's line end
}

TEST_F(ResultListingTest, NineteenRowsFitWithoutAPause) {
    List(std::vector<HitRecord>(19, Record("s", 2)));
    // Nineteen rows fill rows 3 to 21 with no pause and leave the cursor on row 22, where the
    // totals then land.
    EXPECT_EQ(console.state.row, 22);
    device.Type("\r");
    TotalsScreen(console, totals);
    EXPECT_EQ(Row(21), Padded("Single  2 Artist              Title" + std::string(35, ' ') + "08/04/58"));
    EXPECT_EQ(Row(22), Padded("Albums selected: 0  Singles: 19 "));
    EXPECT_EQ(Row(24), Padded(std::string(19, ' ') + "* Press Enter to continue *"));
}

TEST_F(ResultListingTest, TwentyRowsPauseThenClearTheWindow) {
    List(std::vector<HitRecord>(19, Record("a", 2)));
    // The 20th row prints on row 22 and the listing then pauses; with no key queued the script
    // runs out inside that wait.
    EXPECT_THROW(ListingRow(console, Record("a", 2), totals), ScriptExhausted);  // waits at the pause
    EXPECT_EQ(Row(22).substr(0, 5), "Album");
    EXPECT_EQ(Row(24), Padded(std::string(19, ' ') + "* Press Enter to continue *"));
    EXPECT_EQ(device.shownCursor.row, 24);
    EXPECT_EQ(device.shownCursor.column, 47);

    SetUp();
    // Letters before Enter do not end the pause; the first Enter clears rows 3 to 25 and sends the
    // cursor to row 3, and the second answers the totals screen.
    device.Type("ignored\r\r");
    List(std::vector<HitRecord>(20, Record("a", 2)));
    EXPECT_EQ(Row(1), Padded("Searching for BEAT"));
    EXPECT_EQ(Row(3), Padded(""));
    EXPECT_EQ(console.state.row, 3);
    TotalsScreen(console, totals);
    EXPECT_EQ(Row(3), Padded("Albums selected: 20  Singles: 0 "));
}

TEST_F(ResultListingTest, ARecordPastRow25ScrollsBeforeThePause) {
    List(std::vector<HitRecord>(19, Record("s", 1)));  // cursor on row 22
    device.Type("\r");
    // From row 22 a 300-character artist runs past row 25, so the window scrolls before the pause,
    // and the queued Enter then clears it back to row 3.
    ListingRow(console, Record("s", 1, std::string(300, 'x'), "T", "D"), totals);
    EXPECT_EQ(Row(1), Padded("Searching for BEAT"));  // the header rows never scroll
    EXPECT_EQ(console.state.row, 3);
}

TEST_F(ResultListingTest, CountersStopAtTheirLimitWithOverflow) {
    totals.singles = 32767;
    // At 32767 one more single fails with kOverflow and the counter is left as it was.
    EXPECT_EQ(FailureOf([&] { ListingRow(console, Record("s", 1), totals); }), kOverflow);
    EXPECT_EQ(totals.singles, 32767);
}

}  // namespace
}  // namespace tunario
