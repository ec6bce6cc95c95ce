// `tunario --check`: reads a hits file with the reader every search uses and
// tells, by line and field, what a search would run into: the failure that
// would end its listing, lines whose fields shift the records after them, and
// values that the searches cannot find as their owner expects. Needs no
// terminal and writes no file.
#pragma once

#include <cstdio>

namespace tunario {

// Writes the report on `name` to `out`. Returns the exit status: 0 when a
// search would run to its totals, 1 when a failure would end it first.
int CheckHitsFile(const char* name, std::FILE* out);

}  // namespace tunario
