#pragma once

#include <termios.h>

#include <cstdint>
#include <optional>
#include <span>

#include "platform/posix/tty_output.h"
#include "vt/key_decoder.h"
#include "vt/renderer.h"
#include "vt/rendering_terminal.h"

namespace platform {

// What the program may count on finding on the system it runs on.
enum class Portability {
    // The libraries of the system it was built for, the terminfo library and
    // the C library's locale data among them.
    this_system,
    // Only the kernel: linked statically, it carries a terminfo library and a
    // C library built for another system. The terminal's description is looked
    // for wherever the usual distributions keep them; when none is found the
    // built-in plain ANSI one serves, and the program says so once, on
    // standard error, as it hands the terminal back: written earlier, the
    // first screen would wipe it. A UTF-8 locale the C library has no data
    // for is recognised by its name.
    any_linux,
};

// The console on a POSIX terminal: the controlling terminal (/dev/tty), whatever
// standard input and output are. From opening until finish() keys are not
// echoed and are seen as soon as they are typed, while the interrupt, quit and
// stop keys keep their meaning; raw input turns those into keys too. However
// the program ends (finish(), or an interrupt, quit, hang-up or termination
// signal) the terminal settings found at start-up come back and the colours
// are reset; the screen and the cursor's shape stay as the program left them.
//
// Without a controlling terminal the screen is 0 by 0: output has no effect,
// raw input cannot be entered and reading fails, so the console reports every
// key read as failed and a key as always waiting. When the terminal goes away
// during the run (hang-up, a closed window), output stops and input fails, so
// the program ends promptly.
class PosixTerminal final : public vt::RenderingTerminal {
public:
    explicit PosixTerminal(Portability portability = Portability::this_system);
    ~PosixTerminal() override;
    PosixTerminal(const PosixTerminal&) = delete;
    PosixTerminal& operator=(const PosixTerminal&) = delete;

    // Places a visible cursor, sends what is buffered, restores the settings
    // and resets the colours, then gives the built-in description's notice
    // when one is owed. Called once at the end; the destructor calls it too.
    void finish();

    void present() override;
    bool enter_raw_input() override;
    bool leave_raw_input() override;
    bool read_event(console::KeyEvent& event) override;
    std::span<const console::KeyEvent> pending_events() override;
    bool input_failed() const override { return state_ == State::gone; }
    void sleep_milliseconds(int milliseconds) override;
    std::int64_t now_ns() override;
    void wait_for_input(std::int64_t nanoseconds) override;

private:
    enum class State {
        no_terminal,  // none to open: nothing is drawn, nothing is read
        in_use,       // drawing on it and reading from it
        gone,         // it went away: nothing more is drawn or read; its settings are still owed
        finished,     // its settings are back and it is closed
    };

    PosixTerminal(Portability portability, bool utf8);
    bool open_terminal();
    void update_terminal_size();
    bool in_use() const { return state_ == State::in_use; }
    bool prepare_to_draw() override;
    void handle_signals();
    void flush_for_wait();
    bool apply_settings(const termios& settings);
    // Reads what the terminal has sent, waiting up to `timeout_ns` for it (0:
    // not at all, -1: for ever).
    void poll_input(std::int64_t timeout_ns);
    // What a poll of the terminal found: input to read, or a terminal gone.
    void take_input(short revents);
    void read_input();
    // The terminal stopped taking output or giving input.
    void note_gone();

    int fd_ = -1;
    termios original_{};
    termios program_{};
    termios raw_{};
    std::optional<TtyOutput> output_;
    std::optional<vt::Renderer> screen_renderer_;
    vt::KeyDecoder decoder_;
    std::int64_t next_input_check_ns_ = 0;
    int polls_until_clock_read_ = 0;
    State state_ = State::no_terminal;
    bool built_in_notice_owed_ = false;
};

}  // namespace platform
