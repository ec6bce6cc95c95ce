// Signals while the program owns the terminal, in a child process on a
// pseudo-terminal: a fatal signal gives the terminal back and still ends the
// process by that signal; a stop gives it back for the time of the stop.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "platform/signal_relay.h"
#include "platform/terminal_modes.h"
#include "tests/support/pseudo_terminal.h"

namespace tunario {
namespace {

using testing::ModesOf;
using testing::PseudoTerminal;
using testing::SameModes;

// In the child: the relay installed and the terminal raw, as the program runs.
std::unique_ptr<SignalRelay> TakeOver(int terminal, const termios& saved) {
    std::string whyNot;
    std::unique_ptr<SignalRelay> relay = SignalRelay::Install(terminal, saved, whyNot);
    const termios raw = RawMode(saved);
    if (!relay || tcsetattr(terminal, TCSANOW, &raw) != 0) return nullptr;
    return relay;
}

TEST(SignalRelayTest, AFatalSignalGivesTheTerminalBackAndEndsTheProcessByIt) {
    for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGABRT}) {
        SCOPED_TRACE(strsignal(signal));
        PseudoTerminal pty;
        const termios before = ModesOf(pty.Terminal());
        const pid_t child = pty.Fork([&] {
            const rlimit noCoreFile{0, 0};
            setrlimit(RLIMIT_CORE, &noCoreFile);
            std::unique_ptr<SignalRelay> relay = TakeOver(pty.Terminal(), before);
            if (!relay) return 2;
            raise(signal);
            return 3;  // never reached
        });
        const int status = testing::WaitForChild(child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_TRUE(SameModes(ModesOf(pty.Terminal()), before));
        EXPECT_TRUE(pty.ReadUntilWritten(kGiveBackSequence));
    }
}

// Once the terminal has told its cursor style, a fatal signal puts it back too.
TEST(SignalRelayTest, AFatalSignalSendsTheGiveBackSetLast) {
    PseudoTerminal pty;
    const termios before = ModesOf(pty.Terminal());
    const pid_t child = pty.Fork([&] {
        std::unique_ptr<SignalRelay> relay = TakeOver(pty.Terminal(), before);
        if (!relay) return 2;
        relay->SetGiveBack(GiveBackSequence(4));
        relay->SetGiveBack(GiveBackSequence(2));
        raise(SIGTERM);
        return 3;  // never reached
    });
    const int status = testing::WaitForChild(child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_TRUE(pty.ReadUntilWritten(GiveBackSequence(2)));
    EXPECT_EQ(pty.Output(), GiveBackSequence(2));
}

TEST(SignalRelayTest, AStopGivesTheTerminalBackUntilTheProcessContinues) {
    PseudoTerminal pty;
    const termios before = ModesOf(pty.Terminal());
    const pid_t child = pty.Fork([&] {
        // A process group of its own, whose parent (the test) is outside it:
        // the kernel discards stop signals in an orphaned group, and the
        // test's own group is orphaned when it runs without a job-control
        // shell, as under CI.
        if (setpgid(0, 0) != 0) return 5;
        std::unique_ptr<SignalRelay> relay = TakeOver(pty.Terminal(), before);
        if (!relay) return 2;
        raise(SIGTSTP);
        // Continued: the relay tells the program, which takes the terminal over again.
        return relay->TakeEvents().continued ? 0 : 4;
    });
    const int stopped = testing::WaitForChild(child, WUNTRACED);
    ASSERT_TRUE(WIFSTOPPED(stopped)) << "status " << stopped;
    EXPECT_TRUE(SameModes(ModesOf(pty.Terminal()), before));
    EXPECT_TRUE(pty.ReadUntilWritten(kGiveBackSequence));
    kill(child, SIGCONT);
    const int status = testing::WaitForChild(child);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace tunario
