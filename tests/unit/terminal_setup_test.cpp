// The terminal settings while the program runs, and the notice for a small terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/terminal_modes.h"
#include "platform/terminal_notice.h"
#include "platform/terminal_questions.h"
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

// The cursor style the terminal told at the take-over is put back; without
// one, the terminal's usual shape.
TEST(TerminalModesTest, GivingBackPutsTheCursorStyleBack) {
    for (const std::optional<int> style : {std::optional<int>(), std::optional<int>(2), std::optional<int>(5)}) {
        testing::TerminalModel model(25, 80);
        model.Feed(kTakeOverSequence);
        model.Feed("\x1b[4 q");
        model.Feed(GiveBackSequence(style));
        EXPECT_EQ(model.cursorStyle, style.value_or(0));
        EXPECT_TRUE(model.cursorVisible);
        EXPECT_TRUE(model.faults.empty()) << model.faults.front();
    }
    EXPECT_EQ(GiveBackSequence(std::nullopt), kGiveBackSequence);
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

// Only the width "é" took on the row of the question tells about UTF-8; only
// a cursor style of DECSCUSR is kept.
TEST(TerminalQuestionsTest, WhatTheAnswersTell) {
    using Kind = TerminalReport::Kind;
    struct Case {
        TerminalReport report;
        std::optional<bool> showsUtf8;
        std::optional<int> cursorStyle;
    };
    const Case cases[] = {
        {{Kind::CursorPosition, kQuestionRow, 2}, true, {}},  {{Kind::CursorPosition, kQuestionRow, 3}, false, {}},
        {{Kind::CursorPosition, kQuestionRow, 4}, {}, {}},    {{Kind::CursorPosition, kQuestionRow + 1, 3}, {}, {}},
        {{Kind::CursorStyle, 0}, {}, 0},                      {{Kind::CursorStyle, 6}, {}, 6},
        {{Kind::CursorStyle, 7}, {}, {}},
    };
    for (const Case& c : cases) {
        TerminalAnswers answers;
        answers.Note(c.report);
        EXPECT_EQ(answers.showsUtf8, c.showsUtf8) << int(c.report.kind) << " " << c.report.first << " " << c.report.second;
        EXPECT_EQ(answers.cursorStyle, c.cursorStyle) << int(c.report.kind) << " " << c.report.first;
        EXPECT_FALSE(answers.complete);
    }
    TerminalAnswers answers;
    answers.Note({Kind::DeviceAttributes});
    EXPECT_TRUE(answers.complete);
}

TEST(TerminalSizeTest, OnlyATerminalOf80By25OrMoreFits) {
    EXPECT_TRUE(ScreenFits(TerminalSize{25, 80}));
    EXPECT_TRUE(ScreenFits(TerminalSize{50, 132}));
    EXPECT_FALSE(ScreenFits(TerminalSize{24, 80}));
    EXPECT_FALSE(ScreenFits(TerminalSize{25, 79}));
    EXPECT_TRUE(ScreenFits(std::nullopt));
}

// The notices show whole on a blank display at any width from 20 columns,
// each sentence from a row of its own, wrapped between words where a row is
// too narrow; the last sentence left out where the rows are too few, and the
// gist alone where even the first does not fit. The cursor waits below them.
TEST(TerminalNoticeTest, TheNoticesShowWhole) {
    struct Case {
        bool tooSmall;  // else: no UTF-8
        TerminalSize size;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {true, {24, 80}, {"Please make the terminal at least 80 x 25 (it is 80 x 24)", "Ctrl+C ends tunario."}},
        {true, {25, 57}, {"Please make the terminal at least 80 x 25 (it is 57 x 25)", "Ctrl+C ends tunario."}},
        {true, {20, 56}, {"Please make the terminal at least 80 x 25", "(it is 56 x 20)", "Ctrl+C ends tunario."}},
        {true, {20, 40}, {"Please make the terminal at least", "80 x 25 (it is 40 x 20)", "Ctrl+C ends tunario."}},
        {true, {4, 20}, {"Please make the", "terminal at least", "80 x 25", "(it is 20 x 4)"}},
        {true, {3, 20}, {"Need 80 x 25"}},
        {true, {1, 12}, {"Need 80 x 25"}},
        {true, {1, 5}, {"Need"}},
        {true, {1, 1}, {"N"}},
        {false, {25, 80}, {"This terminal does not show UTF-8, which tunario needs to draw its screen.",
                           "Start the terminal in a UTF-8 locale (such as LANG=C.UTF-8) and run tunario",
                           "again.", "Ctrl+C ends tunario."}},
        {false, {2, 80}, {"This terminal does not show UTF-8, which tunario needs to draw its screen."}},
        {false, {1, 40}, {"Need UTF-8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.size.columns << " x " << c.size.rows);
        testing::TerminalModel model(c.size.rows, c.size.columns);
        model.Feed("o\x1b[?25h");  // something to clear, and a cursor to hide
        const std::string notice = c.tooSmall ? TooSmallNotice(c.size) : NotUtf8Notice(c.size);
        model.Feed(notice);
        EXPECT_TRUE(model.faults.empty()) << model.faults.front();
        EXPECT_EQ(model.scrolledLines, 0);
        EXPECT_FALSE(model.cursorVisible);
        EXPECT_TRUE(std::all_of(notice.begin(), notice.end(), [](char c) { return c > 0 && c < 0x7F; }));
        if (static_cast<int>(c.rows.size()) < c.size.rows) {
            EXPECT_EQ(std::make_pair(model.row, model.column), std::make_pair(static_cast<int>(c.rows.size()) + 1, 1));
        }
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
