// The value of a finished edit line: one text value, quoted or not.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tunario {

// The one value the line holds. Leading blanks are skipped (TABs and LFs
// too, as the original's reader skipped them, though the editor never types
// them); a value in double quotes keeps its blanks and commas, runs to the
// end of the line when the closing quote is missing, and may only be
// followed by blanks; an unquoted value ends at the end of the line, loses
// its trailing blanks and may not contain a comma, since the caller asks for
// one value and a comma starts a second. Double quotes inside an unquoted
// value are ordinary bytes. Nothing when the line breaks these rules and
// must be typed again.
std::optional<std::string> LineValue(std::string_view line);

}  // namespace tunario
