// Failure numbers, their messages and the address of the failing call site.
#include <gtest/gtest.h>

#include "console/failure.h"
#include "tests/support/case_table.h"
#include "tests/support/program_end.h"

namespace tunario {
namespace {

using testing::Case;
using testing::EndOf;
using testing::ExpectEach;

TEST(FailureTest, MessagesAndUnprintableNumbers) {
    const Case<int, std::string_view> cases[] = {
        {kFileNotFound, "File not found"},
        {kPathFileAccessError, "Path/File access error"},
        {kOutOfStringSpace, "Out of string space"},
        {0, "Unprintable error"},
        {1, "Unprintable error"},
        {71, "Unprintable error"},  // "Disk not ready": nothing on Linux raises it
        {255, "Unprintable error"},
    };
    ExpectEach(cases, FailureMessage);
}

TEST(FailureTest, AddressNamesTheCallingLine) {
    unsigned line = 0;
    auto failHere = [&] { line = __LINE__, Fail(kOverflow); };
    auto failThere = [] { Fail(kOverflow); };

    const std::optional<ProgramEnd> first = EndOf(failHere);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->kind, ProgramEnd::Kind::Failure);
    EXPECT_EQ(first->number, kOverflow);
    EXPECT_EQ(first->address, CallSiteAddress(__FILE__, line));
    EXPECT_EQ(EndOf(failHere)->address, first->address);
    EXPECT_NE(EndOf(failThere)->address, first->address);
    // Only the file's base name counts: every build directory gives the same.
    EXPECT_EQ(CallSiteAddress("/one/build/failure_test.cpp", line), CallSiteAddress("failure_test.cpp", line));
    EXPECT_NE(CallSiteAddress("failure_test.cpp", line), CallSiteAddress("other_test.cpp", line));
}

TEST(FailureTest, AddressTextIsTwoHexadecimalHalves) {
    EXPECT_EQ(AddressText(0x1A2B3C4D), "1A2B:3C4D");
    EXPECT_EQ(AddressText(0x0000000F), "0000:000F");
}

}  // namespace
}  // namespace tunario
