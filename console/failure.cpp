/*
 * Turns failure numbers into message text and addresses into report text, and ends the program
 * with a failure. `Fail` throws a `ProgramEnd` whose address is the hash that `CallSiteAddress`
 * makes of the caller's file and line, which `AddressText` later formats.
 */
#include "console/failure.h"

#include <array>
#include <cstdio>
#include <utility>

namespace tunario {

namespace {

// Each number appears once, so a linear scan finds at most one match.
constexpr std::array<std::pair<int, std::string_view>, 11> kMessages{{
    {kIllegalFunctionCall, "Illegal function call"},
    {kOverflow, "Overflow"},
    {kOutOfStringSpace, "Out of string space"},
    {kFileNotFound, "File not found"},
    {kFileAlreadyOpen, "File already open"},
    {kDeviceIoError, "Device I/O error"},
    {kInputPastEndOfFile, "Input past end of file"},
    {kDeviceUnavailable, "Device unavailable"},
    {kPermissionDenied, "Permission denied"},
    {kPathFileAccessError, "Path/File access error"},
    {kPathNotFound, "Path not found"},
}};

}  // namespace

std::string_view FailureMessage(int number) {
    for (const auto& [n, text] : kMessages) {
        if (n == number) return text;
    }
    return "Unprintable error";
}

std::string AddressText(std::uint32_t address) {
    // Nine characters plus the terminator; each half is at most 0xFFFF, so 0x0012ABCD gives
    // "0012:ABCD".
    char text[10];
    std::snprintf(text, sizeof text, "%04X:%04X", static_cast<unsigned>(address >> 16),
                  static_cast<unsigned>(address & 0xFFFF));
    return text;
}

std::uint32_t CallSiteAddress(std::string_view file, unsigned line) {
    // FNV-1a over the file's base name and the line: the same call site gives
    // the same address in every build directory.
    if (auto slash = file.find_last_of('/'); slash != std::string_view::npos) {
        // "src/console/x.cpp" becomes "x.cpp".
        file.remove_prefix(slash + 1);
    }
    std::uint32_t hash = 2166136261u;
    auto mix = [&hash](unsigned char byte) {
        hash ^= byte;
        hash *= 16777619u;
    };
    for (char c : file) mix(static_cast<unsigned char>(c));
    for (; line != 0; line >>= 8) mix(line & 0xFF);
    return hash;
}

void Fail(int number, const char* file, unsigned line) {
    throw ProgramEnd{ProgramEnd::Kind::Failure, number, CallSiteAddress(file, line)};
}

}  // namespace tunario
