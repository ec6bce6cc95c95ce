// The value of a finished edit line: one text value, quoted or not.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tunario {

// The one value the line holds. Leading blanks are skipped; a value in double
// quotes keeps its blanks and commas and may only be followed by blanks; an
// unquoted value ends at the end of the line, loses its trailing blanks and
// may not contain a comma. Nothing when the line breaks these rules and must
// be typed again.
std::optional<std::string> LineValue(std::string_view line);

}  // namespace tunario
