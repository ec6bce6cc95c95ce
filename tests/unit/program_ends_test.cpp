// The three ends: the exact bytes on standard output, the key wait and the
// keys it throws away, the screen the user is left with, the cursor given
// back and the exit status.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/line_input.h"
#include "console/program_ends.h"
#include "platform/pc_keys.h"
#include "tests/support/memory_device.h"

namespace tunario {
namespace {

using testing::BlankScreen;
using testing::MemoryDevice;
using testing::Padded;
using testing::RowText;

constexpr std::uint32_t kAddress = 0x1A2B3C4D;
const std::string kReport = "\r\nFile not found in module TUNARIO  at address 1A2B:3C4D\r\n";
const std::string kKeyWait = "\r\nHit any key to return to system";

// Where standard input and output lead.
enum class Streams { Terminal, InputRedirected, Redirected };

// A console in the state the listing leaves: window rows 3 to 25, colours
// 15 on 1, "header" on row 1 and "row 9" on row 9, the cursor on row 10.
struct Session {
    explicit Session(Streams streams) {
        device.inputIsTerminal = streams == Streams::Terminal;
        device.outputIsTerminal = streams != Streams::Redirected;
        BlankScreen(console, 15, 1);
        PrintText(console, "header", false);
        SetPrintWindow(console, 3, 25);
        Locate(console, 9, 1);
        PrintText(console, "row 9", true);
    }
    std::string Shown(int row) const { return RowText(device.shown, row); }

    MemoryDevice device;
    TextConsole console{device};
};

// The kind of end that `end` throws; nothing when it returns or throws
// anything else.
template <typename End>
std::optional<ProgramEnd::Kind> ThrownKind(End end) {
    try {
        end();
    } catch (const ProgramEnd& thrown) {
        return thrown.kind;
    } catch (...) {
    }
    return std::nullopt;
}

TEST(ProgramEndsTest, EndsThrowTheirKind) {
    MemoryDevice device;
    TextConsole console{device};
    device.Type("ab");
    EXPECT_EQ(ThrownKind([] { EndProgram(); }), ProgramEnd::Kind::Normal);
    EXPECT_EQ(device.discards, 0);
    EXPECT_EQ(ThrownKind([&] { BreakStop(console); }), ProgramEnd::Kind::Break);
    EXPECT_TRUE(device.keys.empty());  // the break throws away waiting keys
}

// Keys "xy" are typed before the end and "q" only once the program waits:
// the key wait must throw the first two away and end on the third.
TEST(ProgramEndsTest, WritesTheReportAndWaitsOnlyOnTheTerminal) {
    struct Case {
        const char* name;
        ProgramEnd end;
        Streams streams;
        std::string output;
        bool waits;
    };
    const ProgramEnd failure{ProgramEnd::Kind::Failure, 53, kAddress};
    const ProgramEnd breakStop{ProgramEnd::Kind::Break};
    const ProgramEnd normal{ProgramEnd::Kind::Normal};
    const Case cases[] = {
        {"failure on the terminal", failure, Streams::Terminal, kReport + kKeyWait + "\r\n", true},
        {"failure, input redirected", failure, Streams::InputRedirected, kReport, false},
        {"failure redirected", failure, Streams::Redirected, kReport, false},
        {"break on the terminal", breakStop, Streams::Terminal, "*Break*" + kKeyWait + "\r\n", true},
        // The line end puts the shell's prompt below "*Break*" rather than beside it.
        {"break, input redirected", breakStop, Streams::InputRedirected, "*Break*\r\n", false},
        {"break redirected", breakStop, Streams::Redirected, "*Break*", false},
        {"normal end on the terminal", normal, Streams::Terminal, "", false},
        {"normal end, input redirected", normal, Streams::InputRedirected, "", false},
        {"normal end redirected", normal, Streams::Redirected, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session session(c.streams);
        MemoryDevice& device = session.device;
        device.Type("xy");
        device.TypeSlowly("q");
        EXPECT_EQ(FinishProgram(session.console, c.end), 0);
        EXPECT_EQ(device.standardOutput, c.output);
        EXPECT_EQ(device.slowKeys.empty(), c.waits);
        // Once for the report, once more for the line end after the key.
        EXPECT_EQ(device.textPositions.size(), (c.output.empty() ? 0u : 1u) + (c.waits ? 1u : 0u));
        EXPECT_TRUE(device.restored);
    }
}

TEST(ProgramEndsTest, FailureReportStandsUnderTheProgramsText) {
    Session session(Streams::Terminal);
    session.device.TypeSlowly("q");
    FinishProgram(session.console, ProgramEnd{ProgramEnd::Kind::Failure, 62, 0xBEEF0042});

    ASSERT_EQ(session.device.textPositions.size(), 2u);
    EXPECT_EQ(session.device.textPositions[0], (CursorView{10, 1, CursorShape::Hidden}));
    EXPECT_EQ(session.device.textPositions[1], (CursorView{13, 32, CursorShape::Hidden}));
    EXPECT_EQ(session.Shown(9), Padded("row 9"));
    EXPECT_EQ(session.Shown(10), Padded(""));
    EXPECT_EQ(session.Shown(11), Padded("Input past end of file in module TUNARIO  at address BEEF:0042"));
    EXPECT_EQ(session.Shown(12), Padded(""));
    EXPECT_EQ(session.Shown(13), Padded("Hit any key to return to system"));
    EXPECT_EQ(session.device.shown[CellIndex(11, 1)].attr, 0x1F);  // in the program's colours
    EXPECT_EQ(session.device.restoredCursor.row, 14);
    EXPECT_EQ(session.device.restoredCursor.column, 1);
}

// A repaint during the wait (after a resize) draws what the device holds: it
// must hold the report and the key-wait text by then.
TEST(ProgramEndsTest, DeviceHoldsTheReportWhileWaiting) {
    struct WaitWatcher : MemoryDevice {
        Key TakeNextKey() override {
            if (!shownAtWait) shownAtWait = shown;
            return MemoryDevice::TakeNextKey();
        }
        std::optional<CellGrid> shownAtWait;
    };
    WaitWatcher device;
    device.inputIsTerminal = true;
    device.outputIsTerminal = true;
    TextConsole console{device};
    Locate(console, 3, 1);
    device.TypeSlowly("q");
    FinishProgram(console, ProgramEnd{ProgramEnd::Kind::Failure, 53, kAddress});
    ASSERT_TRUE(device.shownAtWait);
    EXPECT_EQ(RowText(*device.shownAtWait, 4), Padded("File not found in module TUNARIO  at address 1A2B:3C4D"));
    EXPECT_EQ(RowText(*device.shownAtWait, 6), Padded("Hit any key to return to system"));
}

// Near the bottom the report scrolls the whole terminal, the rows above the
// print window too; the cells follow so that the final screen is what the
// terminal shows, with the cursor below the key-wait text.
TEST(ProgramEndsTest, ReportNearTheBottomScrollsTheWholeScreen) {
    struct Case {
        int startRow;
        int scrolls;
    };
    for (const Case& c : {Case{25, 4}, Case{23, 2}, Case{21, 0}}) {
        SCOPED_TRACE(c.startRow);
        Session session(Streams::Terminal);
        Locate(session.console, 5, 1);
        PrintText(session.console, "row 5", false);
        Locate(session.console, c.startRow, 1);
        session.device.TypeSlowly("q");
        FinishProgram(session.console, ProgramEnd{ProgramEnd::Kind::Failure, 53, kAddress});

        if (c.scrolls == 0) {
            EXPECT_EQ(session.Shown(1), Padded("header"));
        }
        EXPECT_EQ(session.Shown(5 - c.scrolls), Padded("row 5"));
        EXPECT_EQ(session.Shown(9 - c.scrolls), Padded("row 9"));
        EXPECT_EQ(session.Shown(22), Padded("File not found in module TUNARIO  at address 1A2B:3C4D"));
        EXPECT_EQ(session.Shown(23), Padded(""));
        EXPECT_EQ(session.Shown(24), Padded("Hit any key to return to system"));
        EXPECT_EQ(session.Shown(25), Padded(""));
        EXPECT_EQ(session.device.restoredCursor.row, 25);
        EXPECT_EQ(session.device.restoredCursor.column, 1);
    }
}

TEST(ProgramEndsTest, RedirectedReportLeavesTheScreenAlone) {
    Session session(Streams::Redirected);
    const CellGrid before = session.console.cells;
    FinishProgram(session.console, ProgramEnd{ProgramEnd::Kind::Failure, 53, kAddress});
    EXPECT_EQ(session.device.shown, before);
    EXPECT_EQ(session.device.restoredCursor.row, 10);
    EXPECT_EQ(session.device.restoredCursor.column, 1);
}

// With standard input redirected but standard output the terminal, the
// report stands on the screen without the key wait, and the cursor handed
// back lies below it, so that the shell's prompt does not overwrite it.
TEST(ProgramEndsTest, WithInputRedirectedTheCursorIsHandedBackBelowTheReport) {
    Session session(Streams::InputRedirected);
    FinishProgram(session.console, ProgramEnd{ProgramEnd::Kind::Failure, 53, kAddress});
    EXPECT_EQ(session.Shown(11), Padded("File not found in module TUNARIO  at address 1A2B:3C4D"));
    EXPECT_EQ(session.Shown(12), Padded(""));
    EXPECT_EQ(session.device.restoredCursor, (CursorView{12, 1, CursorShape::Hidden}));

    Session breakSession(Streams::InputRedirected);
    Locate(breakSession.console, 20, 70);
    FinishProgram(breakSession.console, ProgramEnd{ProgramEnd::Kind::Break});
    EXPECT_EQ(breakSession.Shown(20).substr(69), Padded("*Break*").substr(0, 11));
    EXPECT_EQ(breakSession.device.restoredCursor, (CursorView{21, 1, CursorShape::Hidden}));
}

// Ctrl+C in the line editor: "*Break*" right after the typed text, the key
// wait on the very next row. A "*Break*" that ends in column 80 holds its
// wrap as the terminal does, so no empty row comes between.
TEST(ProgramEndsTest, BreakStandsRightAfterTheTypedText) {
    struct Case {
        int column;
        int breakRow;
        std::string breakRowText;  // from the field's column
        int waitRow;
    };
    const Case cases[] = {
        {22, 20, "abc*Break*", 21},
        {71, 20, "abc*Break*", 21},  // "*Break*" ends in column 80
        {75, 21, "eak*", 22},        // it wraps after "*Br"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        Session session(Streams::Terminal);
        Locate(session.console, 20, c.column);
        session.device.Type("abc");
        session.device.PressExtended(scan_code::kHome);  // the break still goes to the end
        session.device.Type("\x03typed ahead");
        session.device.TypeSlowly("q");
        ProgramEnd end;
        try {
            ReadLine(session.console, "");
        } catch (const ProgramEnd& thrown) {
            end = thrown;
        }
        ASSERT_EQ(end.kind, ProgramEnd::Kind::Break);
        EXPECT_EQ(FinishProgram(session.console, end), 0);

        EXPECT_EQ(session.device.standardOutput, "*Break*" + kKeyWait + "\r\n");
        const int textColumn = c.breakRow == 20 ? c.column : 1;
        EXPECT_EQ(session.Shown(c.breakRow).substr(textColumn - 1, c.breakRowText.size()), c.breakRowText);
        EXPECT_EQ(session.Shown(c.waitRow), Padded("Hit any key to return to system"));
        EXPECT_EQ(session.device.restoredCursor.row, c.waitRow + 1);
        EXPECT_EQ(session.device.restoredCursor.column, 1);
        EXPECT_TRUE(session.device.slowKeys.empty());
    }
}

TEST(ProgramEndsTest, NormalEndBlanksRow25AndKeepsTheCursor) {
    Session session(Streams::Terminal);
    SetPrintWindow(session.console, 1, 24);
    Locate(session.console, 25, 1);
    PrintText(session.console, "status", false);
    SetColour(session.console, 15, 4);
    Locate(session.console, 1, 1);
    FinishProgram(session.console, ProgramEnd{ProgramEnd::Kind::Normal});

    EXPECT_TRUE(session.device.textPositions.empty());
    EXPECT_EQ(session.Shown(1), Padded("header"));
    for (int column = 1; column <= kScreenColumns; ++column) {
        EXPECT_EQ(session.device.shown[CellIndex(25, column)], (Cell{' ', 0x4F}));
    }
    EXPECT_EQ(session.device.restoredCursor, (CursorView{1, 1, CursorShape::Hidden}));
}

}  // namespace
}  // namespace tunario
