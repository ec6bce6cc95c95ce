#include "search/search_modes.h"

#include <optional>
#include <type_traits>

#include "console/line_input.h"
#include "console/number_text.h"
#include "reader/read_record_if.h"
#include "reader/record_skip.h"
#include "reader/text_match.h"
#include "search/result_listing.h"
#include "search/screen_layout.h"
#include "search/week_range_field.h"

namespace tunario {

namespace {

using namespace layout;

constexpr std::string_view kCaptionStart = "Searching for ";

// Opens the file before anything is drawn, so a missing file fails on the
// main screen; then draws the prompt panel below the menu box.
void BeginSearch(TextConsole& console, SearchSession& session, std::string_view promptLine) {
    CloseAll(session.hitsFile);
    session.fileStep = SearchSession::FileStep::Opening;
    Open(session.hitsFile, session.fileName.c_str());
    session.fileStep = SearchSession::FileStep::None;
    SetColour(console, 15, 4);
    const std::string_view panel[] = {BoxSideLine, promptLine, BoxSideLine, BoxBottomLine};
    static_assert(std::extent_v<decltype(panel)> == kPanelBottom - kPanelTop + 1 && kInputRow == kPanelTop + 2);
    for (int row = kPanelTop; std::string_view line : panel) {
        Locate(console, row++, kBoxColumn);
        PrintText(console, line, true);
    }
    SetColour(console, 14, 1);
}

std::string ReadAnswer(TextConsole& console) {
    Locate(console, kInputRow, kInputColumn);
    return ReadLine(console, "");
}

// Lists every record of the file that `matches`, in file order, then the
// totals. A search that can name what the wanted records' field must hold
// gives it as `filter`, so that the records whose field cannot hold it are
// passed over without being read.
template <typename Match>
void ListMatches(TextConsole& console, SearchSession& session, Match matches, const KeyFilter* filter = nullptr) {
    ListingHeader(console, session.caption, session.totals);
    Flush(console);  // the caption shows while a large file is read
    HitsFile& file = session.hitsFile;
    session.fileStep = SearchSession::FileStep::Reading;
    for (;;) {
        if (filter != nullptr) SkipRecordsWithout(file, *filter);
        if (AtEnd(file)) break;
        if (ReadRecordIf(file, session.record, matches)) {
            session.fileStep = SearchSession::FileStep::None;  // the listing's own failures are not the file's
            ListingRow(console, session.record, session.totals);
            session.fileStep = SearchSession::FileStep::Reading;
        }
    }
    session.fileStep = SearchSession::FileStep::None;
    TotalsScreen(console, session.totals);
}

// The artist and title searches: the typed text upper-cased must occur in the
// upper-cased field (rule "Text search" in ARCHITECTURE.md).
void TextSearch(TextConsole& console, SearchSession& session, std::string_view promptLine,
                std::string_view RecordView::*field, RecordField searched) {
    BeginSearch(console, session, promptLine);
    const std::string typed = ReadAnswer(console);
    if (typed.empty()) return;
    const std::string key = UpperCaseAZ(typed);
    session.caption = std::string(kCaptionStart) + key;
    const KeyFilter filter = FilterFor(searched, key);
    ListMatches(
        console, session, [&](const RecordView& record) { return ContainsUpperCased(record.*field, key); }, &filter);
}

std::string_view LastTwo(std::string_view text) { return text.size() <= 2 ? text : text.substr(text.size() - 2); }

// What the date of every record that the year search lists holds: the tail
// that the typed year asks for, or the typed year itself where no tail can
// match it (2005, 123), which then passes over nothing it should list. None
// for 19, which also lists an empty date.
std::optional<std::string> DateKey(std::string_view year) {
    if (year == "19") return std::nullopt;
    if (year.size() > 2 && year.size() <= 4 && year.starts_with("19")) return std::string(year.substr(2));
    return std::string(year);
}

}  // namespace

void ArtistSearch(TextConsole& console, SearchSession& session) {
    TextSearch(console, session, ArtistPromptLine, &RecordView::artist, RecordField::Artist);
}

void TitleSearch(TextConsole& console, SearchSession& session) {
    TextSearch(console, session, TitlePromptLine, &RecordView::title, RecordField::Title);
}

void YearSearch(TextConsole& console, SearchSession& session) {
    BeginSearch(console, session, YearPromptLine);
    const std::string typed = ReadAnswer(console);
    if (typed.empty()) return;
    session.caption = std::string(kCaptionStart) + typed;
    const std::optional<std::string> dateKey = DateKey(typed);
    const std::optional<KeyFilter> filter =
        dateKey ? std::optional(FilterFor(RecordField::Date, UpperCaseAZ(*dateKey))) : std::nullopt;
    ListMatches(
        console, session,
        [&](const RecordView& record) {
            // Rule "Year search" (ARCHITECTURE.md). The original formed its
            // four-digit years with "19" alone: 1985 finds '85, 2005 finds
            // nothing, and 19 also finds an empty date.
            const std::string_view tail = LastTwo(record.date);
            const std::string_view year = typed;
            return year == tail || (year.starts_with("19") && year.substr(2) == tail);
        },
        filter ? &*filter : nullptr);
}

void WeeksSearch(TextConsole& console, SearchSession& session) {
    BeginSearch(console, session, WeeksPromptLine);
    const std::int16_t low = WeekRangeField(console, kInputRow, kInputColumn, 1, 99, 2);
    const std::int16_t high = WeekRangeField(console, kInputRow, kSecondWeekColumn, low, 99, 2);
    session.caption = std::string(kCaptionStart) + NumberText(low) + " through " + NumberText(high) + " weeks";
    const KeyFilter filter = FilterForWeeks(low, high);
    // Rule "Weeks search" (ARCHITECTURE.md).
    ListMatches(
        console, session, [&](const RecordView& record) { return record.weeks >= low && record.weeks <= high; },
        &filter);
}

}  // namespace tunario
