// Number texts: parsing, the integer item, printing through a picture, and
// the two rounding rules.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "console/failure.h"
#include "console/number_text.h"
#include "console/text_screen.h"
#include "tests/support/case_table.h"
#include "tests/support/memory_device.h"
#include "tests/support/program_end.h"

namespace tunario {
namespace {

using testing::BlankScreen;
using testing::Case;
using testing::ExpectEach;
using testing::FailureOf;
using testing::ForEachCase;
using testing::MemoryDevice;
using testing::RowText;

TEST(ParseNumberTest, ReadsTheLongestLeadingNumber) {
    const std::string zeros(1000, '0');
    const Case<std::string, double> cases[] = {
        {"42", 42},
        {"07", 7},
        {"", 0},
        {"abc", 0},
        {"12abc", 12},
        {"-3.75", -3.75},
        {"1E2", 100},
        {"2d-1", 0.2},
        {"&H1F", 31},
        {"&HFFFF", -1},
        {"&o17", 15},
        // Blanks, TABs, LFs and CRs are skipped anywhere in a decimal number.
        {"1 2", 12},
        {" \t\r\n- 1 . 5 e 1", -15},
        {"+7", 7},
        {"1e", 1},
        {"1E+", 1},
        {"1d2", 100},
        {"1.2.3", 1.2},
        {"1E2.5", 100},
        {"1E2E3", 100},
        {".5", 0.5},
        {"-.5", -0.5},
        {"-", 0},
        {".", 0},
        {"+-5", 0},
        {"E5", 0},
        {"1e-999", 0},
        {"0e99999", 0},
        {"1e00000000000000000000000000000005", 1e5},
        {"1e-99999999999999999999999", 0},
        {"0.1", 0.1},
        {"1.7976931348623157e308", DBL_MAX},
        // Correct rounding: 2^53 + 1 lies halfway and goes to the even 2^53;
        // anything beyond the halfway point, however far out, goes up.
        {"9007199254740993", 9007199254740992.0},
        {"9007199254740993." + zeros, 9007199254740992.0},
        {"9007199254740993." + zeros + "1", 9007199254740994.0},
        // Leading zeros on both sides of the point, however many.
        {zeros + "." + zeros + "1e1001", 1},
        // Hexadecimal and octal: 16-bit patterns up to FFFF, 32-bit beyond.
        {"&H8000", -32768},
        {"&H7FFF", 32767},
        {"&H10000", 65536},
        {"&HFFFFFFFF", -1},
        {"&H80000000", -2147483648.0},
        {"&hff", 255},
        {"&O177777", -1},
        {"&17", 15},
        {"&H0000000000001", 1},
        {"&18", 1},
        {"&8", 0},
        {"&H", 0},
        {"&", 0},
        {"&HG", 0},
        {" \t\n&H1F", 31},
        {"&H 1F", 0},   // no byte is skipped from the "&" on
        {"\r&H1F", 0},  // a CR is skipped only in front of a decimal number
        {"-&H1F", 0},
    };
    ExpectEach(cases, ParseNumber);
}

TEST(ParseNumberTest, TooLargeForADoubleIsOverflow) {
    const std::string texts[] = {
        "1E999",         "-1E999", "1.7976931348623159e308", "1" + std::string(400, '0'), "1e99999999999999999999999",
        "&H100000000",  // more than 32 bits
        "&O40000000000",
    };
    ForEachCase(texts, [](const std::string& text) { EXPECT_EQ(FailureOf([&] { ParseNumber(text); }), kOverflow); });
}

TEST(RoundToIntegerTest, HalvesGoToTheEvenInteger) {
    const Case<double, std::int16_t> cases[] = {
        {1.0, 1},
        {99.0, 99},
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {-1.5, -2},
        {-0.5, 0},
        {24.5, 24},
        {25.0, 25},
        {0.49999999999999994, 0},
        {-0.49999999999999994, 0},
        {2.5000000000000004, 3},
        {32767.4, 32767},
        {-32768.5, -32768},
        {-32768.0, -32768},
    };
    ExpectEach(cases, RoundToInteger);
    EXPECT_EQ(RoundToInteger(20.0f + 5), 25);  // the menu's single-precision column
}

TEST(RoundToIntegerTest, ResultsOutsideSixteenBitsAreOverflow) {
    const double values[] = {32767.5, 32768.0, -32768.51, -32769.0, 1e300, -1e300, NAN, INFINITY};
    ForEachCase(values, [](double value) { EXPECT_EQ(FailureOf([&] { RoundToInteger(value); }), kOverflow); });
}

// The menu stores its choice as a single-precision real and the main loop
// rounds it back; the week field compares reals with its integer bounds.
// Both need the way there and back to give the integer itself, to the edges
// of the 16-bit range.
TEST(IntegerToRealTest, RoundsBackToItselfAlsoThroughSinglePrecision) {
    const std::int16_t values[] = {-32768, -32767, -1, 0, 1, 5, 99, 32766, 32767};
    ForEachCase(values, [](std::int16_t value) {
        EXPECT_EQ(RoundToInteger(IntegerToReal(value)), value);
        EXPECT_EQ(RoundToInteger(static_cast<float>(IntegerToReal(value))), value);
    });
}

class PrintingTest : public ::testing::Test {
protected:
    void SetUp() override { BlankScreen(console, 14, 1); }
    // `length` bytes of `row` from `column` on.
    std::string Text(int row, int column, std::size_t length) const {
        return RowText(console.cells, row).substr(static_cast<std::size_t>(column - 1), length);
    }

    MemoryDevice device;
    TextConsole console{device};
};

TEST_F(PrintingTest, NumberTextAndItem) {
    const Case<std::int16_t, std::string> cases[] = {
        {0, " 0"}, {7, " 7"}, {42, " 42"}, {32767, " 32767"}, {-1, "-1"}, {-32768, "-32768"},
    };
    ExpectEach(cases, NumberText);
    ForEachCase(cases, [&](const auto& c) {
        SetUp();
        Locate(console, 3, 10);
        PrintNumber(console, c.input, false);
        EXPECT_EQ(Text(3, 9, c.expected.size() + 3), " " + c.expected + "  ");
        EXPECT_EQ(console.state.column, 10 + c.expected.size() + 1);
        EXPECT_EQ(console.cells[CellIndex(3, 10)].attr, 0x1E);
    });
}

TEST_F(PrintingTest, NumberItemFollowsTheItemRule) {
    // " 32767 " needs seven columns; from column 75 it moves to a new row.
    Locate(console, 3, 75);
    PrintNumber(console, 32767, false);
    EXPECT_EQ(Text(3, 75, 6), "      ");
    EXPECT_EQ(Text(4, 1, 8), " 32767  ");

    // From column 74 it fits exactly; the line end follows when asked for.
    Locate(console, 6, 74);
    PrintNumber(console, 32767, true);
    EXPECT_EQ(Text(6, 74, 7), " 32767 ");
    EXPECT_EQ(console.state.row, 7);
    EXPECT_EQ(console.state.column, 1);
}

struct PictureCase {
    double value;
    std::string picture;
    std::string printed;
};

void PrintTo(const PictureCase& c, std::ostream* out) { *out << c.value << " through \"" << c.picture << '"'; }

TEST_F(PrintingTest, PictureRightAlignsOrMarksOverflowWithPercent) {
    const PictureCase cases[] = {
        {7, "##", " 7"},
        {42, "##", "42"},
        {0, "##", " 0"},
        {-5, "##", "-5"},
        {-12, "##", "%-12"},
        {100, "##", "%100"},
        {12345, "##", "%12345"},
        {-32768, "##", "%-32768"},
        {5, "##,", "  5"},
        {42, "##,", " 42"},
        {99, "##,", " 99"},
        {999, "##,", "999"},
        {1234, "##,", "%1,234"},
        {2.5, "##,", "  3"},
        {0.4, "##,", "  0"},
        // Half away from zero on the first decimal digit only.
        {3.5, "##", " 4"},
        {0.5, "##", " 1"},
        {0.45, "##", " 0"},
        {-2.5, "##", "-3"},
        {-1234, "##,", "%-1,234"},
        {1234567, "##,", "%1,234,567"},
        {12345, "#,####", "12,345"},
        {1234, "#,####", " 1,234"},
        {12, "#", "%12"},
    };
    ForEachCase(cases, [&](const PictureCase& c) {
        SetUp();
        Locate(console, 5, 10);
        PrintWithPicture(console, c.picture, c.value);
        EXPECT_EQ(Text(5, 9, c.printed.size() + 2), " " + c.printed + " ");
        EXPECT_EQ(console.state.column, 10 + c.printed.size());
        EXPECT_EQ(console.state.row, 5);
    });
}

TEST_F(PrintingTest, PictureNeverStartsANewRow) {
    // The bytes go out one by one from the cursor: "%1" and "0" on the last
    // columns, the last "0" wrapping on to the next row.
    Locate(console, 5, 78);
    PrintWithPicture(console, "##", 100);
    EXPECT_EQ(Text(5, 77, 4), " %10");
    EXPECT_EQ(Text(6, 1, 2), "0 ");
    EXPECT_EQ(console.cells[CellIndex(6, 1)].attr, 0x1E);
}

}  // namespace
}  // namespace tunario
