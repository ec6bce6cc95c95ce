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
    // mode `saved`. Only one relay may exist at a time. Returns null with the
    // reason in `whyNot` when the wake-up pipe cannot be made.
    static std::unique_ptr<SignalRelay> Install(int ttyFd, const termios& saved, std::string& whyNot);

    // Puts back the handlers found at installation.
    ~SignalRelay();
    SignalRelay(const SignalRelay&) = delete;
    SignalRelay& operator=(const SignalRelay&) = delete;

    // Readable when a signal has been noted: poll it beside the terminal.
    int WakeFd() const { return wakeRead_; }

    // The signals noted since the last call.
    Events TakeEvents();

private:
    SignalRelay(int wakeRead, int wakeWrite);

    int wakeRead_;
    int wakeWrite_;
};

}  // namespace tunario
