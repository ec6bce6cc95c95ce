// Conversions between numbers and their text, and between 16-bit integers and
// reals: number texts as typed or stored, items printed as integers, numbers
// printed through a picture such as "##".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/text_screen.h"

namespace tunario {

// The value of the longest beginning of `text` that forms a number: decimal
// with an optional "E" or "D" exponent (blanks, TABs, LFs and CRs inside are
// ignored), or "&H" hexadecimal, "&O" / "&" octal (blanks, TABs and LFs in
// front of the "&" are skipped, but not a CR). Text without a number gives 0.
// A decimal number too large for a double, or a hexadecimal or octal one
// beyond 32 bits, ends the program with "Overflow".
// This is the original's general number reader, and the hits file reads its
// weeks field with it: a stored "&H1F", "1D1" or "1 2" must read as 31, 10
// and 12 there, so none of these forms may be narrowed to plain digits.
double ParseNumber(std::string_view text);

// The sign place ("-" or a blank) followed by the digits: " 7", "-32768".
std::string NumberText(std::int16_t value);

// Prints `NumberText` of `value` and one blank as one item at the cursor.
void PrintNumber(TextConsole& console, std::int16_t value, bool newLine);

// Prints `value` right-aligned in the positions of `picture` (every "#" and
// "," is one; a "," groups the digits in threes), rounding a half away from
// zero. A number too wide for the picture is printed whole after a "%".
// The bytes go through `PutChar` one by one, without the item rule, so a
// number near the row's end is split rather than moved to a new row.
void PrintWithPicture(TextConsole& console, std::string_view picture, double value);

// The nearest integer, a half going to the even one; "Overflow" outside
// -32768 to 32767. The two roundings are the original's and are not
// interchangeable: 2.5 becomes the integer 2 here but prints as 3 through a
// picture.
std::int16_t RoundToInteger(double value);

// The same value as a real; exact for every 16-bit integer.
double IntegerToReal(std::int16_t value);

}  // namespace tunario
