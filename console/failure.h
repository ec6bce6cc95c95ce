// Fatal failures: a failure number with its message, raised by `Fail` and
// caught only by `main`, which reports it and ends the program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tunario {

enum FailureNumber : int {
    kIllegalFunctionCall = 5,
    kOverflow = 6,
    kOutOfStringSpace = 14,
    kFileNotFound = 53,
    kFileAlreadyOpen = 55,
    kDeviceIoError = 57,
    kInputPastEndOfFile = 62,
    kDeviceUnavailable = 68,
    kPermissionDenied = 70,
    kDiskNotReady = 71,
    kDiskMediaError = 72,
    kPathFileAccessError = 75,
    kPathNotFound = 76,
};

// The message text of a failure number; "Unprintable error" when the table
// has none.
std::string_view FailureMessage(int number);

// How the program ends. Thrown by the three ends and caught only by `main`,
// so nothing between the ending step and `main` runs again.
struct ProgramEnd {
    enum class Kind { Normal, Failure, Break };
    Kind kind = Kind::Normal;
    int number = 0;              // the failure number; 0 for a normal end
    std::uint32_t address = 0;   // stable identification of the failing call site
};

// The address shown in a report, "XXXX:XXXX".
std::string AddressText(std::uint32_t address);

// A stable address for a call site, derived from its file name and line.
std::uint32_t CallSiteAddress(std::string_view file, unsigned line);

// Ends the program with failure `number`, reported as raised where `Fail` was
// called. (The compiler built-ins give the caller's file and line; they serve
// every compiler the project builds with, where std::source_location does not.)
[[noreturn]] void Fail(int number, const char* file = __builtin_FILE(), unsigned line = __builtin_LINE());

}  // namespace tunario
