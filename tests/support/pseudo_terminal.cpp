/*
 * Runs a pseudo-terminal pair for tests. The constructor opens and unlocks the master, opens the
 * terminal side it names and sets the size. The test then writes keystrokes to the master and
 * collects what the code under test writes into `output_`, with every wait bounded by `kPatience`.
 * `Fork` runs code in a child that keeps only the terminal side open, and `WaitForChild` reaps
 * that child, killing it after the same bound. `ModesOf` and `SameModes` let a test compare the
 * terminal settings before and after the code runs.
 */
#include "tests/support/pseudo_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "platform/fd_io.h"

namespace tunario::testing {

namespace {

constexpr auto kPatience = std::chrono::seconds(10);

// Reads `errno` when it builds the message, so it must be called straight after the call that
// failed, before anything else can change `errno`.
[[noreturn]] void Broken(const char* what) {
    throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

}  // namespace

PseudoTerminal::PseudoTerminal(int rows, int columns) {
    // O_NOCTTY keeps the test process from taking the line as its controlling terminal; O_CLOEXEC
    // keeps the descriptor out of any program started with exec.
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) Broken("posix_openpt");
    terminal_ = open(ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal_ < 0) Broken("opening the terminal side");
    Resize(rows, columns);
}

PseudoTerminal::~PseudoTerminal() {
    // `HangUp` leaves `master_` at -1, so the master is closed here only while it is still open.
    if (master_ >= 0) close(master_);
    close(terminal_);
}

int PseudoTerminal::OpenTerminal() const {
    // F_DUPFD_CLOEXEC gives a new descriptor (the lowest free one) on the same terminal side, so
    // the caller may close it without touching `terminal_`.
    const int fd = fcntl(terminal_, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) Broken("dup");
    return fd;
}

void PseudoTerminal::Type(std::string_view bytes) {
    if (!WriteAll(master_, bytes)) Broken("typing");
    // The line passes the bytes on in its own time: wait until the terminal
    // side can read them all, so that a read there gets them in one piece.
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    int waiting = 0;
    // FIONREAD is the count of bytes waiting on the terminal side. The loop ends once at least
    // `bytes.size()` are waiting, once the ioctl fails, or after 10 s, and in none of these cases
    // does it throw.
    while (ioctl(terminal_, FIONREAD, &waiting) == 0 && waiting < static_cast<int>(bytes.size()) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void PseudoTerminal::Answer(std::string_view bytes) {
    // Unlike `Type`, does not wait for the bytes to reach the terminal side.
    if (!WriteAll(master_, bytes)) Broken("answering");
}

void PseudoTerminal::Resize(int rows, int columns) {
    winsize size{};
    // Both values are narrowed to unsigned short; the default 25 by 80 passes unchanged.
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    if (ioctl(master_, TIOCSWINSZ, &size) != 0) Broken("TIOCSWINSZ");
}

void PseudoTerminal::HangUp() {
    // Setting -1 keeps the destructor from closing the same descriptor a second time.
    close(master_);
    master_ = -1;
}

bool PseudoTerminal::ReadUntil(const std::function<bool(std::string_view)>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!done(output_)) {
        // The time left is worked out again on each pass, so many partial reads together still
        // stop at the one deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd watched{master_, POLLIN, 0};
        // A timeout or an interrupted poll goes round again; the deadline check above then ends
        // the loop.
        if (poll(&watched, 1, static_cast<int>(left.count())) <= 0) continue;
        char bytes[4096];
        const ssize_t count = read(master_, bytes, sizeof bytes);
        if (count > 0) {
            // `output_` keeps everything ever read, so `done` judges the whole output and not only
            // the newest chunk.
            output_.append(bytes, static_cast<std::size_t>(count));
        } else if (count < 0 && errno != EINTR && errno != EAGAIN) {
            return done(output_);  // the terminal side is closed everywhere
        }
    }
    return true;
}

bool PseudoTerminal::ReadUntilWritten(std::string_view text) {
    return ReadUntil([text](std::string_view output) { return output.find(text) != std::string_view::npos; });
}

pid_t PseudoTerminal::Fork(const std::function<int()>& child) {
    const pid_t pid = fork();
    if (pid < 0) Broken("fork");
    if (pid == 0) {
        // The child's copy of the master would keep the line open; once it is closed, the test
        // process holds the only master, so its `HangUp` really closes the line.
        close(master_);
        // The exit status stays 1 when `child` throws.
        int status = 1;
        try {
            status = child();
        } catch (...) {
        }
        // _exit skips atexit handlers, static destructors and stdio flushing, so the child does
        // not repeat cleanup or output it inherited from the test process.
        _exit(status);
    }
    return pid;
}

termios ModesOf(int fd) {
    termios modes{};
    if (tcgetattr(fd, &modes) != 0) Broken("tcgetattr");
    return modes;
}

bool SameModes(const termios& a, const termios& b) {
    // Compares the four flag words and every control character; the line speeds and any other
    // termios fields are left out.
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag && a.c_cflag == b.c_cflag &&
           std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

int WaitForChild(pid_t pid, int options) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    int status = 0;
    for (;;) {
        // WNOHANG is always added so that the loop can check the deadline; the caller may add
        // WUNTRACED through `options`.
        const pid_t got = waitpid(pid, &status, WNOHANG | options);
        if (got == pid) return status;
        // A return of 0 means the child is still running, and EINTR is simply retried.
        if (got < 0 && errno != EINTR) Broken("waitpid");
        if (std::chrono::steady_clock::now() > deadline) {
            // The blocking waitpid after SIGKILL reaps the child, so no zombie is left and the
            // returned status shows the kill signal.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace tunario::testing
