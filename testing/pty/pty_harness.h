#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "testing/pty/program_process.h"
#include "testing/pty/screen_view.h"

namespace pty_harness {

using namespace std::chrono_literals;

// Generous: a sanitizer build on a busy machine is slow, and a passing test
// never waits this long.
inline constexpr std::chrono::milliseconds default_deadline = 20s;

// The program running on a pseudo-terminal whose output feeds a headless
// terminal emulator of the same size (80x25 unless the options say otherwise):
// the session reads the program's output as it comes and holds the terminal's
// side of the pseudo-terminal, the screen view shows it, and the program's
// process reports its stops and its end.
// Positions are 1-based, as on the console. Waits take a condition and a
// deadline, never a fixed time.
class PtySession {
public:
    explicit PtySession(ChildOptions options);
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // Keys as the terminal would send them.
    void send(std::string_view bytes);
    void send_signal(int signal_number) const;
    // Hangs up the terminal, as closing its window does.
    void hang_up();
    // Changes the terminal's size, as resizing its window does.
    void resize(int columns, int rows);
    // Shows bytes on the screen as if someone else wrote them (the shell while
    // the program is stopped).
    void show(std::string_view bytes);
    // Continues a stopped program, as fg does.
    void resume();

    // Reads output until `condition` holds; false when the deadline passed first.
    bool wait_until(const std::function<bool()>& condition,
                    std::chrono::milliseconds deadline = default_deadline);
    bool wait_for_exit(std::chrono::milliseconds deadline = default_deadline);
    // Waits until the program reads a key in raw input (with everything drawn
    // before the read on the screen), or leaves it.
    bool wait_for_raw_input(std::chrono::milliseconds deadline = default_deadline);
    bool wait_for_program_input(std::chrono::milliseconds deadline = default_deadline);

    bool wait_for_stop(std::chrono::milliseconds deadline = default_deadline);
    // The program's process as its keeper reports it (program_process.h).
    bool exited() const { return program_->exited(); }
    bool stopped() const { return program_->stopped(); }
    // Whether the program is stopped at this moment, as the kernel has it;
    // stopped() only remembers the last stop reported, which a continue sent
    // by someone else does not clear.
    bool stopped_now() const;
    int exit_status() const { return program_->exit_status(); }
    pid_t pid() const { return program_->pid(); }
    std::chrono::microseconds processor_time() const { return program_->processor_time(); }

    // What the terminal shows (screen_view.h).
    ScreenCell cell(int column, int row) const { return screen_.cell(column, row); }
    int columns() const { return screen_.columns(); }
    int rows() const { return screen_.rows(); }
    std::string row_text(int row) const { return screen_.row_text(row); }  // UTF-8
    std::pair<int, int> cursor() const { return screen_.cursor(); }        // column, row
    bool cursor_visible() const { return screen_.cursor_visible(); }
    bool pen_has_default_colours() const { return screen_.pen_has_default_colours(); }

    // The terminal's settings now, and when the program was started.
    termios settings() const;
    const termios& initial_settings() const { return initial_settings_; }
    bool in_raw_input() const;
    // Everything written to the terminal, and to standard output when piped.
    const std::string& terminal_output() const { return terminal_output_; }
    const std::string& standard_output() const { return standard_output_; }
    const std::string& standard_error() const { return standard_error_; }

private:
    void start(const ChildOptions& options);
    void pump(std::chrono::milliseconds timeout);
    // Reads until nothing more has arrived, for a program that has stopped
    // writing.
    void read_output_in_transit();
    bool drain(int& fd, std::string& into, bool to_screen);

    ScreenView screen_;
    int master_ = -1;
    bool master_closed_ = false;  // the program's side is closed and all read
    int output_pipe_ = -1;
    int error_pipe_ = -1;
    termios initial_settings_{};
    std::string terminal_output_;
    std::string standard_output_;
    std::string standard_error_;
    // Started once the terminal and the pipes are open.
    std::optional<ProgramProcess> program_;
};

// Whether two terminal settings are the same in every field a program can change.
bool same_settings(const termios& a, const termios& b);

}  // namespace pty_harness
