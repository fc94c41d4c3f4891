#include "testing/pty/pty_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

#include "testing/pty/process_readings.h"

namespace pty_harness {
namespace {

constexpr auto pump_interval = 20ms;

void set_non_blocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

}  // namespace

PtySession::PtySession(ChildOptions options) : screen_(options.columns, options.rows) {
    if (!options.shown_before.empty()) screen_.write(options.shown_before);
    start(options);
}

PtySession::~PtySession() {
    program_.reset();
    if (master_ >= 0) close(master_);
    if (output_pipe_ >= 0) close(output_pipe_);
    if (error_pipe_ >= 0) close(error_pipe_);
}

void PtySession::start(const ChildOptions& options) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(options.columns);
    size.ws_row = static_cast<unsigned short>(options.rows);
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

    program_.emplace(options, ProgramStreams{slave, output_pipe[1], error_pipe[1]});
    close(slave);
    if (output_pipe[1] >= 0) close(output_pipe[1]);
    if (error_pipe[1] >= 0) close(error_pipe[1]);
    output_pipe_ = output_pipe[0];
    error_pipe_ = error_pipe[0];
    set_non_blocking(master_);
    if (output_pipe_ >= 0) set_non_blocking(output_pipe_);
    if (error_pipe_ >= 0) set_non_blocking(error_pipe_);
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
    program_->send_signal(signal_number);
}

void PtySession::resize(int columns, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    screen_.resize(columns, rows);
    ioctl(master_, TIOCSWINSZ, &size);
}

void PtySession::show(std::string_view bytes) {
    screen_.write(bytes);
}

void PtySession::resume() {
    program_->resume();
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
        if (to_screen) screen_.write({bytes, static_cast<std::size_t>(count)});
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
    if (program_->reports() >= 0) watched.push_back({program_->reports(), POLLIN, 0});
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
    program_->read_reports();
}

bool PtySession::stopped_now() const {
    return !exited() && pid() > 0 && pty_harness::stopped_now(pid());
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
    if (!wait_until([this] { return stopped(); }, deadline)) return false;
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

}  // namespace pty_harness
