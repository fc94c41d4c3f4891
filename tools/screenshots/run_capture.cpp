#include "tools/screenshots/run_capture.h"

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string_view>

#include "testing/pty_harness.h"

namespace screenshots {
namespace {

using namespace std::chrono_literals;

constexpr int screen_columns = 80;
constexpr int screen_rows = 25;
// Generous: a sanitizer build on a busy machine rains slowly, and a normal
// run takes a few seconds.
constexpr std::chrono::milliseconds rain_deadline = 120s;
constexpr int target_panel_milliseconds = 2500;
constexpr int rain_frame_milliseconds = 700;
constexpr int done_panel_milliseconds = 4000;

ScreenPicture capture(const e2e::PtySession& session) {
    ScreenPicture picture(screen_columns, screen_rows);
    for (int row = 1; row <= screen_rows; ++row) {
        for (int column = 1; column <= screen_columns; ++column) {
            const e2e::ScreenCell cell = session.cell(column, row);
            picture.at(column, row) = PictureCell{cell.glyph, cell.foreground, cell.background};
        }
    }
    return picture;
}

int digits_in_rows(const e2e::PtySession& session, int first_row, int last_row) {
    int digits = 0;
    for (int row = first_row; row <= last_row; ++row) {
        for (int column = 1; column <= screen_columns; ++column) {
            const char32_t glyph = session.cell(column, row).glyph;
            if (glyph == U'0' || glyph == U'1') ++digits;
        }
    }
    return digits;
}

int locked_digits(const e2e::PtySession& session) {
    return digits_in_rows(session, 2, 2);
}

bool row_holds(const e2e::PtySession& session, int row, std::string_view text) {
    return session.row_text(row).find(text) != std::string::npos;
}

// The panels are complete once the program waits for a key.
bool target_panel_waiting(const e2e::PtySession& session) {
    return session.in_raw_input() && row_holds(session, 15, "\u2514\u2500\u2500");
}

bool done_panel_waiting(const e2e::PtySession& session) {
    return session.in_raw_input() && row_holds(session, 10, "DECRYPT DONE") &&
           row_holds(session, 18, "\u2514\u2500\u2500");
}

void wait_for(e2e::PtySession& session, const std::function<bool()>& condition,
              std::chrono::milliseconds deadline, std::string_view moment) {
    if (!session.wait_until(condition, deadline))
        throw std::runtime_error("decrypt did not reach " + std::string(moment) + " in time");
}

void wait_until_stopped(pid_t pid) {
    siginfo_t info{};
    int result = 0;
    do {
        // WNOWAIT: the harness still collects the exit status later.
        result = waitid(P_PID, static_cast<id_t>(pid), &info, WSTOPPED | WEXITED | WNOWAIT);
    } while (result != 0 && errno == EINTR);
    if (result != 0 || info.si_code != CLD_STOPPED)
        throw std::runtime_error("decrypt ended during the rain");
}

// Freezes the program, takes in everything it wrote before it stopped, and
// lets it go on: the picture is one real moment of the run. Where exactly the
// rain is when the stop lands depends on timing, so such a picture differs a
// little from run to run.
ScreenPicture capture_stopped(e2e::PtySession& session) {
    session.send_signal(SIGSTOP);
    wait_until_stopped(session.pid());
    std::size_t seen = std::string::npos;
    wait_for(
        session,
        [&] {
            const std::size_t now = session.terminal_output().size();
            const bool settled = now == seen;
            seen = now;
            return settled;
        },
        e2e::default_deadline, "the end of its output");
    ScreenPicture picture = capture(session);
    session.send_signal(SIGCONT);
    return picture;
}

std::vector<int> rain_stops(const RunScript& script) {
    std::vector<int> stops = script.animation_locks;
    stops.push_back(script.rain_picture_locks);
    std::sort(stops.begin(), stops.end());
    stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
    return stops;
}

bool in(const std::vector<int>& values, int value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

void capture_rain(e2e::PtySession& session, const RunScript& script, RunPictures& pictures) {
    wait_for(
        session, [&] { return digits_in_rows(session, 4, 24) >= script.warm_up_frame_digits; },
        rain_deadline, "the rain");
    pictures.animation.push_back({capture_stopped(session), rain_frame_milliseconds});
    for (const int locks : rain_stops(script)) {
        wait_for(
            session, [&] { return locked_digits(session) >= locks; }, rain_deadline,
            std::to_string(locks) + " locked columns");
        const ScreenPicture picture = capture_stopped(session);
        if (locks == script.rain_picture_locks) pictures.rain = picture;
        if (in(script.animation_locks, locks))
            pictures.animation.push_back({picture, rain_frame_milliseconds});
    }
}

void close_run(e2e::PtySession& session) {
    session.send(" ");
    if (!session.wait_for_exit()) throw std::runtime_error("decrypt did not end after its key");
    if (!WIFEXITED(session.exit_status()) || WEXITSTATUS(session.exit_status()) != 0)
        throw std::runtime_error("decrypt ended with status " +
                                 std::to_string(session.exit_status()));
}

}  // namespace

RunPictures capture_run(const RunScript& script) {
    e2e::ChildOptions options;
    options.arguments = script.arguments;
    options.working_directory = script.sample_directory;
    options.pin_clock = true;  // frozen at the start of 2020: the pictures' seed
    e2e::PtySession session(options);

    RunPictures pictures;
    wait_for(
        session, [&] { return target_panel_waiting(session); }, e2e::default_deadline,
        "the target panel");
    pictures.target_panel = capture(session);
    pictures.animation.push_back({pictures.target_panel, target_panel_milliseconds});

    session.send(" ");
    capture_rain(session, script, pictures);

    wait_for(
        session, [&] { return done_panel_waiting(session); }, rain_deadline,
        "the DECRYPT DONE panel");
    pictures.done = capture(session);
    pictures.animation.push_back({pictures.done, done_panel_milliseconds});
    close_run(session);
    return pictures;
}

}  // namespace screenshots
