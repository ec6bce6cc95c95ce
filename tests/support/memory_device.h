// The in-memory device for tests: a copy of the presented cells, a scripted
// keyboard, a count of bells and the text written to standard output.
#pragma once

#include <deque>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/text_screen.h"
#include "platform/device.h"

namespace tunario::testing {

// Thrown when the program waits for a key that the script does not hold, so a
// test ends instead of hanging.
struct ScriptExhausted : std::runtime_error {
    ScriptExhausted() : std::runtime_error("the scripted keyboard ran out of keys") {}
};

class MemoryDevice : public Device {
public:
    // Queues character keys, one per byte of `text`.
    void Type(std::string_view text);
    // Queues one key.
    void Press(Key key);
    void PressExtended(std::uint8_t scanCode) { Press(Key::Extended(scanCode)); }
    // Queues keys typed slowly, after every key queued above: each one arrives
    // only when the program waits for a key and none is waiting, so it is
    // never typed ahead, and a discard of the waiting keys leaves it alone.
    void TypeSlowly(std::string_view text);
    void PressSlowly(Key key);

    void Present(const CellGrid& cells, const CursorView& cursor) override;
    std::optional<Key> TakeWaitingKey() override;
    Key TakeNextKey() override;
    void SleepUntilKeyWaits() override;
    void Bell() override { ++bells; }
    void DiscardKeys() override { keys.clear(); ++discards; }
    bool StandardInputIsTerminal() const override { return inputIsTerminal; }
    bool StandardOutputIsTerminal() const override { return outputIsTerminal; }
    void PrepareForText(const CursorView& at, std::uint8_t attr) override;
    void WriteStandardOutput(std::string_view text) override { standardOutput += text; }
    void Restore(const CursorView& cursor) override;

    std::deque<Key> keys;
    std::deque<Key> slowKeys;
    CellGrid shown{};
    CursorView shownCursor;
    int presents = 0;
    int bells = 0;
    int discards = 0;
    bool inputIsTerminal = false;   // as if standard input were the terminal
    bool outputIsTerminal = false;  // as if standard output were the terminal
    std::string standardOutput;
    std::vector<CursorView> textPositions;  // where PrepareForText put the terminal cursor
    bool restored = false;
    CursorView restoredCursor;

private:
    // A waiting program makes the next slow key arrive.
    void ArriveSlowKey();
};

// The screen as text: 25 lines of 80 raw code page 437 bytes.
std::string ScreenText(const CellGrid& cells);
// The whole screen blank in `foreground` on `background`, the print window
// rows 1 to 25 and the cursor at row 1, column 1: where most screens begin.
void BlankScreen(TextConsole& console, int foreground, int background);

// `text` filled with blanks to a whole row of 80 bytes.
std::string Padded(std::string text);
// One row's glyphs, 80 bytes, row 1-based.
std::string RowText(const CellGrid& cells, int row);
// The attribute bytes as hexadecimal, 25 lines of 80 two-digit values.
std::string ScreenAttributes(const CellGrid& cells);

}  // namespace tunario::testing
