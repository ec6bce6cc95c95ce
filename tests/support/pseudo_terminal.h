// A pseudo-terminal for tests of the terminal layer: the test plays the
// terminal on the master side (typing, resizing, hanging up, reading what was
// drawn) while the code under test works on the terminal side.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <string>
#include <string_view>

namespace tunario::testing {

class PseudoTerminal {
public:
    // A terminal of `rows` x `columns`, in the modes a fresh terminal has.
    explicit PseudoTerminal(int rows = 25, int columns = 80);
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // The terminal side, open for reading and writing.
    int Terminal() const { return terminal_; }
    // A further descriptor of the terminal side, for code that takes
    // ownership of the one it is given.
    int OpenTerminal() const;

    // Sends `bytes` as a keyboard does, and returns once the terminal side
    // can read them (when it had nothing else left to read).
    void Type(std::string_view bytes);
    // Sends `bytes` without waiting for them to arrive, for a program that
    // is reading already (waiting for an answer or a key) and takes them at once.
    void Answer(std::string_view bytes);
    // Changes the size, as a terminal window does (without the SIGWINCH,
    // which only a controlling terminal sends).
    void Resize(int rows, int columns);
    // Closes the terminal's side of the line, as a closed window does.
    void HangUp();

    // Reads what the terminal side writes until `done` holds for all of it
    // that was read since the start; false when it does not within 10 s.
    bool ReadUntil(const std::function<bool(std::string_view)>& done);
    // Reads until `text` has been written.
    bool ReadUntilWritten(std::string_view text);
    // Everything read so far.
    const std::string& Output() const { return output_; }

    // Runs `child` in a forked process with only the terminal side open, and
    // returns its pid; the child exits with the result of `child`.
    pid_t Fork(const std::function<int()>& child);

private:
    int master_ = -1;
    int terminal_ = -1;
    std::string output_;
};

// The terminal modes of `fd`, and whether two sets of modes agree in
// everything the line discipline does with them.
termios ModesOf(int fd);
bool SameModes(const termios& a, const termios& b);

// Waits for the child `pid` to end (or, with WUNTRACED in `options`, to
// stop) and returns its wait status; a child that has done neither within
// 10 s is killed, and the status says so.
int WaitForChild(pid_t pid, int options = 0);

}  // namespace tunario::testing
