// The terminal settings while the program runs, and the notice for a small terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal_modes.h"
#include "platform/terminal_size.h"
#include "tests/support/terminal_model.h"

namespace tunario {
namespace {

// Every flag that raw mode clears, and only those: a cooked terminal with
// every other flag set too keeps them all.
TEST(TerminalModesTest, RawModeTakesKeysOneByOneUntranslated) {
    // Input: CR stays CR and LF stays LF (Enter and Ctrl+J differ), no flow
    // control (Ctrl+S and Ctrl+Q are editing keys), no signal for a break,
    // all eight bits (UTF-8), no parity marks among the bytes.
    constexpr tcflag_t kInputCleared = ICRNL | INLCR | IGNCR | IXON | BRKINT | ISTRIP | INPCK | PARMRK;
    // Local: no echo, no lines, Ctrl+C, Ctrl+Z, Ctrl+\, Ctrl+V and Ctrl+O reach the program.
    constexpr tcflag_t kLocalCleared = ECHO | ECHONL | ICANON | ISIG | IEXTEN;
    termios cooked{};
    cooked.c_iflag = kInputCleared | IUTF8 | IXANY | IMAXBEL | IGNPAR;
    cooked.c_oflag = OPOST | ONLCR;
    cooked.c_cflag = CS8 | CREAD | HUPCL;
    cooked.c_lflag = kLocalCleared | ECHOE | ECHOK | ECHOCTL | ECHOKE;
    cooked.c_cc[VMIN] = 0;
    cooked.c_cc[VTIME] = 5;
    cooked.c_cc[VINTR] = 3;
    const termios raw = RawMode(cooked);
    EXPECT_EQ(raw.c_iflag, cooked.c_iflag & ~kInputCleared);
    EXPECT_EQ(raw.c_lflag, cooked.c_lflag & ~kLocalCleared);
    EXPECT_EQ(raw.c_oflag, cooked.c_oflag);  // output as the user had it: the report is plain text
    EXPECT_EQ(raw.c_cflag, cooked.c_cflag);
    // A read returns as soon as one byte is there, and never times out by itself.
    EXPECT_EQ(raw.c_cc[VMIN], 1);
    EXPECT_EQ(raw.c_cc[VTIME], 0);
    EXPECT_EQ(raw.c_cc[VINTR], 3);
}

// The modes the program changes are saved when it takes the terminal over
// and restored when it gives it back, as the user had them; a terminal that
// cannot save them gets the usual settings instead.
TEST(TerminalModesTest, GivingBackRestoresTheModesFoundOrTheUsualOnes) {
    struct Case {
        const char* name;
        bool savesModes;
        std::string_view before;  // the modes the user had
        bool autowrap, cursorVisible, metaSendsEscape;  // the modes after giving back
    };
    const Case cases[] = {
        {"usual modes", true, "", true, true, false},
        {"meta sends Escape already", true, "\x1b[?1036h", true, true, true},
        {"autowrap off, cursor hidden", true, "\x1b[?7l\x1b[?25l", false, false, false},
        {"no saving: the usual modes", false, "\x1b[?1036h\x1b[?7l\x1b[?25l", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TerminalModel model(25, 80);
        model.savesModes = c.savesModes;
        model.Feed(c.before);
        model.Feed(kTakeOverSequence);
        EXPECT_FALSE(model.cursorVisible);
        EXPECT_FALSE(model.autowrap);
        EXPECT_TRUE(model.metaSendsEscape);
        EXPECT_TRUE(model.applicationCursorKeys);
        EXPECT_TRUE(model.applicationKeypad);
        model.Feed("\x1b[4 q\x1b[?25h");
        model.Feed(kGiveBackSequence);
        EXPECT_EQ(model.autowrap, c.autowrap);
        EXPECT_EQ(model.cursorVisible, c.cursorVisible);
        EXPECT_EQ(model.metaSendsEscape, c.metaSendsEscape);
        EXPECT_EQ(model.cursorStyle, 0);
        EXPECT_FALSE(model.applicationCursorKeys);
        EXPECT_FALSE(model.applicationKeypad);
        EXPECT_TRUE(model.faults.empty()) << model.faults.front();
    }
}

TEST(TerminalSizeTest, OnlyATerminalOf80By25OrMoreFits) {
    EXPECT_TRUE(ScreenFits(TerminalSize{25, 80}));
    EXPECT_TRUE(ScreenFits(TerminalSize{50, 132}));
    EXPECT_FALSE(ScreenFits(TerminalSize{24, 80}));
    EXPECT_FALSE(ScreenFits(TerminalSize{25, 79}));
    EXPECT_TRUE(ScreenFits(std::nullopt));
}

// The notice shows whole on a blank display at any width from 20 columns,
// wrapped between words where a row is too narrow; where even that does not
// fit, in short.
TEST(TerminalSizeTest, TheNoticeShowsWhole) {
    struct Case {
        TerminalSize size;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {{24, 80}, {"Please make the terminal at least 80 x 25 (it is 80 x 24)"}},
        {{25, 57}, {"Please make the terminal at least 80 x 25 (it is 57 x 25)"}},
        {{20, 56}, {"Please make the terminal at least 80 x 25", "(it is 56 x 20)"}},
        {{20, 40}, {"Please make the terminal at least", "80 x 25 (it is 40 x 20)"}},
        {{4, 20}, {"Please make the", "terminal at least", "80 x 25", "(it is 20 x 4)"}},
        {{3, 20}, {"Need 80 x 25"}},
        {{1, 12}, {"Need 80 x 25"}},
        {{1, 5}, {"Need"}},
        {{1, 1}, {"N"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.size.columns << " x " << c.size.rows);
        testing::TerminalModel model(c.size.rows, c.size.columns);
        model.Feed("o\x1b[?25h");  // something to clear, and a cursor to hide
        model.Feed(TooSmallNotice(c.size));
        EXPECT_TRUE(model.faults.empty()) << model.faults.front();
        EXPECT_EQ(model.scrolledLines, 0);
        EXPECT_FALSE(model.cursorVisible);
        for (int row = 1; row <= c.size.rows; ++row) {
            const std::string expected = row <= static_cast<int>(c.rows.size()) ? c.rows[row - 1] : "";
            std::string shown = model.RowText(row);
            shown.erase(shown.find_last_not_of(' ') + 1);
            EXPECT_EQ(shown, expected) << "row " << row;
        }
    }
}

}  // namespace
}  // namespace tunario
