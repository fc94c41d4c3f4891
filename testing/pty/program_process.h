// Starting the program under test the way a shell would, and hearing of its
// stops and its end.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace pty_harness {

enum class StandardOutput { terminal, pipe, file };

// The name a parameterised test takes it by.
inline const char* standard_output_name(StandardOutput output) {
    switch (output) {
        case StandardOutput::terminal: return "Terminal";
        case StandardOutput::pipe: return "Pipe";
        case StandardOutput::file: return "File";
    }
    return "";
}

inline void PrintTo(StandardOutput output, std::ostream* out) {
    *out << standard_output_name(output);
}

struct ChildOptions {
    std::vector<std::string> arguments;  // after the program's name
    std::filesystem::path working_directory;
    // Added to (or replacing) TERM=xterm-256color, LANG=C.UTF-8, TZ=UTC and
    // DECRYPT_SPEED=max; an empty value removes the variable.
    std::vector<std::pair<std::string, std::string>> environment;
    // Added to the address sanitizer's options from the test's own environment;
    // a program built without it ignores them.
    std::vector<std::string> sanitizer_options;
    // Stops the wall clock at the pinned second; the monotonic clock runs.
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

// Where the program's standard streams go. The caller keeps its own copies of
// these descriptors and closes them once the program has started.
struct ProgramStreams {
    int terminal = -1;          // the pseudo-terminal's slave side
    int output_write_end = -1;  // a pipe for standard output, or -1
    int error_write_end = -1;   // a pipe for standard error, or -1
};

// The program started as the options say, under a keeper: the first process
// of a new session, standing in for the shell. Only a parent can wait for a
// process, so the keeper waits for the program and reports its start, each
// stop and its end through a pipe.
class ProgramProcess {
public:
    // Returns once the program runs (with job control, as the terminal's
    // foreground job); throws when it cannot be started.
    ProgramProcess(const ChildOptions& options, const ProgramStreams& streams);
    // Kills the program if it has not ended, and waits for the keeper.
    ~ProgramProcess();
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    pid_t pid() const { return pid_; }
    // Readable when the keeper has news; -1 once it has ended.
    int reports() const { return reports_; }
    // Takes in what the keeper has reported so far, without waiting.
    void read_reports();

    bool exited() const { return exit_status_.has_value(); }
    // As waitpid reports it.
    int exit_status() const { return exit_status_.value_or(-1); }
    // The last stop reported, until resume().
    bool stopped() const { return stopped_; }
    void send_signal(int signal_number) const;
    // Continues a stopped program, as fg does.
    void resume();
    // The processor time (user and system) the program has used so far, or in
    // all once it has ended.
    std::chrono::microseconds processor_time() const;

private:
    void finish_keeper();

    pid_t pid_ = -1;
    pid_t keeper_ = -1;
    int reports_ = -1;
    std::optional<int> exit_status_;
    bool stopped_ = false;
    std::optional<std::chrono::microseconds> final_processor_time_;
};

}  // namespace pty_harness
