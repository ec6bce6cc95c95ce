/*
 * Turns the cell grid into three blocks of text, one screen row per line: the glyphs, the
 * foreground digits and the background digits. It then either compares that text byte for byte
 * with a golden file or, when asked, writes the file.
 */
#include "tests/support/screen_dump.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/cp437.h"

namespace tunario::testing {

std::string ScreenDump(const CellGrid& cells) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text = "glyphs:\n", foregrounds = "foregrounds:\n", backgrounds = "backgrounds:\n";
    for (int row = 1; row <= kScreenRows; ++row) {
        for (int column = 1; column <= kScreenColumns; ++column) {
            const Cell cell = cells[CellIndex(row, column)];
            text += Cp437Glyph(cell.glyph);
            // The low four bits of `attr` are the foreground, 0 to 15.
            foregrounds += kHex[cell.attr & 15];
            // Bits 4 to 6 give the background 0 to 7, and the blink bit 7 adds 8. For example,
            // attr 0x9E gives background 1 + 8 = 9 and foreground E.
            backgrounds += kHex[((cell.attr >> 4) & 7) + (cell.attr & 0x80 ? 8 : 0)];
        }
        text += '\n';
        foregrounds += '\n';
        backgrounds += '\n';
    }
    return text + foregrounds + backgrounds;
}

::testing::AssertionResult MatchesScreen(const CellGrid& cells, const std::string& name) {
    const std::string path = std::string(TUNARIO_TEST_DIR) + "/screens/" + name + ".txt";
    const std::string actual = ScreenDump(cells);
    if (std::getenv("TUNARIO_UPDATE_SCREENS")) {
        std::ofstream(path, std::ios::binary) << actual;
        // The assertion passes while updating, so one run with the variable set refreshes each
        // golden file the tests reach.
        return ::testing::AssertionSuccess() << "wrote " << path;
    }
    // Binary mode stops any newline translation, so the comparison is exact.
    std::ifstream file(path, std::ios::binary);
    if (!file) return ::testing::AssertionFailure() << "no expected screen " << path;
    std::stringstream expected;
    expected << file.rdbuf();
    if (expected.str() == actual) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "screen differs from " << path << "\nactual:\n" << actual;
}

}  // namespace tunario::testing
