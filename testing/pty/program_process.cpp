#include "testing/pty/program_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <stdexcept>

#include "testing/pty/process_readings.h"
#include "testing/support/pinned_clock.h"

namespace pty_harness {
namespace {

// Where the build found libfaketime for this machine's architecture; empty when
// it is not installed.
constexpr const char* faketime_library = DECRYPT_FAKETIME_LIBRARY;

// The child's whole environment: a fixed base, so the user's own settings never
// change what a test sees, plus the sanitizer options the tests run under.
std::vector<std::string> child_environment(const ChildOptions& options) {
    // Whole runs go as fast as the terminal takes them unless a test is about
    // the pace itself.
    std::map<std::string, std::string> variables{{"TERM", "xterm-256color"},
                                                 {"LANG", "C.UTF-8"},
                                                 {"TZ", "UTC"},
                                                 {"PATH", "/usr/bin:/bin"},
                                                 {"DECRYPT_SPEED", "max"}};
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* value = std::getenv(name)) variables[name] = value;
    const auto add_sanitizer_option = [&variables](const std::string& option) {
        std::string& asan = variables["ASAN_OPTIONS"];
        asan += (asan.empty() ? "" : ":") + option;
    };
    for (const std::string& option : options.sanitizer_options)
        add_sanitizer_option(option);
    if (options.pin_clock) {
        if (*faketime_library == '\0')
            throw std::runtime_error("pinning the clock needs libfaketime (the faketime package)");
        variables["LD_PRELOAD"] = faketime_library;
        // Frozen rather than started there, so a slow start on a busy machine
        // cannot carry the seed into the next second.
        variables["FAKETIME_FMT"] = "%s";
        variables["FAKETIME"] = std::to_string(test_support::pinned_second);
        // Timeouts and pauses measure real time.
        variables["FAKETIME_DONT_FAKE_MONOTONIC"] = "1";
        // A preloaded library comes before the sanitizer runtime; that is all this allows.
        add_sanitizer_option("verify_asan_link_order=0");
    }
    for (const auto& [name, value] : options.environment) {
        if (value.empty())
            variables.erase(name);
        else
            variables[name] = value;
    }
    std::vector<std::string> environment;
    for (const auto& [name, value] : variables)
        environment.push_back(name + "=" + value);
    return environment;
}

std::vector<char*> pointers_to(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& text : strings)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Every signal acted on as by default and none blocked, whatever the test
// runner started with: a background job of a script, as a CI runner may be,
// ignores interrupts and quits, and the program would keep ignoring them.
// Only async-signal-safe calls: this runs between fork and exec.
void start_with_default_signals() {
    struct sigaction by_default {};
    by_default.sa_handler = SIG_DFL;
    for (int signal_number = 1; signal_number < NSIG; ++signal_number)
        sigaction(signal_number, &by_default, nullptr);  // fails harmlessly for SIGKILL, SIGSTOP
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

// What the child side needs, gathered before the fork: after it, in a copy of
// a process that may run other threads, only async-signal-safe calls are made.
struct Launch {
    const char* directory;
    const char* program;
    char* const* argv;
    char* const* envp;
    int slave;
    int output_write_end;
    int error_write_end;
    const char* output_file;
    bool controlling_terminal;
    bool job_control;
    bool ignore_hang_up;
};

// What the keeper tells the harness: the program's process id once it runs as
// the terminal's foreground job, then each stop and the end, as wait4 reports
// them. Smaller than PIPE_BUF, so each arrives whole.
struct Report {
    enum class Kind { started, stopped, ended } kind;
    pid_t pid;
    int status;
    rusage usage;
};

[[noreturn]] void exec_program(const Launch& launch) {
    if (launch.job_control) {
        // A job of its own in the foreground (SIGTTOU is still ignored here).
        setpgid(0, 0);
        tcsetpgrp(launch.slave, getpid());
    } else {
        setsid();
        if (launch.controlling_terminal) ioctl(launch.slave, TIOCSCTTY, 0);
    }
    start_with_default_signals();
    if (launch.ignore_hang_up) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGHUP, &ignore, nullptr);
    }
    const int null_device = open("/dev/null", O_RDWR);
    const int standard_input = launch.controlling_terminal ? launch.slave : null_device;
    dup2(standard_input, STDIN_FILENO);
    dup2(standard_input, STDOUT_FILENO);
    dup2(standard_input, STDERR_FILENO);
    if (launch.output_write_end >= 0) dup2(launch.output_write_end, STDOUT_FILENO);
    if (launch.error_write_end >= 0) dup2(launch.error_write_end, STDERR_FILENO);
    if (launch.output_file != nullptr) {
        const int file = open(launch.output_file, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(file, STDOUT_FILENO);
        if (file > STDERR_FILENO) close(file);
    }
    // Nothing else: a terminal opened for another session on another thread
    // would otherwise stay open in this program and never report its end.
    close_range(STDERR_FILENO + 1, ~0U, 0);
    const rlimit no_core_files{0, 0};
    setrlimit(RLIMIT_CORE, &no_core_files);
    if (chdir(launch.directory) == 0) execve(launch.program, launch.argv, launch.envp);
    _exit(127);
}

// The keeper's job, for its hang-up handler.
volatile sig_atomic_t job_group = 0;

// As a shell does with its jobs when its terminal goes away.
void pass_hang_up_on(int) {
    if (job_group == 0) return;
    kill(-job_group, SIGHUP);
    kill(-job_group, SIGCONT);
}

void send_report(int reports, Report::Kind kind, pid_t pid, int status, const rusage& usage) {
    const Report report{kind, pid, status, usage};
    while (write(reports, &report, sizeof report) < 0 && errno == EINTR) {
    }
}

// The keeper, standing in for the shell: with job control it owns the
// terminal and runs the program as a job in the foreground, so a stop from
// the keyboard stops it as under any interactive shell; without, the program
// starts a session of its own and is its first process, as under `tmux
// new-session` or `ssh -t`, where nobody could continue it. Either way the
// keeper reports to the harness, which cannot wait for a grandchild itself.
[[noreturn]] void run_keeper(const Launch& launch, int reports) {
    setsid();
    start_with_default_signals();
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    for (const int ignored : {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE})
        sigaction(ignored, &action, nullptr);
    if (launch.job_control) {
        ioctl(launch.slave, TIOCSCTTY, 0);
        action.sa_handler = pass_hang_up_on;
        sigaction(SIGHUP, &action, nullptr);
    }
    const pid_t program = fork();
    if (program == 0) exec_program(launch);
    if (program < 0) _exit(127);
    if (launch.job_control) {
        // Both sides set the job up, so neither can find it half done.
        setpgid(program, program);
        tcsetpgrp(launch.slave, program);
        job_group = program;
    }
    if (reports != STDERR_FILENO + 1) {
        dup2(reports, STDERR_FILENO + 1);
        reports = STDERR_FILENO + 1;
    }
    close_range(0, STDERR_FILENO, 0);
    close_range(reports + 1, ~0U, 0);
    send_report(reports, Report::Kind::started, program, 0, rusage{});
    for (;;) {
        int status = 0;
        rusage usage{};
        if (wait4(program, &status, WUNTRACED, &usage) < 0) {
            if (errno == EINTR) continue;
            _exit(1);
        }
        const bool stopped = WIFSTOPPED(status);
        send_report(reports, stopped ? Report::Kind::stopped : Report::Kind::ended, program, status,
                    usage);
        if (!stopped) _exit(0);
    }
}

}  // namespace

ProgramProcess::ProgramProcess(const ChildOptions& options, const ProgramStreams& streams) {
    std::vector<std::string> argument_strings{options.program};
    argument_strings.insert(argument_strings.end(), options.arguments.begin(),
                            options.arguments.end());
    std::vector<std::string> environment_strings = child_environment(options);
    const std::vector<char*> argv = pointers_to(argument_strings);
    const std::vector<char*> envp = pointers_to(environment_strings);
    const std::string directory = options.working_directory.string();
    const std::string output_file = options.standard_output_file.string();
    const bool to_file = options.standard_output == StandardOutput::file;

    int reports[2] = {-1, -1};
    if (pipe2(reports, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    const Launch launch{directory.c_str(),
                        options.program.c_str(),
                        argv.data(),
                        envp.data(),
                        streams.terminal,
                        streams.output_write_end,
                        streams.error_write_end,
                        to_file ? output_file.c_str() : nullptr,
                        options.controlling_terminal,
                        options.controlling_terminal && options.job_control,
                        options.ignore_hang_up};
    keeper_ = fork();
    if (keeper_ < 0) throw std::runtime_error("fork failed");
    if (keeper_ == 0) run_keeper(launch, reports[1]);
    close(reports[1]);
    reports_ = reports[0];
    Report started{};
    ssize_t count = -1;
    do
        count = read(reports_, &started, sizeof started);
    while (count < 0 && errno == EINTR);
    if (count != sizeof started || started.kind != Report::Kind::started) {
        finish_keeper();
        throw std::runtime_error("the program could not be started");
    }
    pid_ = started.pid;
}

ProgramProcess::~ProgramProcess() {
    if (pid_ > 0 && !exit_status_) kill(pid_, SIGKILL);
    finish_keeper();
}

// Reports arrive whole, so a read that finds one pending takes all of it.
void ProgramProcess::read_reports() {
    if (exit_status_ || reports_ < 0) return;
    pollfd pending{reports_, POLLIN, 0};
    while (poll(&pending, 1, 0) > 0) {
        Report report{};
        const ssize_t count = read(reports_, &report, sizeof report);
        if (count == 0) finish_keeper();  // gone without a word: nothing more will come
        if (count != sizeof report) return;
        if (report.kind == Report::Kind::stopped) {
            stopped_ = true;
        } else if (report.kind == Report::Kind::ended) {
            exit_status_ = report.status;
            final_processor_time_ = processor_time_of(report.usage);
            finish_keeper();
            return;
        }
    }
}

// The keeper ends as soon as the program has.
void ProgramProcess::finish_keeper() {
    if (keeper_ > 0) waitpid(keeper_, nullptr, 0);
    keeper_ = -1;
    if (reports_ >= 0) close(reports_);
    reports_ = -1;
}

void ProgramProcess::send_signal(int signal_number) const {
    kill(pid_, signal_number);
}

void ProgramProcess::resume() {
    stopped_ = false;
    kill(pid_, SIGCONT);
}

std::chrono::microseconds ProgramProcess::processor_time() const {
    return final_processor_time_ ? *final_processor_time_ : processor_time_of(pid_);
}

}  // namespace pty_harness
