// The line written to standard error after a failure that came from the hits
// file, once the terminal is given back: the failure report itself names no
// file, so this line names it in full and says what to run next.
#pragma once

#include <string>

#include "search/search_modes.h"

namespace tunario {

// The hint for a failure met at `step` on the file `fileName`; empty when
// the failure did not come from opening or reading the file.
std::string DataFileHint(SearchSession::FileStep step, const std::string& fileName);

}  // namespace tunario
