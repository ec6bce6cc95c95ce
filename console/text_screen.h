// The 25 x 80 colour text screen: cells, cursor, colours and print window,
// with the teletype printing rules. The cell array is the truth; the device
// only ever shows a copy, brought up to date by `Flush`.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/device.h"
#include "platform/screen_cells.h"

namespace tunario {

struct ConsoleState {
    std::uint8_t row = 1;
    std::uint8_t column = 1;  // 81 is the pending position after column 80
    std::uint8_t foreground = 7;
    std::uint8_t background = 0;
    std::uint8_t windowTop = 1;
    std::uint8_t windowBottom = 24;
};

struct TextConsole {
    explicit TextConsole(Device& output) : device(output) {}

    Device& device;
    ConsoleState state;
    CellGrid cells{};
    CursorShape cursorShape = CursorShape::Hidden;  // shown only while line input waits
};

// The PC attribute byte of the current colours.
std::uint8_t CurrentAttribute(const ConsoleState& state);

void SetColour(TextConsole& console, int foreground, int background);
void Locate(TextConsole& console, int row, int column);
void SetPrintWindow(TextConsole& console, int top, int bottom);
void ClearWindow(TextConsole& console);
void PutChar(TextConsole& console, std::uint8_t byte);
void PrintText(TextConsole& console, std::string_view text, bool newLine);
void NewLine(TextConsole& console);
void Tab(TextConsole& console, int column);
int CursorRow(const TextConsole& console);

// Where the visible cursor stands: the pending position shows on column 80.
CursorView VisibleCursor(const TextConsole& console);

// Brings the device up to date with the cells and the cursor.
void Flush(TextConsole& console);

}  // namespace tunario
