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
// ignored), or "&H" hexadecimal, "&O" / "&" octal. Text without a number
// gives 0. A decimal number too large for a double ends the program with
// "Overflow".
double ParseNumber(std::string_view text);

// The sign place ("-" or a blank) followed by the digits: " 7", "-32768".
std::string NumberText(std::int16_t value);

// Prints `NumberText` of `value` and one blank as one item at the cursor.
void PrintNumber(TextConsole& console, std::int16_t value, bool newLine);

// Prints `value` right-aligned in the positions of `picture` (every "#" and
// "," is one; a "," groups the digits in threes), rounding a half away from
// zero. A number too wide for the picture is printed whole after a "%".
void PrintWithPicture(TextConsole& console, std::string_view picture, double value);

// The nearest integer, a half going to the even one; "Overflow" outside
// -32768 to 32767.
std::int16_t RoundToInteger(double value);

// The same value as a real; exact for every 16-bit integer.
double IntegerToReal(std::int16_t value);

}  // namespace tunario
