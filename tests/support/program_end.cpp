/*
 * Gives a `ProgramEnd` a readable form for test messages: it switches on the kind, and only a
 * failure adds its number, its message and the address.
 */
#include "tests/support/program_end.h"

namespace tunario {

void PrintTo(const ProgramEnd& end, std::ostream* out) {
    switch (end.kind) {
    case ProgramEnd::Kind::Normal:
        *out << "Normal end";
        return;
    case ProgramEnd::Kind::Break:
        *out << "Break";
        return;
    case ProgramEnd::Kind::Failure:
        *out << "Failure " << end.number << " (" << FailureMessage(end.number) << ") at " << AddressText(end.address);
        return;
    }
}

}  // namespace tunario
