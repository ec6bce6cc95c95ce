// Where the screens stand: the rows and columns that the main screen, the
// menu, the search prompts and the listing draw at, in one place, since the
// prompt panel continues the menu box and the week fields sit in the panel.
// Rows 1 to 25, columns 1 to 80.
#pragma once

namespace tunario::layout {

// Every box line of the main screen and the prompt panel starts here.
inline constexpr int kBoxColumn = 14;

// The main screen: the title box with its notes, and the menu box.
inline constexpr int kTitleBoxTop = 2;
inline constexpr int kTitleRow = 4;
inline constexpr int kTitleBoxBottom = 6;
inline constexpr int kLeftNoteColumn = 25;
inline constexpr int kRightNoteColumn = 54;
inline constexpr int kMenuBoxTop = 10;
inline constexpr int kMenuBoxBottom = 18;  // the prompt panel draws over it

// The menu's entry k stands on row kFirstEntryRow + k - 1.
inline constexpr int kFirstEntryRow = 12;

// The prompt panel of a search, extending the menu box down to row 21: a
// side line over the menu box's bottom, the prompt, the row typed into, the
// panel's bottom.
inline constexpr int kPanelTop = kMenuBoxBottom;
inline constexpr int kInputRow = 20;
inline constexpr int kPanelBottom = 21;
inline constexpr int kInputColumn = 22;       // the typed answer, and the first week field
inline constexpr int kSecondWeekColumn = 28;  // the second week field

// The listing: caption and column header on rows 1 and 2, above a print
// window from row 3 on.
inline constexpr int kFirstTableRow = 3;
inline constexpr int kLastTableRow = 22;  // the page pauses once a row ends below it
inline constexpr int kPauseRow = 24;
inline constexpr int kPauseColumn = 20;
// Where each field of a table row begins (the kind label in column 1).
inline constexpr int kWeeksColumn = 8;
inline constexpr int kArtistColumn = 11;
inline constexpr int kTitleColumn = 31;
inline constexpr int kDateColumn = 71;

}  // namespace tunario::layout
