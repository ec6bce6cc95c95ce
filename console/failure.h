// Fatal failures: a failure number with its message, raised by `Fail` and
// caught only by `RunProgram`, which reports it and ends the program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tunario {

// The failures the program can raise, by the numbers its reports have always
// used. The hits file's open and read errors map onto 53 to 76.
enum FailureNumber : int {
    kIllegalFunctionCall = 5,  // a text screen operation given an argument out of range
    kOverflow = 6,             // a number too large for its kind
    kOutOfStringSpace = 14,    // a text field of the hits file too long to hold
    kFileNotFound = 53,
    kFileAlreadyOpen = 55,  // the hits file opened twice; every search closes it first
    kDeviceIoError = 57,
    kInputPastEndOfFile = 62,  // a record cut short by the end of the data
    kDeviceUnavailable = 68,
    kPermissionDenied = 70,
    kPathFileAccessError = 75,
    kPathNotFound = 76,
};

// The message text of a failure number. A number without one gives
// "Unprintable error", as the original's table did; every number above has
// its text, so no report shows it.
std::string_view FailureMessage(int number);

// How the program ends. Thrown by the three ends and caught only by
// `RunProgram`, so nothing between the ending step and it runs again.
struct ProgramEnd {
    enum class Kind { Normal, Failure, Break };
    Kind kind = Kind::Normal;
    int number = 0;             // the failure number; 0 for a normal end
    std::uint32_t address = 0;  // stable identification of the failing call site
};

// The address shown in a report, "XXXX:XXXX": the high and the low 16 bits
// in upper-case hexadecimal, the form of the original's segment:offset.
std::string AddressText(std::uint32_t address);

// A stable address for a call site, derived from its file's base name and
// its line (FNV-1a): the same in every build and build directory, and in
// practice different for any two call sites.
std::uint32_t CallSiteAddress(std::string_view file, unsigned line);

// Ends the program with failure `number`, reported as raised where `Fail` was
// called: throws a `ProgramEnd` of kind Failure, which `RunProgram` catches
// to close the files and report. Never returns, and nothing between the
// failing step and `RunProgram` runs again. (The compiler built-ins give the
// caller's file and line; they serve every compiler the project builds with,
// where std::source_location does not.)
[[noreturn]] void Fail(int number, const char* file = __builtin_FILE(), unsigned line = __builtin_LINE());

}  // namespace tunario
