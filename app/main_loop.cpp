#include "app/main_loop.h"

#include "app/data_file_hint.h"
#include "app/main_screen.h"
#include "app/menu_selector.h"
#include "console/number_text.h"
#include "console/program_ends.h"
#include "search/search_modes.h"

namespace tunario {

namespace {

// The menu's values, set once at start-up. The column and the choice are
// single-precision reals, as the original kept them: the menu selector's
// interface takes them so, rounds the column to place its entries and
// stores the choice as a real, which the loop rounds back to dispatch.
struct MenuValues {
    std::int16_t MenuEntryCount = 5;
    MenuCaptionList MenuCaptions;
    float MenuColumn = 20;
    float MenuChoice = 0;
};

MenuValues StartUp() {
    MenuValues menu;
    menu.MenuCaptions.assign(menu.MenuEntryCount + 1, std::string());
    menu.MenuCaptions[1] = "Search Database for Artist";
    menu.MenuCaptions[2] = "Search Database for Title";
    menu.MenuCaptions[3] = "Show Hits by Year";
    menu.MenuCaptions[4] = "Show Hits by Weeks at #1";
    menu.MenuCaptions[5] = "Quit to DOS";
    return menu;
}

[[noreturn]] void MainLoop(TextConsole& console, SearchSession& session) {
    MenuValues menu = StartUp();
    for (;;) {
        MainScreen(console);
        MenuSelector(console, menu.MenuCaptions, menu.MenuChoice, menu.MenuColumn);
        switch (RoundToInteger(menu.MenuChoice)) {
        case 1:
            ArtistSearch(console, session);
            break;
        case 2:
            TitleSearch(console, session);
            break;
        case 3:
            YearSearch(console, session);
            break;
        case 4:
            WeeksSearch(console, session);
            break;
        case 5:
            // The colours the menu leaves, 15 on 4, make the whole screen red.
            ClearWindow(console);
            EndProgram();
        }
    }
}

}  // namespace

ProgramResult RunProgram(TextConsole& console, const std::string& fileName) {
    SearchSession session;
    session.fileName = fileName;
    try {
        MainLoop(console, session);
    } catch (const ProgramEnd& end) {
        CloseAll(session.hitsFile);
        ProgramResult result;
        result.status = FinishProgram(console, end);
        if (end.kind == ProgramEnd::Kind::Failure) result.hint = DataFileHint(session.fileStep, session.fileName);
        return result;
    }
}

}  // namespace tunario
