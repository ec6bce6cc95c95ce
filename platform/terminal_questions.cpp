#include "platform/terminal_questions.h"

namespace tunario {

void TerminalAnswers::Note(const TerminalReport& report) {
    switch (report.kind) {
    case TerminalReport::Kind::CursorPosition:
        // "é" took one column in a terminal that shows UTF-8, two in one that
        // does not; anything else tells nothing.
        if (report.first != kQuestionRow) break;
        if (report.second == 2) showsUtf8 = true;
        if (report.second == 3) showsUtf8 = false;
        break;
    case TerminalReport::Kind::CursorStyle:
        if (report.first >= 0 && report.first <= 6) cursorStyle = report.first;
        break;
    case TerminalReport::Kind::DeviceAttributes:
        complete = true;
        break;
    }
}

}  // namespace tunario
