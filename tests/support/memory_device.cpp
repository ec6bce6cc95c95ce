/*
 * Implements the scripted test device. Typed keys queue in `keys`; slow keys wait in `slowKeys`
 * and move over one at a time, only when the program waits for a key. Each present keeps a copy of
 * the cells and cursor and counts itself. The text helpers turn a cell grid into rows of glyph
 * bytes or hexadecimal attributes for tests to compare.
 */
#include "tests/support/memory_device.h"

#include <cstdio>

namespace tunario::testing {

void MemoryDevice::Type(std::string_view text) {
    for (char c : text) keys.push_back(Key::Character(static_cast<std::uint8_t>(c)));
}

void MemoryDevice::Press(Key key) { keys.push_back(key); }

void MemoryDevice::TypeSlowly(std::string_view text) {
    for (char c : text) PressSlowly(Key::Character(static_cast<std::uint8_t>(c)));
}

void MemoryDevice::PressSlowly(Key key) { slowKeys.push_back(key); }

// At most one slow key moves over, and only once `keys` is empty, so a slow key is never typed
// ahead and `DiscardKeys` cannot clear it.
void MemoryDevice::ArriveSlowKey() {
    if (!keys.empty() || slowKeys.empty()) return;
    keys.push_back(slowKeys.front());
    slowKeys.pop_front();
}

void MemoryDevice::Present(const CellGrid& cells, const CursorView& cursor) {
    shown = cells;
    shownCursor = cursor;
    ++presents;
}

std::optional<Key> MemoryDevice::TakeWaitingKey() {
    if (keys.empty()) return std::nullopt;
    const Key key = keys.front();
    keys.pop_front();
    return key;
}

Key MemoryDevice::TakeNextKey() {
    SleepUntilKeyWaits();
    // `SleepUntilKeyWaits` either leaves a key waiting or throws `ScriptExhausted`, so this
    // dereference always has a key.
    return *TakeWaitingKey();
}

void MemoryDevice::SleepUntilKeyWaits() {
    ArriveSlowKey();
    if (keys.empty()) throw ScriptExhausted();
}

void MemoryDevice::PrepareForText(const CursorView& at, std::uint8_t) { textPositions.push_back(at); }

void MemoryDevice::Restore(const CursorView& cursor) {
    restored = true;
    restoredCursor = cursor;
}

void BlankScreen(TextConsole& console, int foreground, int background) {
    SetPrintWindow(console, 1, 25);
    SetColour(console, foreground, background);
    ClearWindow(console);
}

std::string Padded(std::string text) {
    // `resize` also cuts text longer than a row down to `kScreenColumns` bytes.
    text.resize(kScreenColumns, ' ');
    return text;
}

std::string RowText(const CellGrid& cells, int row) {
    std::string text;
    // Rows and columns are 1-based here, as `CellIndex` takes them.
    for (int column = 1; column <= kScreenColumns; ++column) {
        text += static_cast<char>(cells[CellIndex(row, column)].glyph);
    }
    return text;
}

std::string ScreenText(const CellGrid& cells) {
    std::string text;
    for (int row = 1; row <= kScreenRows; ++row) text += RowText(cells, row) + "\n";
    return text;
}

std::string ScreenAttributes(const CellGrid& cells) {
    std::string text;
    for (int row = 1; row <= kScreenRows; ++row) {
        for (int column = 1; column <= kScreenColumns; ++column) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", cells[CellIndex(row, column)].attr);
            text += hex;
        }
        text += "\n";
    }
    return text;
}

}  // namespace tunario::testing
