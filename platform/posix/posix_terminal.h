#pragma once

#include <termios.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "console/terminal.h"
#include "platform/posix/tty_output.h"
#include "vt/key_decoder.h"
#include "vt/renderer.h"

namespace platform {

// What standard error says when there is no terminal to draw on.
inline constexpr const char* no_terminal_notice =
    "decrypt: no terminal to draw on (it draws on /dev/tty, and there is none)\n";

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
// echoed, while the interrupt, quit and stop keys keep their meaning; raw
// input turns those into keys too. Typed keys are taken in at each frame and
// during every wait, and so are resizes and resumes, which redraw the screen. However
// the program ends the terminal settings found at start-up come back and the
// colours are reset; finish() leaves the screen and the cursor's shape as the
// program left them, while an interrupt, quit, hang-up or termination signal
// also shows the cursor again, since the program had no chance to.
//
// Without a controlling terminal the screen is 0 by 0: nothing is drawn, a
// notice and the start-up messages go to standard error instead, raw input
// cannot be entered and reading fails, so the console reports every key read
// as failed and a key as always waiting. When the terminal goes away
// during the run (hang-up, a closed window), output stops and input fails, so
// the program ends promptly.
class PosixTerminal final : public console::Terminal {
public:
    explicit PosixTerminal(Portability portability = Portability::this_system);
    ~PosixTerminal() override;
    PosixTerminal(const PosixTerminal&) = delete;
    PosixTerminal& operator=(const PosixTerminal&) = delete;

    // Sends what is buffered, restores the settings and resets the colours,
    // then gives the built-in description's notice when one is owed. Called
    // once at the end, after the console's last frame; the destructor calls
    // it too.
    void finish();

    console::ScreenInfo screen_info() const override { return info_; }
    void present(const console::Screen& screen) override;
    void write_unplaced(std::string_view bytes, std::uint8_t attribute) override;
    bool enter_raw_input() override;
    bool leave_raw_input() override;
    std::optional<std::span<const console::KeyEvent>> waiting_events() override;
    bool read_event(console::KeyEvent& event) override;
    void wait_for_input(std::int64_t nanoseconds) override;
    void sleep_milliseconds(int milliseconds) override;
    std::int64_t now_ns() override;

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
    // Takes what the signal handlers recorded; true when the terminal lost
    // what it showed (a resize, a resume after a stop).
    bool take_signals();
    // Draws the last screen handed over again after a resize or a resume
    // during a wait, when one was recorded.
    void redraw_if_signalled();
    void draw(const console::Screen& screen);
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
    console::ScreenInfo info_{};
    std::optional<TtyOutput> output_;
    std::optional<vt::Renderer> renderer_;
    vt::KeyDecoder decoder_;
    // The console's screen as last handed over, for a redraw during a wait.
    const console::Screen* screen_ = nullptr;
    State state_ = State::no_terminal;
    bool built_in_notice_owed_ = false;
};

}  // namespace platform
