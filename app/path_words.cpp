/*
 * Shapes paths for messages. FullPath makes a name absolute and normalised, and keeps the name as
 * given when that fails. ShellWord leaves text of only listed characters bare and single-quotes
 * anything else.
 */
#include "app/path_words.h"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace tunario {

std::string FullPath(const std::string& name) {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(name, error);
    return error ? name : path.lexically_normal().string();
}

std::string ShellWord(const std::string& text) {
    constexpr std::string_view kSafe = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-+,:@%=";
    // Empty text falls through to quoting and gives '', so it still stands as one word.
    if (!text.empty() && text.find_first_not_of(kSafe) == std::string::npos) return text;
    std::string word = "'";
    // Each quote becomes '\'', which closes the quoting, adds an escaped quote and reopens it:
    // it's gives 'it'\''s'.
    for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

}  // namespace tunario
