// Signals while the program owns the terminal. Resize and continue are only
// noted and wake the key wait through a pipe; the program acts on them in its
// own time (nothing is drawn from a handler). A stop, and every signal that
// ends the program, first gives the terminal back from the handler itself,
// with only async-signal-safe calls, then takes its default action.
#pragma once

#include <termios.h>

#include <memory>
#include <string>

namespace tunario {

class SignalRelay {
public:
    struct Events {
        bool resized = false;    // SIGWINCH
        bool continued = false;  // SIGCONT: the terminal was (or may have been) given back meanwhile
    };

    // Installs the handlers for the terminal `ttyFd`, which is given back in
    // mode `saved`: for SIGTERM, SIGHUP, SIGINT and SIGQUIT (those a shell
    // set to be ignored, as for a job started with nohup, stay ignored), for
    // the crashes SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT, for SIGTSTP,
    // and to note SIGWINCH and SIGCONT. A fatal signal then gives the terminal
    // back and still ends the process by that signal, so its parent sees why;
    // a stop gives it back for the time of the stop. Only one relay may exist
    // at a time: the handlers share one set of globals. Returns null with the
    // reason in `whyNot` when the wake-up pipe cannot be made.
    static std::unique_ptr<SignalRelay> Install(int ttyFd, const termios& saved, std::string& whyNot);

    // Puts back the handlers and the signal stack found at installation.
    ~SignalRelay();
    SignalRelay(const SignalRelay&) = delete;
    SignalRelay& operator=(const SignalRelay&) = delete;

    // What the handlers send to give the terminal back from now on, in place
    // of `kGiveBackSequence` (at most 128 bytes). A handler that runs
    // meanwhile sends the earlier sequence, whole.
    void SetGiveBack(std::string_view bytes);

    // Readable when a signal has been noted: poll it beside the terminal.
    int WakeFd() const { return wakeRead_; }

    // The signals noted since the last call, which empties the wake-up pipe.
    // A signal that comes while the program acts on them is noted for the
    // next call, never lost.
    Events TakeEvents();

private:
    SignalRelay(int wakeRead, int wakeWrite);

    int wakeRead_;
    int wakeWrite_;
};

}  // namespace tunario
