#include "platform/terminal_device.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/escape_sequences.h"
#include "platform/fd_io.h"
#include "platform/pc_keys.h"
#include "platform/terminal_modes.h"
#include "platform/terminal_notice.h"
#include "platform/terminal_size.h"

namespace tunario {

namespace {

// The exit status of a program ended by a hang-up, as shells report SIGHUP.
constexpr int kHangUpStatus = 128 + SIGHUP;

// The status of a program ended by Ctrl+C at a notice, as by every end of
// its own.
constexpr int kBreakStatus = 0;

// What a notice is sized for where the terminal does not tell its size.
constexpr TerminalSize kUsualSize{24, 80};

bool SetMode(int fd, int when, const termios& mode) {
    int result;
    while ((result = tcsetattr(fd, when, &mode)) != 0 && errno == EINTR) {}
    return result == 0;
}

// True when `fd` leads to the same terminal as `terminal`. A descriptor of
// /dev/tty describes /dev/tty itself rather than the terminal behind it, so
// for that one `fd` must be the session's controlling terminal, which is what
// /dev/tty opens.
bool LeadsToTerminal(int fd, int terminal) {
    struct stat target {
    }, candidate{};
    if (!isatty(fd) || fstat(terminal, &target) != 0 || fstat(fd, &candidate) != 0) return false;
    if (target.st_rdev == makedev(5, 0)) return tcgetsid(fd) == getsid(0);
    return candidate.st_rdev == target.st_rdev;
}

}  // namespace

std::unique_ptr<TerminalDevice> TerminalDevice::Open(std::string& whyNot) {
    // O_NOCTTY: never acquire a controlling terminal, only use the one there is.
    const int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0) {
        whyNot = errno == ENXIO || errno == ENOENT || errno == ENODEV
                     ? std::string("no controlling terminal")
                     : std::string("cannot open /dev/tty: ") + std::strerror(errno);
        return nullptr;
    }
    return Open(TerminalFiles{.terminal = tty,
                              .palette = ChoosePalette(std::getenv("TUNARIO_COLOURS"), std::getenv("COLORTERM"))},
                whyNot);
}

std::unique_ptr<TerminalDevice> TerminalDevice::Open(const TerminalFiles& files, std::string& whyNot) {
    termios saved{};
    if (tcgetattr(files.terminal, &saved) != 0) {
        whyNot = std::string("cannot read the terminal's settings: ") + std::strerror(errno);
        close(files.terminal);
        return nullptr;
    }
    // A closed pipe on standard output must not kill the program: its writes
    // fail with EPIPE instead, and the report is simply lost.
    std::signal(SIGPIPE, SIG_IGN);
    // Handlers first, so the terminal is given back even by a signal that
    // comes the moment raw mode is on.
    std::unique_ptr<SignalRelay> signals = SignalRelay::Install(files.terminal, saved, whyNot);
    if (!signals) {
        close(files.terminal);
        return nullptr;
    }
    // TCSADRAIN rather than TCSAFLUSH: keys typed before the start wait for the program.
    if (!SetMode(files.terminal, TCSADRAIN, RawMode(saved))) {
        whyNot = std::string("cannot set the terminal's modes: ") + std::strerror(errno);
        signals.reset();
        close(files.terminal);
        return nullptr;
    }
    std::unique_ptr<TerminalDevice> device(new TerminalDevice(files, saved, std::move(signals)));
    device->Write(kTakeOverSequence);
    device->AskTerminal();
    device->CheckSize();
    return device;
}

TerminalDevice::TerminalDevice(const TerminalFiles& files, const termios& savedMode,
                               std::unique_ptr<SignalRelay> signals)
    : files_(files),
      savedMode_(savedMode),
      signals_(std::move(signals)),
      inputIsTerminal_(LeadsToTerminal(files.standardInput, files.terminal)),
      outputIsTerminal_(LeadsToTerminal(files.standardOutput, files.terminal)) {}

TerminalDevice::~TerminalDevice() {
    Restore(cursor_);
    close(files_.terminal);
}

void TerminalDevice::Present(const CellGrid& cells, const CursorView& cursor) {
    if (restored_) return;  // the terminal belongs to the shell again
    cells_ = cells;
    cursor_ = cursor;
    presented_ = true;
    HandleSignals();
    Draw();
}

std::optional<Key> TerminalDevice::TakeWaitingKey() {
    if (!FillKeyQueue(Sleep::No)) return std::nullopt;
    const Key key = keys_.front();
    keys_.pop_front();
    return key;
}

Key TerminalDevice::TakeNextKey() {
    FillKeyQueue(Sleep::UntilKey);
    const Key key = keys_.front();
    keys_.pop_front();
    return key;
}

void TerminalDevice::SleepUntilKeyWaits() { FillKeyQueue(Sleep::UntilKey); }

void TerminalDevice::Bell() { bellPending_ = true; }

void TerminalDevice::DiscardKeys() {
    tcflush(files_.terminal, TCIFLUSH);
    keys_.clear();
    decoder_.Reset();
}

void TerminalDevice::PrepareForText(const CursorView& at, std::uint8_t attr) {
    HandleSignals();
    Draw();
    // Autowrap on: the text wraps and scrolls as on a teletype.
    std::string bytes;
    escape::AppendCursorTo(bytes, at.row, at.column);
    Write(bytes + AttributeSgr(attr, files_.palette) + escape::kAutowrapOn);
    autowrapOn_ = true;
    // The text moves the cursor and may scroll; the colours stay as set.
    view_.attr = attr;
    view_.row = 0;
    view_.column = 0;
}

void TerminalDevice::WriteStandardOutput(std::string_view text) { WriteAll(files_.standardOutput, text); }

void TerminalDevice::Restore(const CursorView& cursor) {
    if (restored_) return;
    RingPendingBell();
    restored_ = true;
    std::string bytes;
    if (!ShowsNotice()) escape::AppendCursorTo(bytes, cursor.row, cursor.column);
    Write(bytes + GiveBackSequence(answers_.cursorStyle));
    // TCSAFLUSH: keys typed ahead do not spill into the shell.
    SetMode(files_.terminal, TCSAFLUSH, savedMode_);
    signals_.reset();
}

bool TerminalDevice::FillKeyQueue(Sleep sleep) {
    for (;;) {
        HandleSignals();
        ExpireEscape();
        if (!ShowsNotice() && !keys_.empty()) return true;

        // The only timeout is the Escape timer: with nothing pending the wait
        // sleeps until a key or a signal comes.
        int timeout = 0;
        if (sleep == Sleep::UntilKey) {
            timeout = -1;
            if (decoder_.Waiting()) {
                const auto left =
                    std::chrono::ceil<std::chrono::milliseconds>(escapeDeadline_ - std::chrono::steady_clock::now());
                timeout = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
            }
        }
        pollfd watched[2] = {{files_.terminal, POLLIN, 0}, {signals_ ? signals_->WakeFd() : -1, POLLIN, 0}};
        int ready = poll(watched, 2, 0);
        if (ready == 0 && timeout != 0) {
            // Nothing more to read: the program sleeps now, after ringing the
            // bell for the keys it has refused since the last write.
            RingPendingBell();
            ready = poll(watched, 2, timeout);
        }
        if (ready < 0 && errno != EINTR) HangUp();
        if (ready > 0 && watched[0].revents != 0) ReadInput();
        if (sleep == Sleep::No) {
            ExpireEscape();
            return !ShowsNotice() && !keys_.empty();
        }
    }
}

void TerminalDevice::ReadInput() {
    char bytes[4096];
    const ssize_t count = read(files_.terminal, bytes, sizeof bytes);
    if (count > 0) {
        decoder_.Feed(std::string_view(bytes, static_cast<std::size_t>(count)), decoded_);
        for (const TerminalReport& report : decoder_.TakeReports()) NoteAnswer(report);
        Accept();
        if (decoder_.Waiting()) escapeDeadline_ = std::chrono::steady_clock::now() + KeyDecoder::kEscapeTimeout;
        return;
    }
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
    // End of input (0) or EIO: the terminal is gone. Reading on would only spin.
    HangUp();
}

void TerminalDevice::AskTerminal() {
    const std::optional<TerminalSize> size = QueryTerminalSize(files_.terminal);
    if (size && size->rows < kQuestionRow) return;  // no row to ask on: taken as it is
    Write(kQuestions);
    const auto deadline = std::chrono::steady_clock::now() + kAnswerTimeout;
    while (!answers_.complete) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd input{files_.terminal, POLLIN, 0};
        const int ready = poll(&input, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR) HangUp();
        if (ready > 0) ReadInput();
    }
    // Only an answer that came in time counts: one that comes later finds
    // the screen drawn already.
    showsUtf8_ = answers_.showsUtf8.value_or(true);
}

void TerminalDevice::NoteAnswer(const TerminalReport& report) {
    const std::optional<int> cursorStyle = answers_.cursorStyle;
    answers_.Note(report);
    // An answer may come late, but any time before the end is in time for the
    // cursor style, which the handlers of fatal signals put back too.
    if (answers_.cursorStyle != cursorStyle && signals_) signals_->SetGiveBack(GiveBackSequence(answers_.cursorStyle));
}

void TerminalDevice::ExpireEscape() {
    if (!decoder_.Waiting() || std::chrono::steady_clock::now() < escapeDeadline_) return;
    // Bytes that came while the program was busy elsewhere are not late: the
    // rest of a sequence may be among them, so they are read first.
    pollfd input{files_.terminal, POLLIN, 0};
    while (decoder_.Waiting() && poll(&input, 1, 0) > 0 && (input.revents & POLLIN) != 0) ReadInput();
    if (decoder_.Waiting() && std::chrono::steady_clock::now() >= escapeDeadline_) {
        decoder_.TimeOut(decoded_);
        Accept();
    }
}

void TerminalDevice::Accept() {
    if (!ShowsNotice()) {
        keys_.insert(keys_.end(), decoded_.begin(), decoded_.end());
    } else if (std::ranges::find(decoded_, Key::Character(char_key::kCtrlC)) != decoded_.end()) {
        EndAtNotice();
    }
    // Any other key typed while a notice shows is dropped: it was typed blind.
    decoded_.clear();
}

void TerminalDevice::HandleSignals() {
    if (!signals_) return;
    const SignalRelay::Events events = signals_->TakeEvents();
    if (events.continued) {
        // The stop gave the terminal back, and whoever had it meanwhile may
        // have changed anything: take it over again and repaint it all.
        SetMode(files_.terminal, TCSADRAIN, RawMode(savedMode_));
        Write(kTakeOverSequence);
        autowrapOn_ = false;
    }
    if (events.resized || events.continued) {
        view_ = TerminalView{};
        CheckSize();
        Draw();
    }
}

void TerminalDevice::CheckSize() {
    const std::optional<TerminalSize> size = QueryTerminalSize(files_.terminal);
    fits_ = ScreenFits(size);
    if (!showsUtf8_) {
        Write(NotUtf8Notice(size.value_or(kUsualSize)));
    } else if (!fits_) {
        Write(TooSmallNotice(*size));
        view_ = TerminalView{};  // repaint everything once it fits again
    }
}

void TerminalDevice::Draw() {
    if (!presented_ || ShowsNotice() || restored_) return;
    std::string frame;
    if (autowrapOn_) {
        frame += escape::kAutowrapOff;  // off again for the cells
        autowrapOn_ = false;
    }
    const bool cellsChange = view_.cells != cells_;
    AppendFrame(frame, view_, cells_, cursor_, files_.palette);
    if (frame.empty()) return;
    // The bells since the cells last changed, as one. A frame that only hides
    // or shows the cursor, as every key wait of the line editor does, leaves
    // them pending: a paste of refused keys would otherwise ring once a key.
    if (bellPending_ && cellsChange) {
        frame += escape::kBell;
        bellPending_ = false;
    }
    Write(frame);
}

void TerminalDevice::RingPendingBell() {
    if (!bellPending_) return;
    bellPending_ = false;
    Write(escape::kBell);
}

void TerminalDevice::Write(std::string_view bytes) {
    // A failed write means the terminal hung up; the next read finds that out.
    WriteAll(files_.terminal, bytes);
}

// The process ends here, from inside a key read, outside the console's exit
// path: with the terminal gone there is no report to show and no key to wait
// for, and nothing to finish (see terminal_device.h).
void TerminalDevice::HangUp() {
    Restore(cursor_);
    std::exit(kHangUpStatus);
}

// The process ends here, from inside a key read, for the reasons of `HangUp`;
// the notice said that Ctrl+C would end it.
void TerminalDevice::EndAtNotice() {
    Restore(cursor_);
    std::exit(kBreakStatus);
}

}  // namespace tunario
