// What a hits file's raw bytes tell of the program that wrote it: a byte
// order mark, text in UTF-8 or UTF-16, fields separated by semicolons or
// TABs. Each of these makes records read otherwise than they were written,
// and `tunario --check` names them. One pass over the file, forwards, in a
// small buffer; nothing after a 1Ah byte is looked at, as it is no data.
#pragma once

#include <cstdint>
#include <string>

namespace tunario {

struct ExportScan {
    enum class ByteOrderMark { None, Utf8, Utf16 };
    ByteOrderMark byteOrderMark = ByteOrderMark::None;

    // Two bytes a character: a UTF-16 byte order mark, or NULs in every other
    // byte of the first line.
    bool utf16 = false;

    // Lines that hold a UTF-8 sequence of two to four bytes, counted only in
    // a file with no byte above 7Fh outside such sequences (a code page 437
    // file has them, and is taken for one).
    std::uint64_t utf8Lines = 0;
    std::uint64_t firstUtf8Line = 0;
    std::string firstUtf8Word;  // the bytes around the first sequence, up to a blank or separator

    // Lines that hold at least five semicolons (or TABs) outside double
    // quotes and fewer than five commas: a spreadsheet's other separators.
    char separator = 0;  // ';' or '\t' as found on the first such line
    std::uint64_t separatorLines = 0;
    std::uint64_t firstSeparatorLine = 0;
};

// Scans the file `name`; a file that cannot be read gives an empty scan.
ExportScan ScanExport(const char* name);

}  // namespace tunario
