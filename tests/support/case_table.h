// Tables of cases. A table is an array of plain structs; `ForEachCase` runs a
// check on each under a trace that names it, so a failure says which row of
// the table it came from. A case is named by its `name` field when it has
// one, and otherwise by its printer (`PrintTo` beside the struct). For the
// common table of an input and the result it must give, `Case` is ready
// made, printer included, and `ExpectEach` is the whole check.
#pragma once

#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace tunario::testing {

template <typename Input, typename Expected>
struct Case {
    Input input;
    Expected expected;
};

template <typename Input, typename Expected>
void PrintTo(const Case<Input, Expected>& c, std::ostream* out) {
    *out << ::testing::PrintToString(c.input) << " gives " << ::testing::PrintToString(c.expected);
}

// How a failure names `c`.
template <typename C>
std::string CaseName(const C& c) {
    if constexpr (requires { c.name; }) {
        return std::string(c.name);
    } else {
        return ::testing::PrintToString(c);
    }
}

// Runs `check` on every case of `cases`, each under a trace of its name.
template <typename Cases, typename Check>
void ForEachCase(const Cases& cases, Check check) {
    for (const auto& c : cases) {
        SCOPED_TRACE(CaseName(c));
        check(c);
    }
}

// Expects `function` to give each case's expected result for its input.
template <typename Cases, typename Function>
void ExpectEach(const Cases& cases, Function function) {
    ForEachCase(cases, [&](const auto& c) { EXPECT_EQ(function(c.input), c.expected); });
}

}  // namespace tunario::testing
