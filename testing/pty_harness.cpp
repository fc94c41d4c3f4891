#include "testing/pty_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "runtime/utf8.h"

namespace e2e {
namespace {

constexpr auto pump_interval = 20ms;
constexpr const char* faketime_library = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";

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
        variables["LD_PRELOAD"] = faketime_library;
        // Frozen rather than started there, so a slow start on a busy machine
        // cannot carry the seed into the next second.
        variables["FAKETIME"] = "2020-01-01 00:00:00";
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

void set_non_blocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

std::optional<int> palette_index(const VTermColor& colour, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour))
        return std::nullopt;
    if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
    return -1;  // a direct colour, which the program never sends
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

// The first process of a new session, standing in for the shell: with job
// control it owns the terminal and runs the program as a job in the
// foreground, so a stop from the keyboard stops it as under any interactive
// shell; without, the program starts a session of its own and is its first
// process, as under `tmux new-session` or `ssh -t`, where nobody could
// continue it. Either way the keeper reports to the harness, which cannot wait
// for a grandchild itself.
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

// The fields /proc records for a running (or not yet reaped) process after
// its command's closing parenthesis, from field 3 (the state) on; empty once
// it is gone, which may happen while it is being read.
std::string stat_fields_of(pid_t pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return {};
    char bytes[1024];
    const ssize_t count = read(file, bytes, sizeof bytes);
    close(file);
    if (count <= 0) return {};
    const std::string text(bytes, static_cast<std::size_t>(count));
    const std::size_t after_name = text.rfind(')');
    return after_name == std::string::npos ? std::string() : text.substr(after_name + 1);
}

// The processor time a running (or not yet reaped) process has used, from the
// clock ticks /proc records: user time and system time are fields 14 and 15.
std::chrono::microseconds processor_time_of(pid_t pid) {
    std::istringstream fields(stat_fields_of(pid));
    std::string field;
    long long ticks = 0;
    for (int number = 3; number <= 15 && fields >> field; ++number)
        if (number >= 14) ticks += std::stoll(field);
    return std::chrono::microseconds{ticks * 1'000'000 / sysconf(_SC_CLK_TCK)};
}

std::chrono::microseconds processor_time_of(const rusage& usage) {
    const auto microseconds = [](const timeval& time) {
        return std::chrono::seconds{time.tv_sec} + std::chrono::microseconds{time.tv_usec};
    };
    return microseconds(usage.ru_utime) + microseconds(usage.ru_stime);
}

}  // namespace

PtySession::PtySession(ChildOptions options) : columns_(options.columns), rows_(options.rows) {
    terminal_ = vterm_new(rows_, columns_);
    vterm_set_utf8(terminal_, 1);
    screen_ = vterm_obtain_screen(terminal_);
    static const VTermScreenCallbacks callbacks = [] {
        VTermScreenCallbacks screen_callbacks{};
        screen_callbacks.settermprop = &PtySession::on_terminal_property;
        return screen_callbacks;
    }();
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    vterm_screen_reset(screen_, 1);
    if (!options.shown_before.empty())
        vterm_input_write(terminal_, options.shown_before.data(), options.shown_before.size());
    start(options);
}

PtySession::~PtySession() {
    if (pid_ > 0 && !exit_status_) kill(pid_, SIGKILL);
    finish_keeper();
    if (master_ >= 0) close(master_);
    if (output_pipe_ >= 0) close(output_pipe_);
    if (error_pipe_ >= 0) close(error_pipe_);
    vterm_free(terminal_);
}

void PtySession::start(const ChildOptions& options) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns_);
    size.ws_row = static_cast<unsigned short>(rows_);
    int slave = -1;
    if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0)
        throw std::runtime_error("openpty failed");
    tcgetattr(master_, &initial_settings_);

    int output_pipe[2] = {-1, -1};
    if (options.standard_output == StandardOutput::pipe && pipe2(output_pipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    int error_pipe[2] = {-1, -1};
    if (options.capture_standard_error && pipe2(error_pipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");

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
                        slave,
                        output_pipe[1],
                        error_pipe[1],
                        to_file ? output_file.c_str() : nullptr,
                        options.controlling_terminal,
                        options.controlling_terminal && options.job_control,
                        options.ignore_hang_up};
    keeper_ = fork();
    if (keeper_ < 0) throw std::runtime_error("fork failed");
    if (keeper_ == 0) {
        close(master_);
        run_keeper(launch, reports[1]);
    }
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
    set_non_blocking(reports_);
    close(slave);
    if (output_pipe[1] >= 0) close(output_pipe[1]);
    if (error_pipe[1] >= 0) close(error_pipe[1]);
    output_pipe_ = output_pipe[0];
    error_pipe_ = error_pipe[0];
    set_non_blocking(master_);
    if (output_pipe_ >= 0) set_non_blocking(output_pipe_);
    if (error_pipe_ >= 0) set_non_blocking(error_pipe_);
}

int PtySession::on_terminal_property(VTermProp property, VTermValue* value, void* user) {
    if (property == VTERM_PROP_CURSORVISIBLE)
        static_cast<PtySession*>(user)->cursor_visible_ = value->boolean != 0;
    return 1;
}

void PtySession::send(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = write(master_, bytes.data(), bytes.size());
        if (count > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(count));
        } else if (count < 0 && (errno == EAGAIN || errno == EINTR)) {
            pump(pump_interval);
        } else {
            return;
        }
    }
}

void PtySession::send_signal(int signal_number) const {
    kill(pid_, signal_number);
}

void PtySession::resize(int columns, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    vterm_set_size(terminal_, rows, columns);
    ioctl(master_, TIOCSWINSZ, &size);
}

void PtySession::show(std::string_view bytes) {
    vterm_input_write(terminal_, bytes.data(), bytes.size());
}

void PtySession::resume() {
    stopped_ = false;
    kill(pid_, SIGCONT);
}

void PtySession::hang_up() {
    close(master_);
    master_ = -1;
}

// One read per call, so a waiting caller tests its condition regularly even
// while the program writes without a break. False once the other end is gone.
bool PtySession::drain(int& fd, std::string& into, bool to_screen) {
    if (fd < 0) return false;
    char bytes[4096];
    const ssize_t count = read(fd, bytes, sizeof bytes);
    if (count > 0) {
        into.append(bytes, static_cast<std::size_t>(count));
        if (to_screen) vterm_input_write(terminal_, bytes, static_cast<std::size_t>(count));
        return true;
    }
    // End of file, or EIO once the child's side is closed.
    return count < 0 && (errno == EAGAIN || errno == EINTR);
}

void PtySession::pump(std::chrono::milliseconds timeout) {
    std::vector<pollfd> watched;
    if (master_ >= 0 && !master_closed_) watched.push_back({master_, POLLIN, 0});
    if (output_pipe_ >= 0) watched.push_back({output_pipe_, POLLIN, 0});
    if (error_pipe_ >= 0) watched.push_back({error_pipe_, POLLIN, 0});
    if (reports_ >= 0) watched.push_back({reports_, POLLIN, 0});
    if (watched.empty())
        std::this_thread::sleep_for(timeout);
    else
        poll(watched.data(), watched.size(), static_cast<int>(timeout.count()));
    if (master_ >= 0 && !master_closed_) master_closed_ = !drain(master_, terminal_output_, true);
    if (output_pipe_ >= 0 && !drain(output_pipe_, standard_output_, false)) {
        close(output_pipe_);
        output_pipe_ = -1;
    }
    if (error_pipe_ >= 0 && !drain(error_pipe_, standard_error_, false)) {
        close(error_pipe_);
        error_pipe_ = -1;
    }
    reap();
}

void PtySession::reap() {
    if (exit_status_ || reports_ < 0) return;
    Report report{};
    for (;;) {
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
void PtySession::finish_keeper() {
    if (keeper_ > 0) waitpid(keeper_, nullptr, 0);
    keeper_ = -1;
    if (reports_ >= 0) close(reports_);
    reports_ = -1;
}

bool PtySession::stopped_now() const {
    if (exit_status_ || pid_ <= 0) return false;
    std::istringstream fields(stat_fields_of(pid_));
    char state = '?';
    fields >> state;
    return state == 'T';
}

std::chrono::microseconds PtySession::processor_time() const {
    return final_processor_time_ ? *final_processor_time_ : processor_time_of(pid_);
}

bool PtySession::wait_until(const std::function<bool()>& condition,
                            std::chrono::milliseconds deadline) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        pump(pump_interval);
    }
}

bool PtySession::wait_for_exit(std::chrono::milliseconds deadline) {
    // Everything the program wrote has been read once its side of the terminal
    // and the pipe are closed.
    return wait_until(
        [this] {
            return exited() && (master_ < 0 || master_closed_) && output_pipe_ < 0 &&
                   error_pipe_ < 0;
        },
        deadline);
}

void PtySession::read_output_in_transit() {
    // The kernel hands the slave's bytes to the master side a moment later, so
    // the output counts as complete only after a short quiet spell.
    constexpr std::chrono::milliseconds quiet_spell(25);
    for (std::size_t seen = std::string::npos; seen != terminal_output_.size();) {
        seen = terminal_output_.size();
        pump(quiet_spell);
    }
}

bool PtySession::wait_for_stop(std::chrono::milliseconds deadline) {
    if (!wait_until([this] { return stopped_; }, deadline)) return false;
    // What the program wrote for the shell just before it stopped may still be
    // in transit, and a stopped program writes nothing more: read it now.
    read_output_in_transit();
    return true;
}

bool PtySession::wait_for_raw_input(std::chrono::milliseconds deadline) {
    if (!wait_until([this] { return in_raw_input(); }, deadline)) return false;
    // The program sends all it has drawn before its keyboard turns raw, and then
    // writes nothing while it waits: what is still in transit is read now, so
    // the screen is complete when the caller looks.
    read_output_in_transit();
    return true;
}

bool PtySession::wait_for_program_input(std::chrono::milliseconds deadline) {
    return wait_until(
        [this] {
            const termios now = settings();
            return (now.c_lflag & ISIG) != 0 && (now.c_lflag & (ICANON | ECHO)) == 0;
        },
        deadline);
}

ScreenCell PtySession::cell(int column, int row) const {
    VTermScreenCell shown{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &shown);
    ScreenCell cell;
    cell.glyph = shown.chars[0] == 0 ? U' ' : static_cast<char32_t>(shown.chars[0]);
    cell.foreground = palette_index(shown.fg, true);
    cell.background = palette_index(shown.bg, false);
    return cell;
}

std::string PtySession::row_text(int row) const {
    std::string text;
    for (int column = 1; column <= columns_; ++column)
        runtime::append_utf8(text, cell(column, row).glyph);
    return text;
}

std::pair<int, int> PtySession::cursor() const {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(terminal_), &position);
    return {position.col + 1, position.row + 1};
}

bool PtySession::pen_has_default_colours() const {
    VTermState* state = vterm_obtain_state(terminal_);
    VTermValue foreground{};
    VTermValue background{};
    vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &foreground);
    vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &background);
    return VTERM_COLOR_IS_DEFAULT_FG(&foreground.color) &&
           VTERM_COLOR_IS_DEFAULT_BG(&background.color);
}

termios PtySession::settings() const {
    termios now{};
    if (master_ >= 0) tcgetattr(master_, &now);
    return now;
}

bool PtySession::in_raw_input() const {
    const termios now = settings();
    return (now.c_lflag & (ISIG | ICANON | ECHO)) == 0 && master_ >= 0;
}

bool same_settings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
           cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

}  // namespace e2e
