// The value taken from a finished edit line: blanks, double quotes, commas.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/line_value.h"
#include "tests/support/case_table.h"

namespace tunario {
namespace {

using testing::Case;
using testing::ExpectEach;

TEST(LineValueTest, TakesOneValueOrRefusesTheLine) {
    // The line and its value; nothing: refused with "Redo from start".
    const Case<const char*, std::optional<std::string>> cases[] = {
        {"", ""},
        {"   ", ""},
        {"beat", "beat"},
        {"  beat it  ", "beat it"},  // outer blanks go, the inner one stays
        {"\t\n x", "x"},             // tab and line feed lead like blanks
        {"x\t", "x\t"},              // only blanks trail away
        {"a\"b\"", "a\"b\""},        // quotes inside an unquoted value are bytes
        {"a,b", std::nullopt},       // two values where one is asked for
        {",", std::nullopt},
        {"ab ,", std::nullopt},
        {"\"  beat it  \"", "  beat it  "},  // quoted: blanks kept
        {"  \"a,b\"", "a,b"},                // quoted: comma kept
        {"\"ab\"   ", "ab"},                 // only blanks after the closing quote
        {"\"ab\"c", std::nullopt},
        {"\"ab\",", std::nullopt},
        {"\"ab\" c", std::nullopt},
        {"\"ab", "ab"},  // no closing quote: to the end
        {"\"ab  ", "ab  "},
        {"\"\"", ""},
        {"\"", ""},
    };
    ExpectEach(cases, LineValue);
}

}  // namespace
}  // namespace tunario
