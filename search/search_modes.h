// The four searches: each opens the hits file, asks for its argument in a
// panel below the menu, lists every matching record and returns to the menu.
#pragma once

#include <string>

#include "console/text_screen.h"
#include "reader/hit_record.h"
#include "reader/hits_file.h"
#include "search/box_lines.h"
#include "search/selection_totals.h"

namespace tunario {

// What the searches share for the whole run: the hits file's name and the
// file itself, the record every read overwrites, the totals and the caption
// of the last listing.
struct SearchSession {
    // What a search is doing with the hits file, so that a failure can be
    // told as one of opening it or of reading it.
    enum class FileStep { None, Opening, Reading };

    std::string fileName;  // tunario.del, unless the command line named another
    HitsFile hitsFile;
    FileStep fileStep = FileStep::None;
    HitRecord record;
    SelectionTotals totals;
    std::string caption;
};

inline constexpr BoxLine ArtistPromptLine{"     Enter a string for 'Artist' search:     "};
inline constexpr BoxLine TitlePromptLine{"     Enter a string for 'Title' search:      "};
inline constexpr BoxLine YearPromptLine{"     Enter a year as 'YYYY' or 'YY':         "};
inline constexpr BoxLine WeeksPromptLine{"     Enter a range between 1 and 99:         "};

void ArtistSearch(TextConsole& console, SearchSession& session);
void TitleSearch(TextConsole& console, SearchSession& session);
void YearSearch(TextConsole& console, SearchSession& session);
void WeeksSearch(TextConsole& console, SearchSession& session);

}  // namespace tunario
