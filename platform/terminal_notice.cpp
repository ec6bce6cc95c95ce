#include "platform/terminal_notice.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "platform/escape_sequences.h"

namespace tunario {

namespace {

// A sentence in pieces that a row break never splits.
using Sentence = std::vector<std::string>;

Sentence Words(const std::string& text) {
    Sentence words;
    std::istringstream in(text);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

const Sentence kCtrlCEnds = Words("Ctrl+C ends tunario.");

// The rows of `sentence` wrapped between its pieces at `width` columns.
std::vector<std::string> Wrapped(const Sentence& sentence, std::size_t width) {
    std::vector<std::string> rows(1);
    for (const std::string& piece : sentence) {
        if (!rows.back().empty() && rows.back().size() + 1 + piece.size() > width) rows.emplace_back();
        if (!rows.back().empty()) rows.back() += ' ';
        rows.back() += piece;
    }
    return rows;
}

// The notice of `sentences`, each from a row of its own, as many of them as
// the rows hold; `gist` alone where even the first does not fit.
std::string Notice(const std::vector<Sentence>& sentences, const std::string& gist, const TerminalSize& size) {
    const auto width = static_cast<std::size_t>(std::max(size.columns, 1));
    const auto height = static_cast<std::size_t>(std::max(size.rows, 1));
    std::vector<std::string> rows;
    for (const Sentence& sentence : sentences) {
        const std::vector<std::string> wrapped = Wrapped(sentence, width);
        if (rows.size() + wrapped.size() > height) break;
        rows.insert(rows.end(), wrapped.begin(), wrapped.end());
    }
    if (rows.empty()) rows.push_back(gist);

    std::string bytes(escape::kBlankDisplay);  // the cursor is home after it
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) escape::AppendCursorTo(bytes, static_cast<int>(i) + 1, 1);
        bytes += rows[i].substr(0, width);  // a piece wider than the terminal is cut
    }
    if (rows.size() < height) escape::AppendCursorTo(bytes, static_cast<int>(rows.size()) + 1, 1);
    return bytes;
}

}  // namespace

std::string TooSmallNotice(const TerminalSize& size) {
    const std::string itIs = "(it is " + std::to_string(size.columns) + " x " + std::to_string(size.rows) + ")";
    const Sentence request = {"Please", "make", "the", "terminal", "at", "least", "80 x 25", itIs};
    return Notice({request, kCtrlCEnds}, "Need 80 x 25", size);
}

std::string NotUtf8Notice(const TerminalSize& size) {
    return Notice(
        {Words("This terminal does not show UTF-8, which tunario needs to draw its screen."),
         Words("Start the terminal in a UTF-8 locale (such as LANG=C.UTF-8) and run tunario again."), kCtrlCEnds},
        "Need UTF-8", size);
}

}  // namespace tunario
