// The terminal settings while the program runs, and the notice for a small terminal.
#include <gtest/gtest.h>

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

TEST(TerminalModesTest, GivingBackUndoesTakingOver) {
    testing::TerminalModel model(25, 80);
    model.Feed(kTakeOverSequence);
    EXPECT_FALSE(model.cursorVisible);
    EXPECT_FALSE(model.autowrap);
    model.Feed("\x1b[4 q");
    model.Feed(kGiveBackSequence);
    EXPECT_TRUE(model.cursorVisible);
    EXPECT_TRUE(model.autowrap);
    EXPECT_EQ(model.cursorStyle, 0);
    EXPECT_TRUE(model.faults.empty());
}

TEST(TerminalSizeTest, OnlyATerminalOf80By25OrMoreFits) {
    EXPECT_TRUE(ScreenFits(TerminalSize{25, 80}));
    EXPECT_TRUE(ScreenFits(TerminalSize{50, 132}));
    EXPECT_FALSE(ScreenFits(TerminalSize{24, 80}));
    EXPECT_FALSE(ScreenFits(TerminalSize{25, 79}));
    EXPECT_TRUE(ScreenFits(std::nullopt));
}

TEST(TerminalSizeTest, TheNoticeFitsOnTheFirstRow) {
    for (const TerminalSize size : {TerminalSize{24, 80}, TerminalSize{10, 20}, TerminalSize{1, 1}}) {
        testing::TerminalModel model(size.rows, size.columns);
        model.Feed("o");  // something to clear
        model.Feed(TooSmallNotice(size));
        EXPECT_TRUE(model.faults.empty()) << model.faults.front();
        EXPECT_EQ(model.row, 1);
        EXPECT_EQ(model.At(1, 1).glyph, "P");
        EXPECT_FALSE(model.cursorVisible);
    }
    testing::TerminalModel model(24, 80);
    model.Feed(TooSmallNotice({24, 80}));
    std::string line;
    for (int column = 1; column <= 80; ++column) line += model.At(1, column).glyph;
    EXPECT_TRUE(line.starts_with("Please make the terminal at least 80 x 25 (it is 80 x 24)")) << line;
}

}  // namespace
}  // namespace tunario
