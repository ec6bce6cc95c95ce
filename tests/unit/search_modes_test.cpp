// The four searches run from the menu on the in-memory screen, over small
// fixture files: prompts, match rules, captions and the way back.
#include <gtest/gtest.h>

#include "app/main_loop.h"
#include "search/box_lines.h"
#include "tests/support/case_table.h"
#include "tests/support/memory_device.h"
#include "tests/support/screen_dump.h"
#include "tests/support/temp_directory.h"

namespace tunario {
namespace {

using testing::Case;
using testing::ForEachCase;
using testing::MemoryDevice;
using testing::Padded;
using testing::RowText;
using testing::ScriptExhausted;
using testing::TempDirectory;

// Runs the whole program on scripted keys against a hits file in a temporary directory; a test
// reads the screen at the point where the keys ran out.
class SearchTest : public ::testing::Test {
protected:
    // Runs the program from its start on `keys` until it ends (returns true)
    // or waits for a key the script lacks (returns false).
    bool Run(std::string_view keys) {
        device.Type(keys);
        try {
            const ProgramResult result = RunProgram(console, "tunario.del");
            status = result.status;
            hint = result.hint;
            return true;
        } catch (const ScriptExhausted&) {
            return false;
        }
    }
    std::string Row(int row) const { return RowText(console.cells, row); }
    // The dates of the listed rows, from row 3 to the totals or an empty row.
    std::vector<std::string> ListedDates() const {
        std::vector<std::string> dates;
        for (int row = 3; row <= 22; ++row) {
            const std::string text = Row(row);
            // Stops at the totals line or a wholly blank row, so only listing rows are read.
            if (text.substr(0, 6) == "Albums" || text == std::string(kScreenColumns, ' ')) break;
            // The date starts at column 71; a blank date trims to the empty string, since npos
            // plus one wraps to 0.
            std::string date = text.substr(70);
            date.erase(date.find_last_not_of(' ') + 1);
            dates.push_back(date);
        }
        return dates;
    }

    TempDirectory directory;
    MemoryDevice device;
    TextConsole console{device};
    int status = -1;
    std::string hint;
};

// Rows are date, weeks, title, artist, kind and a last field, ending in CR LF; one title is quoted
// for its comma, two differ only in a byte above 127, and the last two carry a short and an empty
// date for the year search.
const char kHits[] =
    "08/04/58,2,Poor Little Fool,Ricky Nelson,s,Imperial\r\n"
    "02/26/83,37,Thriller,Michael Jackson,a,\r\n"
    "11/30/63,3,I Want to Hold Your Hand,The Beatles,s,Capitol\r\n"
    "12/01/85,3,\"Bills, Bills\",Beat Street,a,\r\n"
    "01/01/05,1,Caf\x82 Song,Somebody,s,\r\n"
    "01/02/05,1,Caf\x90 Song,Somebody Else,s,\r\n"
    "5,99,One,Short Date,s,\r\n"
    ",0,Two,Empty Date,a,\r\n";

TEST_F(SearchTest, ArtistSearchListsCaseFoldedMatchesWithTheirTotals) {
    directory.Write("tunario.del", kHits);
    // BEAT is found inside "The Beatles" and "Beat Street", one single and one album, whatever the
    // case typed.
    EXPECT_FALSE(Run("1beAT\r"));
    EXPECT_EQ(Row(1), Padded("Searching for BEAT"));
    EXPECT_EQ(ListedDates(), (std::vector<std::string>{"11/30/63", "12/01/85"}));
    EXPECT_EQ(Row(5), Padded("Albums selected: 1  Singles: 1 "));
    EXPECT_EQ(Row(24).substr(19, 27), "* Press Enter to continue *");
    // Enter at the totals returns to a fresh main screen with the bar on entry 1.
    EXPECT_FALSE(Run("1beat\r\r"));
    EXPECT_EQ(Row(4).substr(26, 26), "Vinylmark #1 Hits Database");
    EXPECT_EQ(console.cells[CellIndex(12, 25)].attr, 0x74);
    // 5 at the main screen ends the program with status 0.
    EXPECT_TRUE(Run("1beat\r\r5"));
    EXPECT_EQ(status, 0);
}

TEST_F(SearchTest, PromptPanelExtendsTheMenuBox) {
    directory.Write("tunario.del", kHits);
    EXPECT_FALSE(Run("2"));
    EXPECT_TRUE(testing::MatchesScreen(console.cells, "title_prompt"));
    // The cursor waits in the prompt's field at row 20, column 22, where the first typed character
    // is echoed.
    EXPECT_EQ(device.shownCursor.row, 20);
    EXPECT_EQ(device.shownCursor.column, 22);
    EXPECT_FALSE(Run("2x"));
    EXPECT_EQ(console.cells[CellIndex(20, 22)].glyph, 'x');
    EXPECT_EQ(console.cells[CellIndex(20, 22)].attr, 0x1E);  // yellow on blue inside the red panel
}

TEST_F(SearchTest, TitleSearchFoldsOnlyAToZ) {
    directory.Write("tunario.del", kHits);
    // Only a to z are raised in the caption, and the byte above 127 is matched as typed, so the
    // title that differs in that byte is not listed.
    EXPECT_FALSE(Run("2caf\x82\r"));
    EXPECT_EQ(Row(1), Padded("Searching for CAF\x82"));
    EXPECT_EQ(ListedDates(), std::vector<std::string>{"01/01/05"});
}

TEST_F(SearchTest, QuotedAnswerSearchesForItsComma) {
    directory.Write("tunario.del", kHits);
    EXPECT_FALSE(Run("2bills, bills\r"));
    // An answer with an unquoted comma is refused with Redo from start, and input resumes at the
    // start of the next row.
    EXPECT_EQ(Row(22), Padded("Redo from start"));
    EXPECT_EQ(device.shownCursor.row, 23);
    EXPECT_EQ(device.shownCursor.column, 1);
    // Quoted, the whole answer with its comma is taken and matches the quoted title in the file.
    EXPECT_FALSE(Run("2bills, bills\r\"bills, bills\"\r"));
    EXPECT_EQ(Row(1), Padded("Searching for BILLS, BILLS"));
    EXPECT_EQ(ListedDates(), std::vector<std::string>{"12/01/85"});
}

TEST_F(SearchTest, EmptyAnswerReturnsToTheMenu) {
    directory.Write("tunario.del", kHits);
    // "2   " shows that blanks alone count as an empty answer.
    const char* const keys[] = {"1\r", "2   \r", "3\r"};
    ForEachCase(keys, [&](const char* typed) {
        device.keys.clear();
        EXPECT_FALSE(Run(typed));
        EXPECT_EQ(Row(18).substr(13, 53), std::string(BoxBottomLine));  // the menu box as painted
        EXPECT_EQ(Row(19), Padded(""));
        EXPECT_EQ(console.cells[CellIndex(12, 25)].attr, 0x74);
    });
}

TEST_F(SearchTest, YearMatchesTheLastTwoCharactersOfTheDate) {
    directory.Write("tunario.del", kHits);
    // The year typed and the dates it lists.
    const Case<const char*, std::vector<std::string>> cases[] = {
        {"85", {"12/01/85"}}, {"1985", {"12/01/85"}}, {"2005", {}}, {"05", {"01/01/05", "01/02/05"}},
        {"19", {""}},         {"5", {"5"}},         {"1905", {"01/01/05", "01/02/05"}}, {"195", {"5"}},
    };
    ForEachCase(cases, [&](const auto& c) {
        device.keys.clear();
        EXPECT_FALSE(Run(std::string("3") + c.input + "\r"));
        // The caption repeats the answer as typed, not as reduced.
        EXPECT_EQ(Row(1), Padded(std::string("Searching for ") + c.input));
        EXPECT_EQ(ListedDates(), c.expected);
    });
}

TEST_F(SearchTest, WeeksSearchAsksInItsPanel) {
    directory.Write("tunario.del", kHits);
    // 4 picks the weeks search and 1 answers its first field; the second field then waits.
    EXPECT_FALSE(Run("41\r"));
    EXPECT_EQ(Row(19).substr(13, 53), "\xB0\xB1\xB2\xDB     Enter a range between 1 and 99:         \xDB\xB2\xB1\xB0");
    EXPECT_EQ(Row(20).substr(21, 8), "  1   \xB0\xB0");  // the first echo, the second field
}

TEST_F(SearchTest, WeeksSearchListsTheRangeWithItsCaption) {
    directory.Write("tunario.del", kHits);
    struct Case {
        const char* name;
        const char* keys;
        const char* caption;
        std::vector<std::string> dates;
    };
    // Each number in the caption has one leading blank; the range includes both ends, and the
    // 0-week row falls outside 1 to 99.
    const Case cases[] = {
        {"the whole range",
         "41\r99\r",
         "Searching for  1 through  99 weeks",
         {"08/04/58", "02/26/83", "11/30/63", "12/01/85", "01/01/05", "01/02/05", "5"}},
        {"a range of one value", "43\r3\r", "Searching for  3 through  3 weeks", {"11/30/63", "12/01/85"}},
    };
    ForEachCase(cases, [&](const Case& c) {
        device.keys.clear();
        EXPECT_FALSE(Run(c.keys));
        EXPECT_EQ(Row(1), Padded(c.caption));
        EXPECT_EQ(ListedDates(), c.dates);
    });
}

TEST_F(SearchTest, MissingFileFailsOnTheMainScreen) {
    // Choosing the year search opens the file before any panel, so a missing file ends the program
    // at once with status 0, its report on standard output and the hint in the result.
    EXPECT_TRUE(Run("3"));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Row(19), Padded(""));  // no prompt panel was drawn
    EXPECT_EQ(device.standardOutput.substr(0, 47), "\r\nFile not found in module TUNARIO  at address ");
    EXPECT_EQ(hint, "tunario: could not open the hits file " + directory.path() +
                        "/tunario.del; tunario --help tells how to name it.\n");
}

// A failure while the file is read ends the listing after the rows before
// it, with no totals line.
TEST_F(SearchTest, FailureInTheFileEndsTheListing) {
    struct Case {
        const char* name;
        std::string file;
        std::vector<std::string> dates;
        std::string report;
    };
    // The short record's artist contains Beat, so its read fails after the two earlier matches;
    // 40000 exceeds 32767, the largest std::int16_t, so that file fails on its first record.
    const Case cases[] = {
        {"a record cut short",
         std::string(kHits) + "01/01/99,4,Cut Short,Beat Nobody\r\n",
         {"11/30/63", "12/01/85"},
         "\r\nInput past end of file in module"},
        {"weeks too large", "01/01/99,40000,Big,Beat,s,\r\n", {}, "\r\nOverflow in module"},
    };
    ForEachCase(cases, [&](const Case& c) {
        directory.Write("tunario.del", c.file);
        device.keys.clear();
        device.standardOutput.clear();
        // Run returns true: the failure ends the program without waiting at any pause.
        EXPECT_TRUE(Run("1beat\r"));
        EXPECT_EQ(ListedDates(), c.dates);
        EXPECT_EQ(Row(3 + static_cast<int>(c.dates.size())), Padded(""));  // no totals line
        EXPECT_EQ(device.standardOutput.substr(0, c.report.size()), c.report);
        EXPECT_EQ(hint, "tunario: reading " + directory.path() + "/tunario.del failed; tunario --check " +
                            directory.path() + "/tunario.del tells where and why.\n");
    });
}

}  // namespace
}  // namespace tunario
