// `tunario --check`: reads a hits file with the reader every search uses and
// tells, by line and field, what a search would run into: the failure that
// would end its listing, lines whose fields shift the records after them, and
// values that the searches cannot find as their owner expects, and the ways of
// writing a file that cause them, with what to do about each. Needs no
// terminal and writes no file.
#pragma once

#include <cstdio>

namespace tunario {

// The exit statuses of the check.
enum CheckStatus : int {
    kCheckClean = 0,     // the file reads as it is written: no finding
    kCheckFindings = 1,  // every search runs to its totals, but records read otherwise than written
    kCheckStops = 2,     // a search would stop with a failure, or the file cannot be read
};

// Writes the report on `name` to `out`. Returns the exit status.
int CheckHitsFile(const char* name, std::FILE* out);

}  // namespace tunario
