#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <vterm.h>

namespace e2e {

using namespace std::chrono_literals;

// Generous: a sanitizer build on a busy machine is slow, and a passing test
// never waits this long.
inline constexpr std::chrono::milliseconds default_deadline = 20s;

enum class StandardOutput { terminal, pipe, file };

struct ChildOptions {
    std::vector<std::string> arguments;  // after the program's name
    std::filesystem::path working_directory;
    // Added to (or replacing) TERM=xterm-256color, LANG=C.UTF-8, TZ=UTC and
    // DECRYPT_SPEED=max; an empty value removes the variable.
    std::vector<std::pair<std::string, std::string>> environment;
    // Added to the address sanitizer's options from the test's own environment;
    // a program built without it ignores them.
    std::vector<std::string> sanitizer_options;
    // Stops the wall clock at 2020-01-01 00:00:00 UTC; the monotonic clock runs.
    bool pin_clock = false;
    StandardOutput standard_output = StandardOutput::terminal;
    std::filesystem::path standard_output_file;  // for StandardOutput::file
    // Standard error to a pipe, read into standard_error(), rather than where
    // standard output goes (or /dev/null without a terminal).
    bool capture_standard_error = false;
    // The terminal's size when the program starts.
    int columns = 80;
    int rows = 25;
    // False: a new session with no terminal at all; standard input and error
    // are /dev/null.
    bool controlling_terminal = true;
    // True: the program runs as a job of an interactive shell, in a process
    // group of its own in the terminal's foreground. False: it is the first
    // process of the terminal's session, as under `tmux new-session` or
    // `ssh -t`, with no shell to continue it after a stop.
    bool job_control = true;
    // Starts the program with hang-ups ignored, as nohup does, so a closed
    // terminal is seen as failing input and output rather than as a signal.
    bool ignore_hang_up = false;
    // What the terminal already shows when the program starts, such as a prompt.
    std::string shown_before;
    std::string program = DECRYPT_PROGRAM;
};

// The options with DECRYPT_SPEED set to `speed` (empty: unset, the standard
// pace). At the standard pace a rain at lock chance 100000 outlasts any test;
// as fast as possible it ends within a second.
inline ChildOptions with_speed(ChildOptions options, const std::string& speed) {
    options.environment.emplace_back("DECRYPT_SPEED", speed);
    return options;
}

// A screen cell as the headless terminal shows it. Colours are palette
// indices, or empty for the terminal's default colour.
struct ScreenCell {
    char32_t glyph = U' ';
    std::optional<int> foreground;
    std::optional<int> background;
};

// The program running on a pseudo-terminal whose output feeds a headless
// terminal emulator of the same size (80x25 unless the options say otherwise).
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
    bool exited() const { return exit_status_.has_value(); }
    bool stopped() const { return stopped_; }
    // Whether the program is stopped at this moment, as the kernel has it;
    // stopped() only remembers the last stop reported, which a continue sent
    // by someone else does not clear.
    bool stopped_now() const;
    // As waitpid reports it.
    int exit_status() const { return exit_status_.value_or(-1); }
    pid_t pid() const { return pid_; }
    // The processor time (user and system) the program has used so far, or in
    // all once it has ended.
    std::chrono::microseconds processor_time() const;

    ScreenCell cell(int column, int row) const;
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    std::string row_text(int row) const;  // UTF-8
    std::pair<int, int> cursor() const;   // column, row
    bool cursor_visible() const { return cursor_visible_; }
    bool pen_has_default_colours() const;

    // The terminal's settings now, and when the program was started.
    termios settings() const;
    const termios& initial_settings() const { return initial_settings_; }
    bool in_raw_input() const;
    // Everything written to the terminal, and to standard output when piped.
    const std::string& terminal_output() const { return terminal_output_; }
    const std::string& standard_output() const { return standard_output_; }
    const std::string& standard_error() const { return standard_error_; }

private:
    static int on_terminal_property(VTermProp property, VTermValue* value, void* user);
    void start(const ChildOptions& options);
    void pump(std::chrono::milliseconds timeout);
    // Reads until nothing more has arrived, for a program that has stopped
    // writing.
    void read_output_in_transit();
    bool drain(int& fd, std::string& into, bool to_screen);
    void reap();
    void finish_keeper();

    int master_ = -1;
    bool master_closed_ = false;  // the program's side is closed and all read
    int output_pipe_ = -1;
    int error_pipe_ = -1;
    int columns_ = 80;
    int rows_ = 25;
    std::optional<std::chrono::microseconds> final_processor_time_;
    pid_t pid_ = -1;     // the program
    pid_t keeper_ = -1;  // the session's first process, which waits for the program
    int reports_ = -1;   // what the keeper reports of the program
    std::optional<int> exit_status_;
    bool stopped_ = false;
    termios initial_settings_{};
    VTerm* terminal_ = nullptr;
    VTermScreen* screen_ = nullptr;
    bool cursor_visible_ = true;
    std::string terminal_output_;
    std::string standard_output_;
    std::string standard_error_;
};

// Whether two terminal settings are the same in every field a program can change.
bool same_settings(const termios& a, const termios& b);

}  // namespace e2e
