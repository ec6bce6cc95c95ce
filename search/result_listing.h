// The result table of a search: caption and column header on rows 1 and 2,
// one row per matching record below, a pause whenever the screen is full, and
// the totals of albums and singles at the end.
#pragma once

#include <string_view>

#include "console/text_screen.h"
#include "reader/hit_record.h"
#include "search/selection_totals.h"

namespace tunario {

extern const std::string_view ColumnHeaderLine;
extern const std::string_view ContinuePrompt;

// Zeroes the totals, clears the screen, prints the caption and the column
// header, and narrows the print window to rows 3 to 25.
void ListingHeader(TextConsole& console, std::string_view caption, SelectionTotals& totals);

// Prints one record in the colour of its kind, counts it, and pauses once the
// cursor has reached row 23, clearing the window after Enter. A count past
// 32,767 ends the program with "Overflow" rather than wrapping.
void ListingRow(TextConsole& console, const HitRecord& record, SelectionTotals& totals);

// Prints the totals line below the last row and pauses a last time.
void TotalsScreen(TextConsole& console, const SelectionTotals& totals);

}  // namespace tunario
