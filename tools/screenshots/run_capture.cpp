#include "tools/screenshots/run_capture.h"

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "app/outcome_panel.h"
#include "app/target_panel.h"
#include "testing/pty/pty_harness.h"

namespace screenshots {
namespace {

using namespace std::chrono_literals;

constexpr int screen_columns = 80;
// From the DONE panel's title to its bottom border.
constexpr int done_title_to_bottom_rows =
    app::DonePanelBox::bottom_row - app::DonePanelBox::title_row;
// Generous: a sanitizer build on a busy machine rains slowly, and a normal
// run takes a few seconds.
constexpr std::chrono::milliseconds rain_deadline = 120s;
// How long a viewer looks at the panels; the rain's frames last as long as
// the run took between them.
constexpr int target_panel_milliseconds = 2500;
constexpr int done_panel_milliseconds = 4000;

// The run's own time: the wall clock less the spells it spent stopped for a
// picture.
class RunClock {
public:
    void start() { started_ = std::chrono::steady_clock::now(); }
    void add_stopped(std::chrono::steady_clock::duration stopped) { stopped_ += stopped; }
    int milliseconds() const {
        const auto run_time = std::chrono::steady_clock::now() - started_ - stopped_;
        return static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(run_time).count());
    }

private:
    std::chrono::steady_clock::time_point started_;
    std::chrono::steady_clock::duration stopped_{};
};

// The terminal's whole window.
ScreenPicture capture(const pty_harness::PtySession& session) {
    ScreenPicture picture(session.columns(), session.rows());
    for (int row = 1; row <= session.rows(); ++row) {
        for (int column = 1; column <= session.columns(); ++column) {
            picture.at(column, row) = session.cell(column, row);
        }
    }
    return picture;
}

int digits_in_rows(const pty_harness::PtySession& session, int first_row, int last_row) {
    int digits = 0;
    for (int row = first_row; row <= last_row; ++row) {
        for (int column = 1; column <= screen_columns; ++column) {
            const char32_t glyph = session.cell(column, row).glyph;
            if (glyph == U'0' || glyph == U'1') ++digits;
        }
    }
    return digits;
}

int locked_digits(const pty_harness::PtySession& session) {
    return digits_in_rows(session, 2, 2);
}

bool row_holds(const pty_harness::PtySession& session, int row, std::string_view text) {
    return session.row_text(row).find(text) != std::string::npos;
}

// The panels are complete once the program waits for a key.
bool target_panel_waiting(const pty_harness::PtySession& session) {
    return session.in_raw_input() &&
           row_holds(session, app::TargetPanelBox::bottom_row, "\u2514\u2500\u2500");
}

// Wherever the screen stands on the terminal.
bool done_panel_waiting(const pty_harness::PtySession& session) {
    if (!session.in_raw_input()) return false;
    for (int row = 1; row + done_title_to_bottom_rows <= session.rows(); ++row)
        if (row_holds(session, row, "DECRYPT DONE"))
            return row_holds(session, row + done_title_to_bottom_rows, "\u2514\u2500\u2500");
    return false;
}

void wait_for(pty_harness::PtySession& session, const std::function<bool()>& condition,
              std::chrono::milliseconds deadline, std::string_view moment) {
    if (!session.wait_until(condition, deadline))
        throw std::runtime_error("decrypt did not reach " + std::string(moment) + " in time");
}

// At a key read the frame that ends with the panel may still be in transit.
void wait_for_panel(pty_harness::PtySession& session, const std::function<bool()>& condition,
                    std::chrono::milliseconds deadline, std::string_view moment) {
    wait_for(session, condition, deadline, moment);
    session.wait_for_raw_input();
}

// Freezes the program, takes in everything it wrote before it stopped, and
// lets it go on: the picture is one real moment of the run. Where exactly the
// rain is when the stop lands depends on timing, so such a picture differs a
// little from run to run.
ScreenPicture capture_stopped(pty_harness::PtySession& session, RunClock& clock) {
    const auto stopped_at = std::chrono::steady_clock::now();
    session.send_signal(SIGSTOP);
    if (!session.wait_until([&] { return session.stopped() || session.exited(); }) ||
        !session.stopped())
        throw std::runtime_error("decrypt ended during the rain");
    std::size_t seen = std::string::npos;
    wait_for(
        session,
        [&] {
            const std::size_t now = session.terminal_output().size();
            const bool settled = now == seen;
            seen = now;
            return settled;
        },
        pty_harness::default_deadline, "the end of its output");
    ScreenPicture picture = capture(session);
    clock.add_stopped(std::chrono::steady_clock::now() - stopped_at);
    session.resume();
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

// Each of the rain's frames lasts until the next one was taken, in the run's
// own time, so the animation keeps the pace the program keeps.
class RainFrames {
public:
    RainFrames(std::vector<TimedPicture>& animation, RunClock& clock)
        : animation_(animation), clock_(clock) {}
    void add(const ScreenPicture& picture) {
        end_last();
        animation_.push_back({picture, 0});
        taken_at_ = clock_.milliseconds();
    }
    void end_last() {
        if (taken_at_) animation_.back().milliseconds = clock_.milliseconds() - *taken_at_;
        taken_at_.reset();
    }

private:
    std::vector<TimedPicture>& animation_;
    RunClock& clock_;
    std::optional<int> taken_at_;
};

void capture_rain(pty_harness::PtySession& session, const RunScript& script, RunPictures& pictures,
                  RainFrames& frames, RunClock& clock) {
    wait_for(
        session, [&] { return digits_in_rows(session, 4, 24) >= script.warm_up_frame_digits; },
        rain_deadline, "the rain");
    frames.add(capture_stopped(session, clock));
    for (const int locks : rain_stops(script)) {
        wait_for(
            session, [&] { return locked_digits(session) >= locks; }, rain_deadline,
            std::to_string(locks) + " locked columns");
        const ScreenPicture picture = capture_stopped(session, clock);
        if (locks == script.rain_picture_locks) pictures.rain = picture;
        if (in(script.animation_locks, locks)) frames.add(picture);
    }
}

void close_run(pty_harness::PtySession& session) {
    session.send(" ");
    if (!session.wait_for_exit()) throw std::runtime_error("decrypt did not end after its key");
    if (!WIFEXITED(session.exit_status()) || WEXITSTATUS(session.exit_status()) != 0)
        throw std::runtime_error("decrypt ended with status " +
                                 std::to_string(session.exit_status()));
}

pty_harness::ChildOptions pinned_run(const RunScript& script) {
    pty_harness::ChildOptions options;
    options.arguments = script.arguments;
    options.working_directory = script.sample_directory;
    options.pin_clock = true;  // frozen at the start of 2020: the pictures' seed
    return options;
}

// The same run in a wide window, as fast as the harness lets it go: with no
// key during the rain its cells at the end are those of the run at the
// standard pace.
ScreenPicture capture_wide_done_panel(const RunScript& script) {
    pty_harness::ChildOptions options = pinned_run(script);
    options.columns = script.wide_columns;
    options.rows = script.wide_rows;
    pty_harness::PtySession session(options);
    wait_for(
        session, [&] { return session.in_raw_input(); }, pty_harness::default_deadline,
        "the target panel in a wide terminal");
    session.send(" ");
    wait_for_panel(
        session, [&] { return done_panel_waiting(session); }, rain_deadline,
        "the DECRYPT DONE panel in a wide terminal");
    ScreenPicture picture = capture(session);
    close_run(session);
    return picture;
}

}  // namespace

RunPictures capture_run(const RunScript& script) {
    pty_harness::ChildOptions options = pinned_run(script);
    options.environment = {{"DECRYPT_SPEED", ""}};  // the pace a user sees
    pty_harness::PtySession session(options);

    RunPictures pictures;
    wait_for_panel(
        session, [&] { return target_panel_waiting(session); }, pty_harness::default_deadline,
        "the target panel");
    pictures.target_panel = capture(session);
    pictures.animation.push_back({pictures.target_panel, target_panel_milliseconds});

    RunClock clock;
    RainFrames frames(pictures.animation, clock);
    session.send(" ");
    clock.start();
    capture_rain(session, script, pictures, frames, clock);

    wait_for_panel(
        session, [&] { return done_panel_waiting(session); }, rain_deadline,
        "the DECRYPT DONE panel");
    frames.end_last();
    pictures.done = capture(session);
    pictures.animation.push_back({pictures.done, done_panel_milliseconds});
    close_run(session);
    pictures.wide_done = capture_wide_done_panel(script);
    return pictures;
}

}  // namespace screenshots
