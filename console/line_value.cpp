/*
 * Reduces a finished edit line to its one text value by skipping leading blanks, then reading
 * either a quoted or an unquoted value, and gives nothing when the line must be typed again.
 */
#include "console/line_value.h"

namespace tunario {

std::optional<std::string> LineValue(std::string_view line) {
    const std::size_t start = line.find_first_not_of(" \t\n");
    if (start == std::string_view::npos) return std::string{};
    line.remove_prefix(start);

    if (line.front() == '"') {
        line.remove_prefix(1);
        const std::size_t close = line.find('"');
        if (close == std::string_view::npos) return std::string(line);
        // So `"ab"  ` gives ab, but `"ab" x` gives nothing.
        if (line.find_first_not_of(' ', close + 1) != std::string_view::npos) return std::nullopt;
        return std::string(line.substr(0, close));
    }

    if (line.find(',') != std::string_view::npos) return std::nullopt;  // more than one value
    return std::string(line.substr(0, line.find_last_not_of(' ') + 1));
}

}  // namespace tunario
