#include "search/result_listing.h"

#include <limits>

#include "console/failure.h"
#include "console/line_input.h"
#include "console/number_text.h"
#include "search/screen_layout.h"

namespace tunario {

const std::string_view ColumnHeaderLine =
    "Type Weeks     Artist                 Title                             Date";
const std::string_view ContinuePrompt = "* Press Enter to continue *";

namespace {

using namespace layout;

// The counters are 16-bit like every integer of the program: one more row
// than they can hold is an overflow, not a wrap to a negative count.
void Count(std::int16_t& counter) {
    if (counter == std::numeric_limits<std::int16_t>::max()) Fail(kOverflow);
    ++counter;
}

// Asks for Enter at row 24, column 20; what is typed is thrown away.
void Pause(TextConsole& console) {
    SetColour(console, 14, 1);
    Locate(console, kPauseRow, kPauseColumn);
    ReadLine(console, ContinuePrompt);
}

}  // namespace

void ListingHeader(TextConsole& console, std::string_view caption, SelectionTotals& totals) {
    totals = SelectionTotals{};
    SetColour(console, 14, 1);
    ClearWindow(console);
    PrintText(console, caption, true);
    PrintText(console, ColumnHeaderLine, true);
    SetPrintWindow(console, kFirstTableRow, kScreenRows);
}

void ListingRow(TextConsole& console, const HitRecord& record, SelectionTotals& totals) {
    // Colours are set for the two kinds only, as the original set them: any
    // other kind is listed with a blank label, uncounted, in the colours the
    // previous output left.
    std::string_view label;
    if (record.kind == "a") {
        SetColour(console, 15, 1);
        label = "Album";
        Count(totals.albums);
    }
    if (record.kind == "s") {
        SetColour(console, 11, 1);
        label = "Single";
        Count(totals.singles);
    }
    // Nothing is cut to its column: a longer text pushes what follows, by
    // the item and tab rules, on to the next screen row.
    PrintText(console, label, false);
    Tab(console, kWeeksColumn);
    PrintWithPicture(console, "##", record.weeks);
    Tab(console, kArtistColumn);
    PrintText(console, record.artist, false);
    Tab(console, kTitleColumn);
    PrintText(console, record.title, false);
    Tab(console, kDateColumn);
    PrintText(console, record.date, true);

    if (CursorRow(console) > kLastTableRow) {
        Pause(console);
        ClearWindow(console);
    }
}

void TotalsScreen(TextConsole& console, const SelectionTotals& totals) {
    SetColour(console, 14, 1);
    PrintText(console, "Albums selected:", false);
    PrintNumber(console, totals.albums, false);
    PrintText(console, " Singles:", false);
    PrintNumber(console, totals.singles, true);
    Pause(console);
}

}  // namespace tunario
