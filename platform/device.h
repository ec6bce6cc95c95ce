// The seam between the console and whatever shows it: a real terminal in the
// program, an in-memory screen with a scripted keyboard in tests. The console
// owns the truth (the cells); a device only ever shows a copy and delivers
// keys, and knows nothing of menus, records or print windows.
#pragma once

#include <optional>
#include <string_view>

#include "platform/screen_cells.h"

namespace tunario {

class Device {
public:
    virtual ~Device() = default;

    // Brings the display up to date with `cells` and `cursor`. Only what
    // differs from what the display shows is sent; a display that cannot show
    // the screen at the moment (too small) is brought up to date once it can.
    virtual void Present(const CellGrid& cells, const CursorView& cursor) = 0;

    // The keys below are every key the keyboard produces, in the order typed;
    // which of them the program acts on is the console's business.

    // The first waiting key, removed from the queue, or nothing when no key
    // is waiting. Never sleeps.
    virtual std::optional<Key> TakeWaitingKey() = 0;

    // The first waiting key, removed from the queue; sleeps until one comes.
    virtual Key TakeNextKey() = 0;

    // Sleeps until a key is waiting, and leaves it waiting.
    virtual void SleepUntilKeyWaits() = 0;

    // Sounds the bell, at the latest when the device next sleeps for a key.
    // Bells that come between two writes of the display may ring as one.
    virtual void Bell() = 0;

    // Throws away every key that is waiting, typed-ahead bytes included.
    virtual void DiscardKeys() = 0;

    // Whether standard input, and standard output, lead to this terminal.
    // A report on standard output lands on the screen only when standard
    // output is the terminal; the key wait after it happens only when both are.
    virtual bool StandardInputIsTerminal() const = 0;
    virtual bool StandardOutputIsTerminal() const = 0;

    // Brings the display up to date, then puts the terminal's own cursor at
    // `at` in the colours of the attribute `attr` with autowrap on, so that
    // plain text written to standard output appears there as on a teletype.
    // The next `Present` turns autowrap off again before it draws.
    virtual void PrepareForText(const CursorView& at, std::uint8_t attr) = 0;

    // Writes to standard output (the failure report goes there, wherever
    // standard output leads). Errors such as a closed pipe are ignored: the
    // report is then lost, which is not the program's failure.
    virtual void WriteStandardOutput(std::string_view text) = 0;

    // Gives the terminal back as the program found it: line settings, the
    // modes it changed, its colours and cursor, with the cursor at `cursor`
    // (typed-ahead keys are thrown away, so they do not spill into the
    // shell). Afterwards nothing more is drawn. Safe to call more than once.
    virtual void Restore(const CursorView& cursor) = 0;
};

}  // namespace tunario
