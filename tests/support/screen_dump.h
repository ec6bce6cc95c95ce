// A readable dump of the whole screen for golden tests: the glyphs as UTF-8,
// then the foreground colours as hexadecimal digits, then the backgrounds
// (a blinking cell shows its background plus 8).
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "platform/screen_cells.h"

namespace tunario::testing {

std::string ScreenDump(const CellGrid& cells);

// Compares `cells` with the dump in tests/screens/<name>.txt. With the
// environment variable TUNARIO_UPDATE_SCREENS set, writes the file instead.
::testing::AssertionResult MatchesScreen(const CellGrid& cells, const std::string& name);

}  // namespace tunario::testing
