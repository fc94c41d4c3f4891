#include "platform/posix/tty_signals.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace platform::tty_signals {
namespace {

// Every signal whose default action ends the process and that a user or a
// pipeline may send, so none of them leaves the terminal without echo.
constexpr std::array handled_signals{SIGINT,  SIGQUIT,   SIGTERM, SIGHUP,  SIGPIPE,
                                     SIGALRM, SIGUSR1,   SIGUSR2, SIGXCPU, SIGXFSZ,
                                     SIGPROF, SIGVTALRM, SIGTSTP, SIGCONT, SIGWINCH};

// Process-wide because handlers can reach nothing else; written only while no
// handler is installed or with the handled signals blocked.
int tty_fd = -1;
termios original_settings{};
termios active_settings{};
std::array<char, 256> reset_for_shell_bytes{};
std::size_t reset_for_shell_length = 0;
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t resumed = 0;
// Set by the first ending signal: its restore is the terminal's last change.
volatile sig_atomic_t ending = 0;

struct PreviousAction {
    int signal = 0;
    struct sigaction action {};
    bool replaced = false;
};
std::array<PreviousAction, handled_signals.size()> previous_actions{};

void write_all(const char* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t count = write(tty_fd, bytes, length);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return;
        bytes += count;
        length -= static_cast<std::size_t>(count);
    }
}

// A background job must not touch the terminal: the kernel would stop it
// inside the handler, and a signal meant to end it would never be acted on.
// (The handlers run with SIGTTOU blocked, so the check cannot be raced by fg.)
bool in_foreground() {
    return tcgetpgrp(tty_fd) == getpgrp();
}

void on_terminating_signal(int signal_number) {
    const int saved_errno = errno;
    ending = 1;
    if (in_foreground()) {
        tcsetattr(tty_fd, TCSANOW, &original_settings);
        write_all(reset_for_shell_bytes.data(), reset_for_shell_length);
    }
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigaction(signal_number, &default_action, nullptr);
    raise(signal_number);  // delivered when this handler returns, with the default action
    errno = saved_errno;
}

// A continue sent while the stop is on its way waits, blocked, for this
// handler to end; the stop sent here would throw it away and leave the
// program stopped for good, so that stop is not sent. The kernel keeps
// whichever of a stop and a continue comes last, so a continue landing between
// the check and the stop is still lost; the stop, a single call right after
// the check, keeps that moment to a few microseconds.
bool continue_pending() {
    sigset_t pending;
    return sigpending(&pending) == 0 && sigismember(&pending, SIGCONT) == 1;
}

// The program's settings back, and a repaint due: the shell may have drawn
// anything meanwhile. A job continued in the background leaves the terminal
// to the shell; fg continues it again, and that one finds it in the
// foreground. After an ending signal nothing comes back: the process is on
// its way out.
void take_terminal_back() {
    if (ending == 0 && in_foreground()) {
        tcsetattr(tty_fd, TCSANOW, &active_settings);
        resumed = 1;
    }
}

// Stops by the keyboard's stop signal with its default action, not by a stop
// that cannot be refused: without job control (the program started as a
// session's first process, as by `tmux new-session`, `ssh -t` or `xterm -e`)
// nobody could ever continue it, and the kernel then throws this one away.
// Returns once continued, or at once when it was thrown away.
void stop_unless_orphaned() {
    struct sigaction by_default {};
    by_default.sa_handler = SIG_DFL;
    sigemptyset(&by_default.sa_mask);
    struct sigaction own {};
    sigaction(SIGTSTP, &by_default, &own);
    raise(SIGTSTP);
    sigset_t stop_only;
    sigemptyset(&stop_only);
    sigaddset(&stop_only, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop_only, nullptr);  // acted on here
    sigprocmask(SIG_BLOCK, &stop_only, nullptr);
    sigaction(SIGTSTP, &own, nullptr);
}

void on_stop(int) {
    const int saved_errno = errno;
    if (in_foreground()) {
        tcsetattr(tty_fd, TCSANOW, &original_settings);
        write_all(reset_for_shell_bytes.data(), reset_for_shell_length);
    }
    if (!continue_pending()) stop_unless_orphaned();
    take_terminal_back();
    errno = saved_errno;
}

void on_continue(int) {
    const int saved_errno = errno;
    take_terminal_back();
    errno = saved_errno;
}

void on_resize(int) {
    resized = 1;
}

using Handler = void (*)(int);

Handler handler_for(int signal_number) {
    switch (signal_number) {
        case SIGTSTP:
            return on_stop;
        case SIGCONT:
            return on_continue;
        case SIGWINCH:
            return on_resize;
        default:
            return on_terminating_signal;
    }
}

// Signals ignored at start-up (a job started without job control, nohup) keep
// being ignored; resizes and continuing are always watched.
bool should_replace(int signal_number, const struct sigaction& previous) {
    const bool ignorable = signal_number != SIGCONT && signal_number != SIGWINCH;
    return !(ignorable && previous.sa_handler == SIG_IGN);
}

std::size_t copy_bytes(std::string_view from, char* to, std::size_t capacity) {
    const std::size_t length = std::min(from.size(), capacity);
    std::copy_n(from.data(), length, to);
    return length;
}

sigset_t handled_set() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal_number : handled_signals)
        sigaddset(&set, signal_number);
    return set;
}

sigset_t repaint_signals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGWINCH);
    sigaddset(&set, SIGCONT);
    return set;
}

}  // namespace

void install(const Setup& setup) {
    tty_fd = setup.fd;
    original_settings = setup.original;
    active_settings = setup.active;
    reset_for_shell_length = copy_bytes(setup.reset_for_shell, reset_for_shell_bytes.data(),
                                        reset_for_shell_bytes.size());
    resized = 0;
    resumed = 0;
    ending = 0;

    struct sigaction action {};
    action.sa_mask = handled_set();
    sigaddset(&action.sa_mask, SIGTTOU);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < handled_signals.size(); ++i) {
        PreviousAction& previous = previous_actions[i];
        previous.signal = handled_signals[i];
        previous.replaced = false;
        if (sigaction(previous.signal, nullptr, &previous.action) != 0) continue;
        if (!should_replace(previous.signal, previous.action)) continue;
        action.sa_handler = handler_for(previous.signal);
        previous.replaced = sigaction(previous.signal, &action, nullptr) == 0;
    }
}

void set_active_settings(const termios& settings) {
    const sigset_t blocked = handled_set();
    sigset_t before;
    sigprocmask(SIG_BLOCK, &blocked, &before);
    active_settings = settings;
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

void uninstall() {
    for (PreviousAction& previous : previous_actions) {
        if (previous.replaced) sigaction(previous.signal, &previous.action, nullptr);
        previous.replaced = false;
    }
}

bool take_resize() {
    if (resized == 0) return false;
    resized = 0;
    return true;
}

bool take_resume() {
    if (resumed == 0) return false;
    resumed = 0;
    return true;
}

int poll_unless_signalled(pollfd* fds, nfds_t count, const timespec* timeout) {
    const sigset_t watched = repaint_signals();
    sigset_t before;
    sigprocmask(SIG_BLOCK, &watched, &before);
    int result = -1;
    if (resized != 0 || resumed != 0)
        errno = EINTR;
    else
        result = ppoll(fds, count, timeout, &before);
    const int saved_errno = errno;
    sigprocmask(SIG_SETMASK, &before, nullptr);
    errno = saved_errno;
    return result;
}

}  // namespace platform::tty_signals
