// How an action ended the program, for tests of the ends and failures.
#pragma once

#include <optional>
#include <ostream>

#include "console/failure.h"

namespace tunario {

// Prints a `ProgramEnd` as "Failure 53 (File not found) at 1A2B:3C4D".
void PrintTo(const ProgramEnd& end, std::ostream* out);

namespace testing {

// The end `action` threw, or nothing when it returned.
template <typename Action>
std::optional<ProgramEnd> EndOf(Action action) {
    try {
        action();
    } catch (const ProgramEnd& end) {
        return end;
    }
    return std::nullopt;
}

// The failure number `action` ended the program with; 0 when it returned
// or ended otherwise.
template <typename Action>
int FailureOf(Action action) {
    const std::optional<ProgramEnd> end = EndOf(action);
    return end && end->kind == ProgramEnd::Kind::Failure ? end->number : 0;
}

}  // namespace testing
}  // namespace tunario
