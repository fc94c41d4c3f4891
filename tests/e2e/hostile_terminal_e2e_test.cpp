// The real program on terminals that make life hard: sizes far from the one
// it is made for, a terminal that goes away, signals that land while it waits
// for a key or pauses, and being stopped and continued. In every case the run
// goes on or ends as it should and the terminal stays usable.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/outcome_panel.h"
#include "app/target_panel.h"
#include "console/screen.h"
#include "testing/pty/pty_harness.h"
#include "testing/pty/shown_screen.h"
#include "testing/support/case_name.h"
#include "testing/support/directory_bytes.h"
#include "testing/support/in_process_run.h"
#include "testing/support/keys.h"
#include "testing/support/run_arguments.h"
#include "testing/support/temp_directory.h"

namespace {

using test_support::PrintTo;
using TargetBox = app::TargetPanelBox;
using DoneBox = app::DonePanelBox;
using namespace std::chrono_literals;
using pty_harness::ChildOptions;
using pty_harness::PtySession;
using test_support::Arguments;
using test_support::completing_rain;
using test_support::endless_rain;

constexpr int rain_foreground = 10;   // colour 10, light green, is bright green on the terminal
constexpr int panel_foreground = 14;  // colour 11, light cyan, is bright cyan
constexpr char32_t panel_corner = U'\u250C';
constexpr auto whole_run_deadline = 90s;

class HostileTerminal : public testing::Test {
protected:
    HostileTerminal() { directory_.write_file("hosts.dat", test_support::directory(0, {})); }

    ChildOptions options(const Arguments& arguments) const {
        ChildOptions child;
        child.arguments = arguments;
        child.working_directory = directory_.path();
        return child;
    }
    std::string directory_path() const { return (directory_.path() / "hosts.dat").string(); }

    test_support::TempDirectory directory_;
};

bool panel_screen_shown(const PtySession& session, pty_harness::ScreenOffset offset = {}) {
    return pty_harness::screen_cell(session, TargetBox::left_column, TargetBox::top_row, offset)
                   .glyph == panel_corner &&
           pty_harness::whole_screen_in(session, panel_foreground, 0, offset) &&
           !session.cursor_visible();
}

bool halted_panel_shown(const PtySession& session, pty_harness::ScreenOffset offset = {}) {
    return session.row_text(13 + offset.rows).find("DECRYPTION HALTED") != std::string::npos;
}

void expect_clean_exit(const PtySession& session) {
    ASSERT_TRUE(WIFEXITED(session.exit_status())) << "status " << session.exit_status();
    EXPECT_EQ(WEXITSTATUS(session.exit_status()), 0);
    EXPECT_TRUE(pty_harness::same_settings(session.settings(), session.initial_settings()));
    EXPECT_TRUE(session.pen_has_default_colours());
}

// From the rain: a key halts it, the first closing read takes that key and a
// second key ends the run, which restores the screen.
void halt_and_close(PtySession& session, pty_harness::ScreenOffset offset = {}) {
    session.send("k");
    ASSERT_TRUE(session.wait_until(
        [&] { return halted_panel_shown(session, offset) && session.in_raw_input(); }));
    session.send("q");
    ASSERT_TRUE(session.wait_for_exit());
    expect_clean_exit(session);
    EXPECT_TRUE(session.cursor_visible());
}

// --- Terminal sizes: the console's screen is 80 by 25 whatever the terminal's
// size; the terminal shows exactly the cells the same run leaves in-process,
// from its top-left corner when it is smaller, in the middle of its window
// when it is larger, with nothing round them.

struct SizeCase {
    std::string name;
    int columns;
    int rows;
    pty_harness::ScreenOffset offset = {};  // where the screen stands on the terminal
    bool panel_fits = true;                 // the DONE panel lies inside the terminal
};

void PrintTo(const SizeCase& size, std::ostream* out) {
    *out << size.columns << "x" << size.rows;
}

std::string describe(const pty_harness::ScreenCell& cell) {
    const auto colour = [](const std::optional<int>& value) {
        return value ? std::to_string(*value) : std::string("default");
    };
    return "U+" + std::to_string(static_cast<std::uint32_t>(cell.glyph)) + " in " +
           colour(cell.foreground) + " on " + colour(cell.background);
}

// The first few cells where the terminal and the console differ.
std::string differences(const PtySession& session, const console::Screen& screen,
                        pty_harness::ScreenOffset offset) {
    std::string report;
    int reported = 0;
    const int rows = std::min(screen.height(), session.rows() - offset.rows);
    const int columns = std::min(screen.width(), session.columns() - offset.columns);
    for (int row = 1; row <= rows && reported < 10; ++row) {
        for (int column = 1; column <= columns && reported < 10; ++column) {
            const pty_harness::ScreenCell shown =
                pty_harness::screen_cell(session, column, row, offset);
            const pty_harness::ScreenCell expected =
                pty_harness::as_shown(screen.cell({column, row}));
            if (shown.glyph == expected.glyph && shown.foreground == expected.foreground &&
                shown.background == expected.background)
                continue;
            report += "(" + std::to_string(column) + "," + std::to_string(row) + "): terminal " +
                      describe(shown) + ", console " + describe(expected) + "\n";
            ++reported;
        }
    }
    return report;
}

class ScreenSize : public HostileTerminal, public testing::WithParamInterface<SizeCase> {
protected:
    // The completing run in-process: Enter at the target panel, then an arrow
    // at the closing read.
    console::Screen in_process_screen() const {
        return test_support::play_run({.arguments = completing_rain,
                                       .directory_path = directory_path(),
                                       .keys = {test_support::enter_key()},
                                       .keys_typed_when_read = {test_support::up_arrow()}})
            .screen;
    }
};

TEST_P(ScreenSize, CompleteRunShowsWhatTheConsoleHoldsAndEndsNormally) {
    const SizeCase& size = GetParam();
    const console::Screen expected = in_process_screen();
    ChildOptions child = options(completing_rain);
    child.columns = size.columns;
    child.rows = size.rows;
    child.pin_clock = true;
    PtySession session(child);

    ASSERT_TRUE(session.wait_for_raw_input(whole_run_deadline)) << "the target panel's key read";
    session.send("\r");
    ASSERT_TRUE(session.wait_for_program_input(whole_run_deadline));
    ASSERT_TRUE(session.wait_for_raw_input(whole_run_deadline)) << "the closing key read";
    const std::string mismatches = differences(session, expected, size.offset);
    EXPECT_TRUE(mismatches.empty()) << mismatches;
    EXPECT_TRUE(pty_harness::margins_blank(session, size.offset));
    if (size.panel_fits) {
        EXPECT_EQ(
            pty_harness::screen_cell(session, DoneBox::left_column, DoneBox::top_row, size.offset)
                .glyph,
            panel_corner)
            << "the DONE panel's corner";
        EXPECT_EQ(pty_harness::screen_cell(session, DoneBox::right_column, DoneBox::bottom_row,
                                           size.offset)
                      .glyph,
                  U'\u2518');
    }

    session.send("\x1b[A");
    ASSERT_TRUE(session.wait_for_exit());
    expect_clean_exit(session);
    // The panel stays, and the shell's prompt comes where the run's drawing
    // left the cursor: on the screen, not in the window's corner.
    if (size.columns >= 80 && size.rows >= 25) {
        const auto [column, row] = session.cursor();
        EXPECT_GT(column, size.offset.columns);
        EXPECT_LE(column, size.offset.columns + 80);
        EXPECT_GT(row, size.offset.rows);
        EXPECT_LE(row, size.offset.rows + 25);
        EXPECT_NE(session.cursor(), std::make_pair(1, 1));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ScreenSize,
    testing::Values(
        SizeCase{.name = "OneByOne", .columns = 1, .rows = 1, .panel_fits = false},
        SizeCase{.name = "TenByFive", .columns = 10, .rows = 5, .panel_fits = false},
        SizeCase{.name = "QuarterOfTheScreen", .columns = 40, .rows = 12, .panel_fits = false},
        SizeCase{.name = "OneRowShort", .columns = 80, .rows = 24},
        SizeCase{.name = "OneColumnShort", .columns = 79, .rows = 25},
        SizeCase{.name = "OneSmallerEachWay", .columns = 79, .rows = 24},
        SizeCase{.name = "TheConsolesOwn", .columns = 80, .rows = 25},
        // Margins of half a cell round down: the screen keeps the corner.
        SizeCase{.name = "OneLargerEachWay", .columns = 81, .rows = 26, .offset = {0, 0}},
        SizeCase{.name = "WideScreen", .columns = 132, .rows = 43, .offset = {26, 9}},
        SizeCase{.name = "TwiceEachWay", .columns = 160, .rows = 50, .offset = {40, 12}},
        SizeCase{.name = "OddMarginsEachWay", .columns = 255, .rows = 255, .offset = {87, 115}},
        SizeCase{
            .name = "FarLargerThanTheScreen", .columns = 300, .rows = 300, .offset = {110, 137}}),
    test_support::case_name<SizeCase>);

// The closing clear in a large window leaves it as a shell's clear does:
// empty in its own colours, the cursor shown at its top-left corner.
TEST_F(HostileTerminal, ClosingClearEmptiesTheWholeWindow) {
    ChildOptions child = options(endless_rain);
    child.columns = 160;
    child.rows = 50;
    PtySession session(child);
    const pty_harness::ScreenOffset offset{40, 12};
    ASSERT_TRUE(session.wait_for_raw_input());
    EXPECT_TRUE(panel_screen_shown(session, offset));
    EXPECT_TRUE(pty_harness::margins_blank(session, offset));
    session.send("\r");
    ASSERT_TRUE(pty_harness::rain_comes(session, rain_foreground, offset));
    halt_and_close(session, offset);

    EXPECT_TRUE(pty_harness::window_cleared(session));
    EXPECT_EQ(session.cursor(), std::make_pair(1, 1));
}

// --- The terminal goes away: the program ends promptly, without spinning.

enum class Stage { pause, key_read, rain };

// Brings the endless run to a stage: the first pause (the panel colour is on
// the screen, the panel not yet), the target panel's key read, or the rain.
void reach(PtySession& session, Stage stage, pty_harness::ScreenOffset offset = {}) {
    if (stage == Stage::pause) {
        ASSERT_TRUE(session.wait_until([&] {
            return pty_harness::whole_screen_in(session, panel_foreground, 0, offset) &&
                   pty_harness::screen_cell(session, TargetBox::left_column, TargetBox::top_row,
                                            offset)
                           .glyph != panel_corner;
        }));
        return;
    }
    ASSERT_TRUE(session.wait_for_raw_input());
    if (stage == Stage::key_read) return;
    session.send("\r");
    ASSERT_TRUE(pty_harness::rain_comes(session, rain_foreground, offset));
}

struct HangUpCase {
    std::string name;
    Stage stage;
    bool hang_ups_ignored;  // as under nohup: the closed terminal shows as failing input
};

class TerminalGoesAway : public HostileTerminal, public testing::WithParamInterface<HangUpCase> {};

// A program that spins on a terminal that has gone burns a whole processor
// until something stops it; one that ends needs a few milliseconds.
constexpr auto processor_time_to_end = 1s;

TEST_P(TerminalGoesAway, ProgramEndsPromptlyWithoutSpinning) {
    const HangUpCase& hang_up = GetParam();
    ChildOptions child = pty_harness::with_speed(options(endless_rain), "");
    child.ignore_hang_up = hang_up.hang_ups_ignored;
    PtySession session(child);
    reach(session, hang_up.stage);

    const auto processor_time_before = session.processor_time();
    session.hang_up();
    ASSERT_TRUE(session.wait_for_exit());
    EXPECT_LT(session.processor_time() - processor_time_before, processor_time_to_end);
    const int status = session.exit_status();
    // The hang-up signal reaches the program only once the session's first
    // process has gone, while its next write fails at once: a busy machine
    // lets the program see the failed write first and end on its own, which
    // is as prompt. Any signal that ends it is the hang-up.
    if (hang_up.hang_ups_ignored || WIFEXITED(status)) {
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
    } else {
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), SIGHUP);
    }
}

INSTANTIATE_TEST_SUITE_P(Stages, TerminalGoesAway,
                         testing::Values(HangUpCase{.name = "DuringThePauseWithHangUpsIgnored",
                                                    .stage = Stage::pause,
                                                    .hang_ups_ignored = true},
                                         HangUpCase{.name = "AtTheKeyReadWithHangUpsIgnored",
                                                    .stage = Stage::key_read,
                                                    .hang_ups_ignored = true},
                                         HangUpCase{.name = "AtTheKeyReadEndsByTheHangUp",
                                                    .stage = Stage::key_read,
                                                    .hang_ups_ignored = false},
                                         HangUpCase{.name = "DuringTheRainEndsByTheHangUp",
                                                    .stage = Stage::rain,
                                                    .hang_ups_ignored = false}),
                         test_support::case_name<HangUpCase>);

// --- A resize or a continue signal while the program waits changes nothing
// but the picture: a key read goes on waiting, a pause lasts its second.

struct WaitSignalCase {
    std::string name;
    bool resize;                       // to 100 by 30; otherwise SIGCONT, as a shell's fg sends it
    pty_harness::ScreenOffset offset;  // where the screen stands after it
};

class SignalDuringWait : public HostileTerminal,
                         public testing::WithParamInterface<WaitSignalCase> {
protected:
    void deliver(PtySession& session) const {
        if (GetParam().resize)
            session.resize(100, 30);
        else
            session.send_signal(SIGCONT);
    }
};

TEST_P(SignalDuringWait, KeyReadRepaintsAndGoesOnWaitingForTheNextKey) {
    PtySession session(pty_harness::with_speed(options(endless_rain), ""));
    reach(session, Stage::key_read);
    const std::size_t shown_before = session.terminal_output().size();
    deliver(session);
    const pty_harness::ScreenOffset offset = GetParam().offset;
    ASSERT_TRUE(session.wait_until([&] {
        return session.terminal_output().size() > shown_before &&
               panel_screen_shown(session, offset) && pty_harness::margins_blank(session, offset);
    })) << "no repaint";
    EXPECT_TRUE(session.in_raw_input());
    EXPECT_FALSE(session.exited());

    // Had the signal ended the read, this key would find the rain starting and
    // halt it before its first digit.
    session.send("x");
    ASSERT_TRUE(pty_harness::rain_comes(session, rain_foreground, offset));
    halt_and_close(session, offset);
}

// Generous against the measuring, which starts when the cleared screen is
// seen, a little after the pause began; a pause cut short by the signal would
// end at once.
constexpr auto shortest_full_pause = 950ms;

TEST_P(SignalDuringWait, PauseStillLastsItsWholeSecond) {
    PtySession session(pty_harness::with_speed(options(endless_rain), ""));
    reach(session, Stage::pause);
    const auto pause_seen = std::chrono::steady_clock::now();
    deliver(session);
    const pty_harness::ScreenOffset offset = GetParam().offset;
    ASSERT_TRUE(session.wait_until([&] {
        return pty_harness::screen_cell(session, TargetBox::left_column, TargetBox::top_row, offset)
                   .glyph == panel_corner;
    }));
    EXPECT_GE(std::chrono::steady_clock::now() - pause_seen, shortest_full_pause);
    ASSERT_TRUE(session.wait_for_raw_input());
    EXPECT_TRUE(panel_screen_shown(session, offset));
}

INSTANTIATE_TEST_SUITE_P(
    Signals, SignalDuringWait,
    testing::Values(WaitSignalCase{.name = "Resize", .resize = true, .offset = {10, 2}},
                    WaitSignalCase{.name = "Continue", .resize = false, .offset = {}}),
    test_support::case_name<WaitSignalCase>);

// --- Stopped and continued: the terminal is the shell's while stopped; after
// fg the program's settings and screen come back and the run carries on.

TEST_F(HostileTerminal, CtrlZAtAKeyReadIsAKey) {
    PtySession session(pty_harness::with_speed(options(endless_rain), ""));
    reach(session, Stage::key_read);
    session.send("\x1a");
    ASSERT_TRUE(pty_harness::rain_comes(session, rain_foreground));
    EXPECT_FALSE(session.stopped());
    halt_and_close(session);
}

struct StopCase {
    std::string name;
    Stage stage;
    int columns = 80;
    int rows = 25;
    pty_harness::ScreenOffset offset{};  // where the screen stands on the terminal
};

class StopAndContinue : public HostileTerminal, public testing::WithParamInterface<StopCase> {};

TEST_P(StopAndContinue, CarriesOnWhereItWasWithItsSettingsAndScreen) {
    const Stage stage = GetParam().stage;
    const pty_harness::ScreenOffset offset = GetParam().offset;
    ChildOptions child = pty_harness::with_speed(options(endless_rain), "");
    child.columns = GetParam().columns;
    child.rows = GetParam().rows;
    PtySession session(child);
    reach(session, stage, offset);
    // At a key read Ctrl+Z is a key, so the stop comes from outside.
    if (stage == Stage::key_read)
        session.send_signal(SIGTSTP);
    else
        session.send("\x1a");
    ASSERT_TRUE(session.wait_for_stop());
    EXPECT_TRUE(pty_harness::same_settings(session.settings(), session.initial_settings()));
    EXPECT_TRUE(session.cursor_visible());

    session.show("\x1b[0m\x1b[H\x1b[2J$ ");  // the shell's output while stopped
    session.resume();
    if (stage == Stage::key_read) {
        ASSERT_TRUE(session.wait_until(
            [&] { return panel_screen_shown(session, offset) && session.in_raw_input(); }));
        session.send("x");
    } else {
        // The shell's prompt gone from the top-left corner, and the rain back.
        ASSERT_TRUE(session.wait_until([&] {
            return !session.cursor_visible() &&
                   session.row_text(1).find('$') == std::string::npos &&
                   pty_harness::rain_digits_shown(session, rain_foreground, offset);
        }));
        EXPECT_TRUE(session.wait_for_program_input());
    }
    ASSERT_TRUE(pty_harness::rain_comes(session, rain_foreground, offset));
    EXPECT_TRUE(pty_harness::margins_blank(session, offset));
    halt_and_close(session, offset);
}

INSTANTIATE_TEST_SUITE_P(
    Stages, StopAndContinue,
    testing::Values(StopCase{.name = "DuringTheRainByCtrlZ", .stage = Stage::rain},
                    StopCase{.name = "AtAKeyReadBySignal", .stage = Stage::key_read},
                    StopCase{.name = "DuringTheRainInALargeWindowByCtrlZ",
                             .stage = Stage::rain,
                             .columns = 160,
                             .rows = 50,
                             .offset = {40, 12}}),
    test_support::case_name<StopCase>);

// Without job control (the program is its session's first process, as under
// `tmux new-session` or `ssh -t`) nobody could continue a stopped program:
// Ctrl+Z hands the terminal over for a moment and the run carries on.
TEST_F(HostileTerminal, CtrlZWithoutJobControlLeavesTheRunGoing) {
    ChildOptions child = pty_harness::with_speed(options(endless_rain), "");
    child.job_control = false;
    PtySession session(child);
    reach(session, Stage::rain);
    const std::size_t sent_at = session.terminal_output().size();
    session.send("\x1a");
    // The repaint that follows the hand-over begins by clearing the screen.
    ASSERT_TRUE(session.wait_until([&] {
        return session.stopped() ||
               session.terminal_output().find("\x1b[2J", sent_at) != std::string::npos;
    }));
    EXPECT_FALSE(session.stopped());
    EXPECT_TRUE(session.wait_for_program_input());
    ASSERT_TRUE(session.wait_until([&] {
        return !session.cursor_visible() &&
               pty_harness::rain_digits_shown(session, rain_foreground);
    }));
    halt_and_close(session);
}

// --- An ending signal that reaches a stopped program waits, with the continue
// that follows it, for the program to resume: kill %1 on a stopped job sends
// SIGTERM and then SIGCONT. The program ends by the signal, and the continue
// brings none of its own settings back.

struct StoppedEndingCase {
    std::string name;
    Stage stage;
    int signal;
    std::string keys = {};  // typed while stopped instead of sending the signal
};

class EndingSignalWhileStopped : public HostileTerminal,
                                 public testing::WithParamInterface<StoppedEndingCase> {};

TEST_P(EndingSignalWhileStopped, EndsByItOnContinuingWithTheTerminalAsFound) {
    const StoppedEndingCase& ending = GetParam();
    PtySession session(options(endless_rain));
    reach(session, ending.stage);
    // At a key read Ctrl+Z is a key, so the stop comes from outside.
    if (ending.stage == Stage::key_read)
        session.send_signal(SIGTSTP);
    else
        session.send("\x1a");
    ASSERT_TRUE(session.wait_for_stop());
    if (ending.keys.empty())
        session.send_signal(ending.signal);
    else
        session.send(ending.keys);
    session.resume();
    ASSERT_TRUE(session.wait_for_exit());

    ASSERT_TRUE(WIFSIGNALED(session.exit_status())) << "status " << session.exit_status();
    EXPECT_EQ(WTERMSIG(session.exit_status()), ending.signal);
    EXPECT_TRUE(pty_harness::same_settings(session.settings(), session.initial_settings()));
    EXPECT_TRUE(session.pen_has_default_colours());
    EXPECT_TRUE(session.cursor_visible());
}

INSTANTIATE_TEST_SUITE_P(
    Signals, EndingSignalWhileStopped,
    testing::Values(
        StoppedEndingCase{
            .name = "TerminateAtAKeyRead", .stage = Stage::key_read, .signal = SIGTERM},
        StoppedEndingCase{.name = "HangUpAtAKeyRead", .stage = Stage::key_read, .signal = SIGHUP},
        StoppedEndingCase{.name = "InterruptDuringTheRain", .stage = Stage::rain, .signal = SIGINT},
        StoppedEndingCase{.name = "QuitDuringTheRain", .stage = Stage::rain, .signal = SIGQUIT},
        StoppedEndingCase{.name = "CtrlCTypedAfterOtherKeysDuringTheRain",
                          .stage = Stage::rain,
                          .signal = SIGINT,
                          .keys = "ab\x03"}),
    test_support::case_name<StoppedEndingCase>);

}  // namespace
