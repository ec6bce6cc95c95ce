// Paths as a message shows them to a user, to read and to type.
#pragma once

#include <string>

namespace tunario {

// `name` as an absolute path without "." and ".." steps, for a user who
// started the program in another directory.
std::string FullPath(const std::string& name);

// `text` as one word of a shell command: as it is when that is safe, else
// between single quotes.
std::string ShellWord(const std::string& text);

}  // namespace tunario
