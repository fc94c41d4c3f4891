#pragma once

#include <poll.h>
#include <termios.h>
#include <time.h>

#include <string_view>

namespace platform::tty_signals {

// What the handlers need, prepared before any of them can run: they only
// restore settings, write these bytes, and record what happened.
struct Setup {
    int fd = -1;
    termios original{};                // found at start-up; back on every way out
    termios active{};                  // the program's own, applied again after a stop
    std::string_view reset_for_shell;  // default attributes and a visible cursor
};

// Every signal that would end the process (interrupt, quit, hang-up, termination,
// a broken pipe, alarms, user signals, limits) restores the original settings,
// the default attributes and a visible cursor, so the shell's prompt is usable,
// then ends the process by the same signal with its default action; the
// screen stays as drawn. That restore is the last change to the terminal, whatever
// arrives with the signal: raised again, the signal is the thread's own and is
// delivered as the handler returns, ahead of a continue sent to the process,
// and a continue after an ending signal changes nothing anyway. A stop from
// the keyboard restores the same way and stops, unless a continue came
// meanwhile or no shell could continue it (no job control); on continuing, or
// at once when it did not stop, the program's settings come back and a
// repaint is due. A resize is only recorded. Signals that were ignored at start-up stay
// ignored. A job in the background leaves the terminal alone: the shell owns
// it then.
void install(const Setup& setup);
// The settings in force from now on, for the handler that resumes after a stop.
void set_active_settings(const termios& settings);
void uninstall();

// Whether the terminal was resized, or the program continued after a stop,
// since the last call.
bool take_resize();
bool take_resume();

// ppoll() that a resize or a continue always ends: it returns -1 with EINTR at
// once when one is recorded and not yet taken, and otherwise waits with those
// signals let through only for the wait itself. A plain poll() would miss one
// that lands after the caller's last look and before the wait begins, and the
// repaint would then wait for the next key. A null timeout waits for ever.
int poll_unless_signalled(pollfd* fds, nfds_t count, const timespec* timeout);

}  // namespace platform::tty_signals
