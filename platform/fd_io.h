// Writing to a file descriptor without losing bytes to interruptions.
#pragma once

#include <string_view>

namespace tunario {

// Writes all of `bytes` to `fd`, going on after partial writes and EINTR.
// False when the descriptor refuses (a closed pipe, a hung-up terminal); the
// rest is then lost. Async-signal-safe: it calls only write.
bool WriteAll(int fd, std::string_view bytes) noexcept;

}  // namespace tunario
