// The real terminal device on a pseudo-terminal: taking the terminal over and
// giving it back, keys and the Escape deadline, a hang-up, resizing, and
// autowrap around a failure report.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

#include "console/line_input.h"
#include "platform/fd_io.h"
#include "platform/pc_keys.h"
#include "platform/terminal_device.h"
#include "platform/terminal_modes.h"
#include "tests/support/pseudo_terminal.h"
#include "tests/support/terminal_model.h"

namespace tunario {
namespace {

using testing::ModesOf;
using testing::PseudoTerminal;
using testing::SameModes;
using testing::TerminalModel;

constexpr Key kEsc = Key::Character(char_key::kEscape);

// A screen of `glyph` in white on blue with "top" at the top left and "end"
// ending in the last cell.
CellGrid Screen(char glyph) {
    CellGrid cells;
    cells.fill(Cell{static_cast<std::uint8_t>(glyph), 0x1F});
    cells[CellIndex(1, 1)] = Cell{'t', 0x1F};
    cells[CellIndex(1, 2)] = Cell{'o', 0x1F};
    cells[CellIndex(1, 3)] = Cell{'p', 0x1F};
    cells[CellIndex(25, 78)] = Cell{'e', 0x1F};
    cells[CellIndex(25, 79)] = Cell{'n', 0x1F};
    cells[CellIndex(25, 80)] = Cell{'d', 0x1F};
    return cells;
}

// What a terminal answers to the take-over's questions: here only that it
// has heard them (its device attributes), as tmux does.
constexpr std::string_view kAttributesOnly = "\x1b[?1;2c";

class TerminalDeviceTest : public ::testing::Test {
protected:
    // A device on the pseudo-terminal, with standard input and output leading
    // to it as well. The terminal sends `answers` once the questions are out
    // (nothing when there are none).
    std::unique_ptr<TerminalDevice> OpenDevice(std::string_view answers = kAttributesOnly) {
        std::thread terminal;
        if (!answers.empty()) {
            terminal = std::thread([this, answers] {
                if (pty.ReadUntilWritten(kQuestions)) pty.Answer(answers);
            });
        }
        std::string whyNot;
        std::unique_ptr<TerminalDevice> device = TerminalDevice::Open(
            {.terminal = pty.OpenTerminal(), .standardInput = pty.Terminal(), .standardOutput = pty.Terminal()},
            whyNot);
        if (terminal.joinable()) terminal.join();
        EXPECT_TRUE(device) << whyNot;
        return device;
    }

    // Reads until the device's output, beyond what the model has seen, ends
    // with `tail`, then shows it to the model.
    void ShowUntil(std::string_view tail) {
        ASSERT_TRUE(pty.ReadUntil([this, tail](std::string_view out) {
            return out.size() > shown_ && out.substr(shown_).ends_with(tail);
        }))
            << ::testing::PrintToString(pty.Output());
        model.Feed(std::string_view(pty.Output()).substr(shown_));
        shown_ = pty.Output().size();
        EXPECT_TRUE(model.faults.empty()) << model.faults.front();
    }

    PseudoTerminal pty;
    TerminalModel model{kScreenRows, kScreenColumns};

private:
    std::size_t shown_ = 0;
};

TEST_F(TerminalDeviceTest, TakesTheTerminalOverAndGivesItBack) {
    const termios before = ModesOf(pty.Terminal());
    std::unique_ptr<TerminalDevice> device = OpenDevice();
    const termios raw = ModesOf(pty.Terminal());
    EXPECT_TRUE(SameModes(raw, RawMode(before)));
    EXPECT_TRUE(device->StandardInputIsTerminal());
    EXPECT_TRUE(device->StandardOutputIsTerminal());
    ShowUntil(kQuestions);
    EXPECT_FALSE(model.cursorVisible);
    EXPECT_FALSE(model.autowrap);
    EXPECT_TRUE(model.applicationKeypad);
    EXPECT_EQ(model.questions, (std::vector<std::string>{"6n", "P$q q", "c"}));

    device->Present(Screen('.'), {20, 22, CursorShape::Underline});
    ShowUntil("\x1b[?25h");
    EXPECT_EQ(model.RowText(1).substr(0, 4), "top.");
    EXPECT_EQ(model.RowText(25).substr(76), ".end");
    EXPECT_EQ(model.scrolledLines, 0);
    EXPECT_EQ(std::make_pair(model.row, model.column), std::make_pair(20, 22));

    device->Restore({21, 1, CursorShape::Hidden});
    ShowUntil(kGiveBackSequence);
    EXPECT_TRUE(SameModes(ModesOf(pty.Terminal()), before));
    EXPECT_TRUE(model.cursorVisible);
    EXPECT_TRUE(model.autowrap);
    EXPECT_EQ(model.cursorStyle, 0);
    EXPECT_EQ(std::make_pair(model.row, model.column), std::make_pair(21, 1));
    // The terminal is the shell's again: nothing more is drawn, up to a mark
    // the test writes itself.
    device->Present(Screen('x'), {});
    device.reset();
    ASSERT_TRUE(WriteAll(pty.Terminal(), "#"));
    ASSERT_TRUE(pty.ReadUntilWritten("#"));
    EXPECT_TRUE(pty.Output().ends_with(std::string(kGiveBackSequence) + "#"));
}

// A terminal that shows UTF-8 ("é" took one column) and tells its cursor
// style: the screen is drawn, the style is put back at the end, and keys
// typed before, between and after the answers wait for the program in order.
TEST_F(TerminalDeviceTest, TheAnswersOfAUtf8TerminalAreTakenAndKeysTypedMeanwhileWait) {
    std::unique_ptr<TerminalDevice> device =
        OpenDevice("x\x1b[2;2R\x1b[A\x1bP1$r2 q\x1b\\\x1b[?64;1;2;6;9;15;16;17;18;21;22;28cy");
    EXPECT_EQ(device->TakeNextKey(), Key::Character('x'));
    EXPECT_EQ(device->TakeNextKey(), Key::Extended(scan_code::kUp));
    EXPECT_EQ(device->TakeNextKey(), Key::Character('y'));
    EXPECT_EQ(device->TakeWaitingKey(), std::nullopt);
    device->Present(Screen('.'), {});
    ShowUntil("d");
    EXPECT_EQ(model.RowText(1).substr(0, 4), "top.");
    device->Restore({21, 1, CursorShape::Hidden});
    ShowUntil(GiveBackSequence(2));
    EXPECT_EQ(model.cursorStyle, 2);
}

// A terminal that does not answer at all: the start waits no longer than
// the answers' time, and then all goes on as before.
TEST_F(TerminalDeviceTest, ATerminalThatNeverAnswersDelaysTheStartOnlyBriefly) {
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<TerminalDevice> device = OpenDevice("");
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, kAnswerTimeout);
    EXPECT_LT(took, kAnswerTimeout + std::chrono::seconds(2));  // generous: the machine may be loaded
    pty.Type("q");
    EXPECT_EQ(device->TakeNextKey(), Key::Character('q'));
    device->Present(Screen('.'), {});
    ShowUntil("d");
    device->Restore({});
    ShowUntil(kGiveBackSequence);
    EXPECT_EQ(model.cursorStyle, 0);
}

// A terminal that says it does not show UTF-8 ("é" took two columns) gets
// the notice instead of the screen, takes no keys, and Ctrl+C ends the
// program with status 0 and the terminal given back below the notice.
TEST_F(TerminalDeviceTest, ATerminalWithoutUtf8GetsTheNoticeAndCtrlCEndsTheProgram) {
    const termios before = ModesOf(pty.Terminal());
    const pid_t child = pty.Fork([this] {
        std::string whyNot;
        std::unique_ptr<TerminalDevice> device = TerminalDevice::Open({.terminal = pty.OpenTerminal()}, whyNot);
        if (!device) return 2;
        device->Present(Screen('.'), {});
        device->TakeNextKey();
        return 3;  // never reached
    });
    ASSERT_TRUE(pty.ReadUntilWritten(kQuestions));
    pty.Answer("\x1b[2;3R\x1bP0$r\x1b\\\x1b[?62c");
    ShowUntil("tunario.\x1b[5;1H");
    EXPECT_EQ(model.RowText(1).substr(0, 34), "This terminal does not show UTF-8,");
    EXPECT_EQ(model.RowText(25).substr(76), "    ");  // no screen
    pty.Answer("5\r\x03");  // the program sleeps for a key: it reads at once
    const int status = testing::WaitForChild(child);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ShowUntil(kGiveBackSequence);
    EXPECT_EQ(std::make_pair(model.row, model.column), std::make_pair(5, 1));
    EXPECT_EQ(model.RowText(5).substr(0, 4), "    ");
    EXPECT_TRUE(model.cursorVisible);
    EXPECT_TRUE(SameModes(ModesOf(pty.Terminal()), before));
}

TEST_F(TerminalDeviceTest, OnlyStreamsLeadingToTheTerminalCountAsIt) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    std::string whyNot;
    std::unique_ptr<TerminalDevice> device = TerminalDevice::Open(
        {.terminal = pty.OpenTerminal(), .standardInput = pty.Terminal(), .standardOutput = pipeEnds[1]}, whyNot);
    ASSERT_TRUE(device) << whyNot;
    EXPECT_TRUE(device->StandardInputIsTerminal());
    EXPECT_FALSE(device->StandardOutputIsTerminal());
    device->WriteStandardOutput("report");
    char text[6];
    ASSERT_EQ(read(pipeEnds[0], text, sizeof text), 6);
    EXPECT_EQ(std::string_view(text, 6), "report");
    device.reset();
    close(pipeEnds[0]);
    close(pipeEnds[1]);
}

TEST_F(TerminalDeviceTest, KeysArriveDecodedAndInOrder) {
    std::unique_ptr<TerminalDevice> device = OpenDevice();
    EXPECT_EQ(device->TakeWaitingKey(), std::nullopt);  // returns at once with nothing typed
    pty.Type("\x1b[Aa\x1b[1;5D");
    device->SleepUntilKeyWaits();
    EXPECT_EQ(device->TakeNextKey(), Key::Extended(scan_code::kUp));
    EXPECT_EQ(device->TakeWaitingKey(), Key::Character('a'));
    EXPECT_EQ(device->TakeNextKey(), Key::Extended(scan_code::kCtrlLeft));
    pty.Type("zz");
    device->SleepUntilKeyWaits();
    device->DiscardKeys();
    EXPECT_EQ(device->TakeWaitingKey(), std::nullopt);
}

TEST_F(TerminalDeviceTest, ALoneEscapeIsTheEscKeyOnceItsDeadlinePasses) {
    std::unique_ptr<TerminalDevice> device = OpenDevice();
    pty.Type("\x1b");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(device->TakeNextKey(), kEsc);
    EXPECT_GE(std::chrono::steady_clock::now() - start, KeyDecoder::kEscapeTimeout);
    EXPECT_EQ(device->TakeWaitingKey(), std::nullopt);
}

// The rest of a sequence that a slow link brings well after its Escape still
// belongs to it, also when the device looks only after the deadline.
TEST_F(TerminalDeviceTest, ASlowLinksSequenceIsOneKey) {
    std::unique_ptr<TerminalDevice> device = OpenDevice();
    pty.Type("\x1b");
    EXPECT_EQ(device->TakeWaitingKey(), std::nullopt);
    std::this_thread::sleep_for(std::chrono::milliseconds(40));  // the link's delay
    pty.Type("[D");
    EXPECT_EQ(device->TakeNextKey(), Key::Extended(scan_code::kLeft));
    pty.Type("\x1b");
    EXPECT_EQ(device->TakeWaitingKey(), std::nullopt);
    std::this_thread::sleep_for(KeyDecoder::kEscapeTimeout * 2);  // the device was busy meanwhile
    pty.Type("OB");
    EXPECT_EQ(device->TakeNextKey(), Key::Extended(scan_code::kDown));
}

// A key typed after a lone Esc settles it at once, without the deadline.
TEST_F(TerminalDeviceTest, AKeyAfterEscEndsItsWait) {
    std::unique_ptr<TerminalDevice> device = OpenDevice();
    pty.Type("\x1b");
    EXPECT_EQ(device->TakeWaitingKey(), std::nullopt);
    pty.Type("a");
    device->SleepUntilKeyWaits();
    EXPECT_EQ(device->TakeWaitingKey(), kEsc);
    EXPECT_EQ(device->TakeWaitingKey(), Key::Character('a'));
}

// Bells between two writes of the screen ring once: with the next frame that
// draws something, or before the device sleeps for a key.
TEST_F(TerminalDeviceTest, BellsBetweenTwoFlushesRingOnce) {
    std::unique_ptr<TerminalDevice> device = OpenDevice();
    device->Present(Screen('.'), {});
    ShowUntil("d");
    for (int i = 0; i < 1000; ++i) device->Bell();
    device->Present(Screen('.'), {});  // nothing to draw: no write, no bell yet
    pty.Type("k");
    EXPECT_EQ(device->TakeNextKey(), Key::Character('k'));  // a key was there: no sleep, no bell
    device->Present(Screen(','), {});
    ShowUntil("\a");
    EXPECT_EQ(model.bells, 1);
    EXPECT_EQ(model.RowText(2).substr(0, 2), ",,");

    device->Bell();
    device->Bell();
    pty.Type("\x1b");  // the device sleeps until the Escape's deadline
    EXPECT_EQ(device->TakeNextKey(), kEsc);
    ShowUntil("\a");
    EXPECT_EQ(model.bells, 2);
}

// At the line editor, each key wait shows the cursor and the handling of the
// key hides it again; a paste of 300 refused keys (Up arrows, Ctrl+G) still
// rings the bell once, when the next typed letter changes the cells.
TEST_F(TerminalDeviceTest, APasteOfRefusedKeysAtThePromptRingsOnce) {
    std::unique_ptr<TerminalDevice> device = OpenDevice();
    TextConsole console(*device);
    std::string paste;
    for (int i = 0; i < 150; ++i) paste += "\x1b[A\x07";
    pty.Type(paste + "ok\r");
    EXPECT_EQ(ReadLine(console, ""), "ok");
    device->Restore({});
    ShowUntil(kGiveBackSequence);
    EXPECT_EQ(model.bells, 1);
}

// A hang-up while the device sleeps for a key: it gives the terminal modes
// back and ends the process with the status of SIGHUP.
TEST_F(TerminalDeviceTest, AHangUpEndsTheProcess) {
    const pid_t child = pty.Fork([this] {
        std::unique_ptr<TerminalDevice> device = OpenDevice();
        if (!device) return 2;
        device->TakeNextKey();
        return 3;  // never reached
    });
    ASSERT_TRUE(pty.ReadUntilWritten(kTakeOverSequence));
    pty.HangUp();
    const int status = testing::WaitForChild(child);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGHUP);
}

// Too small a terminal shows the notice and drops the keys typed blind; once
// it fits again, the whole screen is drawn anew.
TEST_F(TerminalDeviceTest, AResizeShowsTheNoticeAndThenRepaints) {
    std::unique_ptr<TerminalDevice> device = OpenDevice();
    device->Present(Screen('.'), {});
    ShowUntil("d");

    pty.Resize(20, 60);
    raise(SIGWINCH);
    pty.Type("x");
    EXPECT_EQ(device->TakeWaitingKey(), std::nullopt);
    ShowUntil("tunario.\x1b[3;1H");
    EXPECT_EQ(model.RowText(1).substr(0, 57), "Please make the terminal at least 80 x 25 (it is 60 x 20)");
    EXPECT_EQ(model.RowText(25).substr(76), "    ");
    EXPECT_EQ(device->TakeWaitingKey(), std::nullopt);  // "x" was typed blind

    pty.Resize(25, 80);
    raise(SIGWINCH);
    EXPECT_EQ(device->TakeWaitingKey(), std::nullopt);
    ShowUntil("d");
    EXPECT_EQ(model.RowText(1).substr(0, 4), "top.");
    EXPECT_EQ(model.RowText(25).substr(76), ".end");
}

// Autowrap is on only while text goes to standard output, where it must wrap
// and scroll as on a teletype; the cells are drawn with it off again, also in
// a repaint after a resize, and it is on when the terminal is given back.
TEST_F(TerminalDeviceTest, AutowrapIsOnOnlyForTheReport) {
    std::unique_ptr<TerminalDevice> device = OpenDevice();
    device->Present(Screen('.'), {});
    ShowUntil("d");

    device->PrepareForText({25, 1, CursorShape::Hidden}, 0x1F);
    device->WriteStandardOutput("\r\nFile not found\r\n");
    ShowUntil("found\r\r\n");  // the terminal's output processing sends LF as CR LF
    EXPECT_TRUE(model.autowrap);
    EXPECT_EQ(model.scrolledLines, 2);
    EXPECT_EQ(model.RowText(24).substr(0, 15), "File not found ");

    pty.Resize(25, 80);
    raise(SIGWINCH);
    EXPECT_EQ(device->TakeWaitingKey(), std::nullopt);
    ShowUntil("d");
    EXPECT_FALSE(model.autowrap);
    EXPECT_EQ(model.scrolledLines, 2);  // the last cell drawn again without scrolling
    EXPECT_EQ(model.RowText(25).substr(76), ".end");

    device->Restore({25, 1, CursorShape::Hidden});
    ShowUntil(kGiveBackSequence);
    EXPECT_TRUE(model.autowrap);
}

}  // namespace
}  // namespace tunario
