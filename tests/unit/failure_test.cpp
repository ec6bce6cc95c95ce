// Failure numbers, their messages and the address of the failing call site.
#include <gtest/gtest.h>

#include "console/failure.h"

namespace tunario {
namespace {

ProgramEnd Caught(void (*fail)()) {
    try {
        fail();
    } catch (const ProgramEnd& end) {
        return end;
    }
    ADD_FAILURE() << "no failure";
    return {};
}

void FailHere() { Fail(kOverflow); }
void FailThere() { Fail(kOverflow); }

TEST(FailureTest, MessagesAndUnprintableNumbers) {
    EXPECT_EQ(FailureMessage(53), "File not found");
    EXPECT_EQ(FailureMessage(75), "Path/File access error");
    EXPECT_EQ(FailureMessage(14), "Out of string space");
    EXPECT_EQ(FailureMessage(1), "Unprintable error");
    EXPECT_EQ(FailureMessage(255), "Unprintable error");
}

TEST(FailureTest, AddressIsStablePerCallSite) {
    const ProgramEnd first = Caught(FailHere);
    EXPECT_EQ(first.kind, ProgramEnd::Kind::Failure);
    EXPECT_EQ(first.number, kOverflow);
    EXPECT_EQ(Caught(FailHere).address, first.address);
    EXPECT_NE(Caught(FailThere).address, first.address);
    EXPECT_EQ(first.address, CallSiteAddress("failure_test.cpp", 19));
    EXPECT_EQ(CallSiteAddress("/one/build/failure_test.cpp", 19), CallSiteAddress("failure_test.cpp", 19));
}

TEST(FailureTest, AddressTextIsTwoHexadecimalHalves) {
    EXPECT_EQ(AddressText(0x1A2B3C4D), "1A2B:3C4D");
    EXPECT_EQ(AddressText(0x0000000F), "0000:000F");
}

}  // namespace
}  // namespace tunario
