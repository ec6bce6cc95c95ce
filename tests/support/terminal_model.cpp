/*
 * Interprets the bytes a program sends as a grid of cells plus a set of mode flags, so that a test
 * can check both the screen and the modes. `Feed` splits the input into ESC sequences, CR, LF, BEL
 * and UTF-8 characters. CSI sequences go to `Sequence`, which handles the cursor style, questions,
 * SGR, private modes, cursor addressing and full erase. Text goes to `Print`, which writes with
 * the current pen and wraps through `LineFeed`. Anything the model cannot place is appended to
 * `faults` instead of being thrown, so one run reports every problem it meets.
 */
#include "tests/support/terminal_model.h"

#include <cstdint>
#include <vector>

namespace tunario::testing {

namespace {

// The numbers of a parameter text such as "12;5"; an empty field is -1.
std::vector<int> Numbers(std::string_view text) {
    // Starts with one empty field, so "" gives {-1}, a lone default, and "12;5" gives {12, 5}. Any
    // byte other than a digit or ';' empties the whole list, which the callers treat as malformed.
    std::vector<int> numbers{-1};
    for (char c : text) {
        if (c == ';') {
            numbers.push_back(-1);
        } else if (c >= '0' && c <= '9') {
            // An empty field becomes 0 at its first digit and then builds up in decimal.
            numbers.back() = (numbers.back() < 0 ? 0 : numbers.back() * 10) + (c - '0');
        } else {
            return {};
        }
    }
    return numbers;
}

// Puts the default in place of an empty field (-1).
int Or(int value, int fallback) { return value < 0 ? fallback : value; }

// The length of the UTF-8 character at the start of `text`, 0 when invalid.
std::size_t Utf8Length(std::string_view text) {
    const auto lead = static_cast<std::uint8_t>(text[0]);
    // A lead byte below 0x80 starts one byte; 0xC2–0xDF starts two, 0xE0–0xEF three and 0xF0–0xF4
    // four. Continuation bytes, the overlong leads 0xC0 and 0xC1, and 0xF5 and above are all
    // invalid.
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                                       : lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
    // A character cut off at the end of the input counts as invalid, so `Feed` must be given whole
    // characters.
    if (length == 0 || length > text.size()) return 0;
    // 0x7F >> length keeps the payload bits of the lead byte. For "é", C3 A9: 0xC3 & 0x1F = 3,
    // then (3 << 6) | 0x29 = 0xE9.
    char32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<std::uint8_t>(text[i]);
        if ((next & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // The smallest code point for each length rejects overlong forms; E0 80 80, for example,
    // decodes to 0, which is below 0x800.
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < smallest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint < 0xE000)) return 0;
    if (codePoint >= 0x80 && codePoint < 0xA0) return 0;  // C1 controls act, they do not print
    return length;
}

}  // namespace

TerminalModel::TerminalModel(int rows, int columns)
    : rows_(rows), columns_(columns), cells_(static_cast<std::size_t>(rows * columns)) {}

const TerminalModel::Cell& TerminalModel::At(int r, int c) const {
    // Row-major and 1-based: (2, 1) on an 80-column screen is index 80.
    return cells_[static_cast<std::size_t>((r - 1) * columns_ + (c - 1))];
}

void TerminalModel::Fault(std::string what) { faults.push_back(std::move(what)); }

void TerminalModel::Feed(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto byte = static_cast<std::uint8_t>(bytes[i]);
        // ESC = and ESC > are two-byte sequences, so they are checked before the general ESC
        // branch, which expects a '['.
        if (byte == 0x1B && i + 1 < bytes.size() && (bytes[i + 1] == '=' || bytes[i + 1] == '>')) {
            applicationKeypad = bytes[i + 1] == '=';
            i += 2;
        } else if (byte == 0x1B && i + 1 < bytes.size() && bytes[i + 1] == 'P') {
            // A DCS runs to the string terminator ESC \. The question stored runs from the 'P' up
            // to just before the ESC, as in "P$q q".
            const std::size_t end = bytes.find("\x1b\\", i + 2);
            if (end == std::string_view::npos) {
                Fault("unterminated DCS");
                // Without a terminator, the rest of the input cannot be told apart from the
                // string, so the whole feed stops here.
                break;
            }
            questions.emplace_back(bytes.substr(i + 1, end - i - 1));
            i = end + 2;
        } else if (byte == 0x1B) {
            if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
                Fault("ESC not followed by [");
                // Only the ESC is skipped; the byte after it is read again as ordinary input.
                ++i;
                continue;
            }
            std::size_t j = i + 2;
            const std::size_t parametersStart = j;
            while (j < bytes.size() && bytes[j] >= 0x30 && bytes[j] <= 0x3F) ++j;
            const std::size_t intermediatesStart = j;
            while (j < bytes.size() && bytes[j] >= 0x20 && bytes[j] <= 0x2F) ++j;
            if (j >= bytes.size() || bytes[j] < 0x40 || bytes[j] > 0x7E) {
                Fault("unterminated CSI");
                // Reading resumes at the byte that ended the scan, or at the end of the input.
                i = j;
                continue;
            }
            Sequence(bytes.substr(parametersStart, intermediatesStart - parametersStart),
                     bytes.substr(intermediatesStart, j - intermediatesStart), bytes[j]);
            i = j + 1;
        } else if (byte == '\r') {
            column = 1;
            // Cancelling a pending wrap keeps the next glyph in column 1 of the same row.
            wrapPending_ = false;
            ++i;
        } else if (byte == '\n') {
            LineFeed();
            ++i;
        } else if (byte == '\a') {
            ++bells;
            ++i;
        } else if (byte < 0x20 || byte == 0x7F) {
            Fault("stray control byte " + std::to_string(byte));
            ++i;
        } else {
            const std::size_t length = Utf8Length(bytes.substr(i));
            if (length == 0) {
                Fault("invalid UTF-8 byte " + std::to_string(byte));
                ++i;
                continue;
            }
            // Each character fills one cell and is stored as its UTF-8 bytes, whatever its display
            // width.
            Print(std::string(bytes.substr(i, length)));
            i += length;
        }
    }
}

std::string TerminalModel::RowText(int r) const {
    std::string text;
    for (int c = 1; c <= columns_; ++c) text += At(r, c).glyph;
    return text;
}

void TerminalModel::LineFeed() {
    wrapPending_ = false;
    if (row < rows_) {
        ++row;
        return;
    }
    // Scrolling drops the first row's `columns_` cells and appends a blank row in the current pen,
    // so the pen's colours fill the new line.
    cells_.erase(cells_.begin(), cells_.begin() + columns_);
    Cell blank = pen_;
    blank.glyph.assign(1, ' ');
    cells_.insert(cells_.end(), static_cast<std::size_t>(columns_), blank);
    ++scrolledLines;
}

void TerminalModel::Print(std::string glyph) {
    // The wrap is deferred: after the last column is written the cursor stays put, and only the
    // next glyph moves it down. With 80 columns, 80 characters on the last row do not scroll, but
    // an 81st does.
    if (wrapPending_) {
        column = 1;
        LineFeed();
    }
    Cell& cell = cells_[static_cast<std::size_t>((row - 1) * columns_ + (column - 1))];
    cell = pen_;
    cell.glyph = std::move(glyph);
    if (column < columns_) {
        ++column;
    } else if (autowrap) {
        wrapPending_ = true;
    }
}

void TerminalModel::Sequence(std::string_view parameters, std::string_view intermediates, char final) {
    const std::string text = std::string(parameters) + std::string(intermediates) + final;
    // DECSCUSR is CSI Ps SP q, with the space as its intermediate; an empty parameter gives style
    // 0.
    if (final == 'q' && intermediates == " ") {
        cursorStyle = Or(Numbers(parameters).at(0), 0);
        return;
    }
    // No other sequence with intermediates is known to the model.
    if (!intermediates.empty()) return Fault("unknown sequence " + text);
    // "6n" asks for the cursor position (DSR) and "c" for the device attributes (DA).
    if (text == "6n" || text == "c") {
        questions.push_back(text);
        return;
    }
    if (final == 'm') return SelectGraphicRendition(parameters);
    // ?h and ?l set and reset private modes; ?s and ?r save and restore them (XTSAVE, XTRESTORE).
    if ((final == 'h' || final == 'l' || final == 's' || final == 'r') && parameters.starts_with('?')) {
        const std::vector<int> modes = Numbers(parameters.substr(1));
        if (modes.empty()) return Fault("malformed mode " + text);
        for (int mode : modes) {
            bool* flag = PrivateMode(mode);
            // Processing stops at the first unknown mode, after the modes listed before it have
            // already been applied.
            if (!flag) return Fault("unknown mode " + text);
            if (final == 'h' || final == 'l') {
                *flag = final == 'h';
            } else if (savesModes && final == 's') {
                // Saving a mode again replaces its older entry, so a restore gets the latest saved
                // value.
                std::erase_if(savedModes_, [mode](const auto& saved) { return saved.first == mode; });
                savedModes_.emplace_back(mode, *flag);
            } else if (savesModes) {
                for (const auto& [saved, value] : savedModes_) {
                    if (saved == mode) *flag = value;
                }
            }
        }
        return;
    }
    const std::vector<int> numbers = Numbers(parameters);
    // Handles cursor position (CUP): "H" and "" go home, "5H" gives row 5 column 1, and ";10H"
    // gives row 1 column 10.
    if (final == 'H' && !numbers.empty() && numbers.size() <= 2) {
        const int r = Or(numbers[0], 1);
        const int c = numbers.size() == 2 ? Or(numbers[1], 1) : 1;
        // Positions outside the screen are rejected, not clamped.
        if (r < 1 || r > rows_ || c < 1 || c > columns_) return Fault("cursor off the screen " + text);
        row = r;
        column = c;
        wrapPending_ = false;
        return;
    }
    // Only ED 2, erase the whole screen, is known; the cleared cells take the pen's colours and
    // the cursor does not move.
    if (final == 'J' && numbers == std::vector<int>{2}) {
        for (Cell& cell : cells_) {
            cell = pen_;
            cell.glyph.assign(1, ' ');
        }
        return;
    }
    Fault("unknown sequence " + text);
}

bool* TerminalModel::PrivateMode(int mode) {
    switch (mode) {
    // Mode 1 is DECCKM, 7 is DECAWM, 25 is DECTCEM, and 1036 is xterm's meta-sends-Escape.
    case 1: return &applicationCursorKeys;
    case 7: return &autowrap;
    case 25: return &cursorVisible;
    case 1036: return &metaSendsEscape;
    default: return nullptr;
    }
}

void TerminalModel::SelectGraphicRendition(std::string_view parameters) {
    const std::vector<int> numbers = Numbers(parameters);
    if (numbers.empty()) return Fault("malformed SGR " + std::string(parameters));
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // An empty field, as in a bare CSI m, counts as 0 and resets the pen.
        const int n = Or(numbers[i], 0);
        // 38;2;r;g;b needs four more numbers after the 38. For "38;2;255;0;0" the foreground
        // becomes Rgb(255, 0, 0) = 0x1FF0000, and i moves past the blue value.
        if ((n == 38 || n == 48) && i + 4 < numbers.size() && numbers[i + 1] == 2) {
            const int r = numbers[i + 2], g = numbers[i + 3], b = numbers[i + 4];
            if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255) return Fault("malformed RGB colour");
            (n == 38 ? pen_.foreground : pen_.background) = Rgb(r, g, b);
            i += 4;
        } else if (n == 0) {
            pen_ = Cell{};
        } else if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97) || n == 39) {
            // Stores the SGR number itself: 30–37 plain, 90–97 bright, 39 default.
            pen_.foreground = n;
        } else if ((n >= 40 && n <= 47) || n == 49) {
            pen_.background = n;
        } else if (n == 5 || n == 25) {
            // 5 turns blinking on and 25 turns it off.
            pen_.blink = n == 5;
        } else {
            Fault("unknown SGR " + std::to_string(n));
        }
    }
}

}  // namespace tunario::testing
