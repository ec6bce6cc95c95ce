#include "platform/signal_relay.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/fd_io.h"
#include "platform/terminal_modes.h"

namespace tunario {

namespace {

// Read by the handlers; set before any handler is installed.
int gTtyFd = -1;
termios gSavedMode;
int gWakeWrite = -1;

// The give-back sequence, in two buffers: the handlers read the one
// `gGiveBackInUse` names while the other is written.
struct GiveBackBytes {
    std::array<char, 128> bytes{};
    std::size_t size = 0;
};
std::array<GiveBackBytes, 2> gGiveBack;
static_assert(kGiveBackSequence.size() + 8 <= sizeof GiveBackBytes::bytes, "room for another cursor style");
std::atomic<int> gGiveBackInUse{0};
static_assert(std::atomic<int>::is_always_lock_free, "read from signal handlers");

std::atomic<bool> gResized{false};
std::atomic<bool> gContinued{false};
static_assert(std::atomic<bool>::is_always_lock_free, "flags set from signal handlers");

// Signals that end the program: sent from outside (SIGINT only from outside,
// since Ctrl+C is a key in raw mode), and crashes.
constexpr std::array kFatalSignals{SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Signals a shell may have set to be ignored for a background or nohup job;
// they stay ignored.
constexpr std::array kIgnorableSignals{SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr std::array kNotedSignals{SIGWINCH, SIGCONT};

struct SavedAction {
    int signal = 0;
    struct sigaction action {};
};
std::array<SavedAction, kFatalSignals.size() + kNotedSignals.size() + 1> gPrevious;
std::size_t gPreviousCount = 0;
struct sigaction gStopAction {};

// A crash from a stack overflow can only run its handler on a stack of its own.
alignas(16) std::array<char, 64 * 1024> gAlternateStack;
stack_t gPreviousStack{};

void GiveBackTerminal() noexcept {
    const GiveBackBytes& giveBack = gGiveBack[static_cast<std::size_t>(gGiveBackInUse.load())];
    WriteAll(gTtyFd, std::string_view(giveBack.bytes.data(), giveBack.size));
    // TCSAFLUSH: keys typed ahead do not spill into the shell.
    while (tcsetattr(gTtyFd, TCSAFLUSH, &gSavedMode) != 0 && errno == EINTR) {}
}

void Wake() noexcept {
    const char byte = 0;
    // A full pipe already holds a wake-up, so a failed write loses nothing.
    [[maybe_unused]] const ssize_t ignored = write(gWakeWrite, &byte, 1);
}

void OnNotedSignal(int signal) {
    const int savedErrno = errno;
    (signal == SIGWINCH ? gResized : gContinued).store(true);
    Wake();
    errno = savedErrno;
}

void OnFatalSignal(int signal) {
    GiveBackTerminal();
    // SA_RESETHAND has put back the default action; the signal, blocked while
    // this handler runs, takes it as soon as the handler returns, so the
    // program's exit status shows the signal.
    raise(signal);
}

void OnStop(int) {
    const int savedErrno = errno;
    GiveBackTerminal();
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTSTP, &stop, nullptr);
    raise(SIGTSTP);  // pending until unblocked
    sigset_t stopOnly;
    sigemptyset(&stopOnly);
    sigaddset(&stopOnly, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stopOnly, nullptr);  // the program stops here
    // Continued, or never stopped (an orphaned process group ignores the
    // stop): either way the program takes the terminal back.
    sigaction(SIGTSTP, &gStopAction, nullptr);
    gContinued.store(true);
    Wake();
    errno = savedErrno;
}

bool Ignored(int signal) {
    struct sigaction current {};
    return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

// Which signals wait while a handler runs.
enum class WhileHandling { BlockAllSignals, BlockNone };

void InstallHandler(int signal, void (*handler)(int), int flags, WhileHandling blocking) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    if (blocking == WhileHandling::BlockAllSignals) {
        sigfillset(&action.sa_mask);
    } else {
        sigemptyset(&action.sa_mask);
    }
    SavedAction& saved = gPrevious[gPreviousCount++];
    saved.signal = signal;
    sigaction(signal, &action, &saved.action);
    if (signal == SIGTSTP) gStopAction = action;
}

}  // namespace

std::unique_ptr<SignalRelay> SignalRelay::Install(int ttyFd, const termios& saved, std::string& whyNot) {
    int wake[2];
    if (pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0) {
        whyNot = std::string("cannot create a pipe: ") + std::strerror(errno);
        return nullptr;
    }
    gTtyFd = ttyFd;
    gSavedMode = saved;
    gWakeWrite = wake[1];
    gResized = false;
    gContinued = false;
    gGiveBackInUse = 0;
    gGiveBack[0].size = kGiveBackSequence.copy(gGiveBack[0].bytes.data(), gGiveBack[0].bytes.size());

    stack_t alternate{};
    alternate.ss_sp = gAlternateStack.data();
    alternate.ss_size = gAlternateStack.size();
    sigaltstack(&alternate, &gPreviousStack);

    gPreviousCount = 0;
    for (int signal : kFatalSignals) {
        bool keepIgnored = false;
        for (int ignorable : kIgnorableSignals) keepIgnored |= signal == ignorable && Ignored(signal);
        // Another signal during the give-back would leave the terminal half
        // restored: all wait. SA_RESETHAND, so that the re-raised signal takes
        // its default action; SA_ONSTACK, for a crash by stack overflow.
        if (!keepIgnored) {
            InstallHandler(signal, OnFatalSignal, SA_RESETHAND | SA_ONSTACK, WhileHandling::BlockAllSignals);
        }
    }
    // SA_RESTART: a read or write under way goes on after a resize or a
    // continue rather than failing with EINTR.
    for (int signal : kNotedSignals) InstallHandler(signal, OnNotedSignal, SA_RESTART, WhileHandling::BlockNone);
    InstallHandler(SIGTSTP, OnStop, SA_RESTART, WhileHandling::BlockNone);
    return std::unique_ptr<SignalRelay>(new SignalRelay(wake[0], wake[1]));
}

SignalRelay::SignalRelay(int wakeRead, int wakeWrite) : wakeRead_(wakeRead), wakeWrite_(wakeWrite) {}

SignalRelay::~SignalRelay() {
    for (std::size_t i = 0; i < gPreviousCount; ++i) {
        sigaction(gPrevious[i].signal, &gPrevious[i].action, nullptr);
    }
    gPreviousCount = 0;
    sigaltstack(&gPreviousStack, nullptr);
    gWakeWrite = -1;
    close(wakeRead_);
    close(wakeWrite_);
}

void SignalRelay::SetGiveBack(std::string_view bytes) {
    const int spare = 1 - gGiveBackInUse.load();
    GiveBackBytes& next = gGiveBack[static_cast<std::size_t>(spare)];
    next.size = bytes.copy(next.bytes.data(), next.bytes.size());
    gGiveBackInUse.store(spare);
}

SignalRelay::Events SignalRelay::TakeEvents() {
    char drain[64];
    while (read(wakeRead_, drain, sizeof drain) > 0) {}
    // Cleared before the program acts, so a signal that comes meanwhile is
    // acted on again rather than lost.
    return Events{gResized.exchange(false), gContinued.exchange(false)};
}

}  // namespace tunario
