#include "platform/posix/posix_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/posix/locale.h"
#include "platform/posix/terminfo_capabilities.h"
#include "platform/posix/tty_signals.h"

namespace platform {
namespace {

std::int64_t monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

std::int64_t monotonic_ms() {
    return monotonic_ns() / 1'000'000;
}

timespec duration_of(std::int64_t nanoseconds) {
    return timespec{static_cast<time_t>(nanoseconds / 1'000'000'000),
                    static_cast<long>(nanoseconds % 1'000'000'000)};
}

// Keys arrive at once and unechoed; Enter stays CR and Ctrl+S/Ctrl+Q stay keys
// (a frozen screen would only confuse); the interrupt, quit and stop keys keep
// their meaning. Output processing is left as the user has it.
termios program_settings(termios settings) {
    settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    settings.c_lflag |= ISIG;
    settings.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON);
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    return settings;
}

// The program's settings with every key delivered as typed, Ctrl+C included.
termios raw_settings(termios settings) {
    settings = program_settings(settings);
    settings.c_lflag &= ~static_cast<tcflag_t>(ISIG);
    settings.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ISTRIP | PARMRK);
    return settings;
}

bool terminal_size(int fd, int& columns, int& rows) {
    winsize size{};
    if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return false;
    columns = size.ws_col;
    rows = size.ws_row;
    return true;
}

}  // namespace

PosixTerminal::PosixTerminal(Portability portability)
    : PosixTerminal(portability, locale_uses_utf8(portability == Portability::any_linux)) {}

PosixTerminal::PosixTerminal(Portability portability, bool utf8)
    : decoder_(vt::KeyDecoder::Options{.utf8 = utf8}) {
    if (!open_terminal()) {
        // Run from cron, or over ssh without a terminal, the program shows
        // nothing at all: say why where it can still be read.
        std::fputs(no_terminal_notice, stderr);
        return;
    }
    state_ = State::in_use;
    info_ = console::ScreenInfo{console::screen_width, console::screen_height,
                                console::start_up_attribute};
    program_ = program_settings(original_);
    raw_ = raw_settings(original_);
    output_.emplace(fd_);
    const bool any_linux = portability == Portability::any_linux;
    TerminalCapabilities loaded = load_terminal_capabilities(
        fd_, utf8, any_linux ? terminfo::Search::usual_places : terminfo::Search::library);
    built_in_notice_owed_ = any_linux && loaded.built_in;
    renderer_.emplace(std::move(loaded.capabilities), info_.width, info_.height, *output_);
    update_terminal_size();

    const std::string reset_for_shell =
        renderer_->reset_sequence() + renderer_->capabilities().cursor_normal;
    tty_signals::install({fd_, original_, program_, reset_for_shell});
    apply_settings(program_);
}

PosixTerminal::~PosixTerminal() {
    finish();
}

bool PosixTerminal::open_terminal() {
    fd_ = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) return false;
    if (tcgetattr(fd_, &original_) == 0) return true;
    close(fd_);
    fd_ = -1;
    return false;
}

// The console's screen is the program's 80 by 25 whatever the terminal's size,
// so the program's drawings never wrap or scroll on a small terminal and stand
// in the middle of a large one. One that does not know its size (some serial
// lines) is taken to be the screen's.
void PosixTerminal::update_terminal_size() {
    int columns = info_.width;
    int rows = info_.height;
    terminal_size(fd_, columns, rows);
    renderer_->set_terminal_size(columns, rows);
}

void PosixTerminal::finish() {
    if (state_ == State::no_terminal || state_ == State::finished) return;
    if (in_use()) {
        if (take_signals() && screen_) renderer_->present(*screen_);
        renderer_->reset_attributes();
        output_->flush();
    }
    // A continue from here on must not bring the program's settings back.
    tty_signals::set_active_settings(original_);
    while (tcsetattr(fd_, TCSANOW, &original_) != 0 && errno == EINTR) {
    }
    tty_signals::uninstall();
    close(fd_);
    fd_ = -1;
    state_ = State::finished;
    if (built_in_notice_owed_) std::fputs(built_in_notice(std::getenv("TERM")).c_str(), stderr);
}

// Takes what the handlers recorded even when nothing can be drawn, so that a
// wait never sees it again.
bool PosixTerminal::take_signals() {
    const bool resumed = tty_signals::take_resume();
    const bool resized = tty_signals::take_resize();
    if ((!resumed && !resized) || !in_use()) return false;
    update_terminal_size();
    if (resumed)
        renderer_->forget_terminal_state();
    else
        renderer_->forget_shown();
    return true;
}

void PosixTerminal::redraw_if_signalled() {
    if (take_signals() && screen_) draw(*screen_);
}

void PosixTerminal::draw(const console::Screen& screen) {
    renderer_->present(screen);
    output_->flush();
    if (output_->failed()) note_gone();
}

void PosixTerminal::note_gone() {
    if (in_use()) state_ = State::gone;
}

// A frame: a resize or a resume recorded since the last one first, so the
// frame lands on a terminal the renderer knows, and the keys typed meanwhile.
void PosixTerminal::present(const console::Screen& screen) {
    screen_ = &screen;
    if (!in_use()) return;
    take_signals();
    poll_input(0);
    decoder_.advance(monotonic_ms());
    if (in_use()) draw(screen);
}

void PosixTerminal::write_unplaced(std::string_view bytes, std::uint8_t attribute) {
    if (state_ == State::no_terminal) {
        std::fwrite(bytes.data(), 1, bytes.size(), stderr);
        return;
    }
    if (!in_use()) return;
    take_signals();
    renderer_->write_unplaced(bytes, attribute);
}

bool PosixTerminal::apply_settings(const termios& settings) {
    tty_signals::set_active_settings(settings);
    for (;;) {
        if (tcsetattr(fd_, TCSANOW, &settings) == 0) return true;
        if (errno == EINTR) continue;
        if (errno == EIO) note_gone();
        return false;
    }
}

bool PosixTerminal::enter_raw_input() {
    if (!in_use()) return false;
    if (apply_settings(raw_)) return true;
    tty_signals::set_active_settings(program_);
    return false;
}

bool PosixTerminal::leave_raw_input() {
    if (!in_use()) return false;
    return apply_settings(program_);
}

void PosixTerminal::poll_input(std::int64_t timeout_ns) {
    pollfd request{fd_, POLLIN, 0};
    const timespec timeout = duration_of(timeout_ns);
    const int ready = timeout_ns == 0 ? poll(&request, 1, 0)
                                      : tty_signals::poll_unless_signalled(
                                            &request, 1, timeout_ns < 0 ? nullptr : &timeout);
    if (ready <= 0) return;  // nothing yet, or a resize or a resume to handle first
    take_input(request.revents);
}

void PosixTerminal::take_input(short revents) {
    if ((revents & POLLIN) != 0)
        read_input();
    else if ((revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
        note_gone();
}

void PosixTerminal::read_input() {
    std::array<char, 4096> bytes;
    const ssize_t count = read(fd_, bytes.data(), bytes.size());
    if (count > 0) {
        decoder_.feed(std::string_view(bytes.data(), static_cast<std::size_t>(count)),
                      monotonic_ms());
    } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
        note_gone();
    }
}

bool PosixTerminal::read_event(console::KeyEvent& event) {
    for (;;) {
        if (!in_use()) return false;
        if (decoder_.has_events()) {
            event = decoder_.take();
            return true;
        }
        const int decision_ms = decoder_.milliseconds_until_decision(monotonic_ms());
        poll_input(decision_ms < 0 ? -1 : std::int64_t{decision_ms} * 1'000'000);
        decoder_.advance(monotonic_ms());
        redraw_if_signalled();  // a resize or a resume while waiting redraws at once
    }
}

std::optional<std::span<const console::KeyEvent>> PosixTerminal::waiting_events() {
    switch (state_) {
        case State::no_terminal:
        case State::finished:
            return std::span<const console::KeyEvent>{};
        case State::gone:
            return std::nullopt;
        case State::in_use:
            break;
    }
    return decoder_.events();
}

std::int64_t PosixTerminal::now_ns() {
    return monotonic_ns();
}

// The pace's wait, with the frame already on the screen: a key cuts it short
// so that the console sees it at once; a resize or a resume redraws.
void PosixTerminal::wait_for_input(std::int64_t nanoseconds) {
    if (!in_use()) return;
    // A plain wait: a resize or a resume that lands just before it is seen at
    // the next frame, which is soon enough, and each frame is spared the
    // signal-mask calls of a race-free wait.
    // A lone Esc held back for what may follow is decided within the wait.
    const int decision_ms = decoder_.milliseconds_until_decision(monotonic_ms());
    if (decision_ms >= 0)
        nanoseconds = std::min(nanoseconds, std::int64_t{decision_ms} * 1'000'000);
    pollfd request{fd_, POLLIN, 0};
    const timespec timeout = duration_of(nanoseconds);
    if (ppoll(&request, 1, &timeout, nullptr) > 0) take_input(request.revents);
    decoder_.advance(monotonic_ms());
    redraw_if_signalled();
}

// A resize or a resume during the pause redraws at once; the pause goes on to
// its full length. The keys typed meanwhile are taken in at its end, so that
// the console finds them waiting.
void PosixTerminal::sleep_milliseconds(int milliseconds) {
    const std::int64_t deadline =
        monotonic_ns() + static_cast<std::int64_t>(milliseconds) * 1'000'000;
    for (std::int64_t now = monotonic_ns(); now < deadline; now = monotonic_ns()) {
        const timespec remaining = duration_of(deadline - now);
        if (tty_signals::poll_unless_signalled(nullptr, 0, &remaining) < 0) redraw_if_signalled();
    }
    if (!in_use()) return;
    poll_input(0);
    decoder_.advance(monotonic_ms());
}

}  // namespace platform
