// The value taken from a finished edit line: blanks, double quotes, commas.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/line_value.h"

namespace tunario {
namespace {

struct Case {
    const char* line;
    std::optional<std::string> value;  // nothing: refused, "Redo from start"
};

TEST(LineValueTest, TakesOneValueOrRefusesTheLine) {
    const Case cases[] = {
        {"", ""},
        {"   ", ""},
        {"beat", "beat"},
        {"  beat it  ", "beat it"},           // outer blanks go, the inner one stays
        {"\t\n x", "x"},                      // tab and line feed lead like blanks
        {"x\t", "x\t"},                       // only blanks trail away
        {"a\"b\"", "a\"b\""},                 // quotes inside an unquoted value are bytes
        {"a,b", std::nullopt},                // two values where one is asked for
        {",", std::nullopt},
        {"ab ,", std::nullopt},
        {"\"  beat it  \"", "  beat it  "},  // quoted: blanks kept
        {"  \"a,b\"", "a,b"},                 // quoted: comma kept
        {"\"ab\"   ", "ab"},                  // only blanks after the closing quote
        {"\"ab\"c", std::nullopt},
        {"\"ab\",", std::nullopt},
        {"\"ab\" c", std::nullopt},
        {"\"ab", "ab"},                       // no closing quote: to the end
        {"\"ab  ", "ab  "},
        {"\"\"", ""},
        {"\"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(LineValue(c.line), c.value);
    }
}

}  // namespace
}  // namespace tunario
