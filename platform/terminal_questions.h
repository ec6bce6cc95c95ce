// What the program asks the terminal as it takes it over, and what the
// answers tell: whether it shows UTF-8, and its cursor style (to be put back
// at the end). A terminal that does not answer is taken as it is.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

#include "platform/escape_sequences.h"
#include "platform/key_decoder.h"

namespace tunario {

// The row the UTF-8 question is asked on. Not row 1: there a cursor position
// report reads as F3 with a modifier.
inline constexpr int kQuestionRow = 2;

// "é" (C3h A9h) written at column 1 of `kQuestionRow`, then where the cursor
// is: one column on in a terminal that shows UTF-8, two in one that takes
// each byte as a character of its own. (A glyph with a byte from 80h to 9Fh,
// such as ░, would not tell: an 8-bit terminal takes that byte as a control
// that moves nothing.) Then the cursor style, then the device attributes,
// which nearly every terminal answers, last: once they come, every answer
// that will come has come. The first frame clears what the question wrote.
inline constexpr auto kQuestionBytes = escape::Join("\x1b[2;1H", "\xc3\xa9", escape::kReportCursorPosition,
                                                    escape::kReportCursorStyle, escape::kReportDeviceAttributes);
inline constexpr std::string_view kQuestions = escape::View(kQuestionBytes);
static_assert(kQuestions.starts_with("\x1b[2;1H") && kQuestionRow == 2, "the question is asked on kQuestionRow");

// How long the program waits for the answers at most. Local terminals answer
// within a millisecond and a link across the world within about 300 ms; a
// terminal that answers nothing delays the start by this much, once.
inline constexpr std::chrono::milliseconds kAnswerTimeout{400};

// The answers noted so far.
struct TerminalAnswers {
    std::optional<bool> showsUtf8;   // nothing while unknown
    std::optional<int> cursorStyle;  // DECSCUSR 0 to 6
    bool complete = false;           // the device attributes have come

    void Note(const TerminalReport& report);
};

}  // namespace tunario
