/*
 * Runs the program on a pseudo-terminal and checks what its user is left with: the screen, the
 * cursor, the terminal's settings, the output streams and the way the process ended. A test fills
 * ChildOptions through the fixture's options(), and making a PtySession from them starts the run;
 * it then waits for a state, sends keys, signals or sizes where the case needs them, and compares.
 * The waits before input matter because the same byte means different things at different moments:
 * Ctrl+C is a key at a key read and a signal outside it.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/target_panel.h"
#include "testing/pty/pty_harness.h"
#include "testing/pty/shown_screen.h"
#include "testing/support/case_name.h"
#include "testing/support/directory_bytes.h"
#include "testing/support/run_arguments.h"
#include "testing/support/temp_directory.h"

namespace {

using test_support::PrintTo;
using TargetBox = app::TargetPanelBox;
using pty_harness::ChildOptions;
using pty_harness::PtySession;

using test_support::endless_rain;
// Cells report ANSI colour numbers, while the program's arguments follow the order of PC text
// colours, where red and blue trade places: bits 0 and 2 swap. Argument 11 is 1011 and becomes
// 1110, 14; argument 10 is 1010 and stays 10.
constexpr int rain_foreground = 10;   // colour 10, light green, is ANSI bright green
constexpr int panel_foreground = 14;  // colour 11, light cyan, is ANSI bright cyan

// A run in a directory of its own whose hosts.dat lists no targets.
class TerminalEndToEnd : public testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so each run finds its own hosts.dat. It is
    // written here so that it is there before the test body starts the program, which looks for it
    // in its working directory.
    TerminalEndToEnd() { directory_.write_file("hosts.dat", test_support::directory(0, {})); }

    ChildOptions options(std::vector<std::string> arguments) const {
        ChildOptions child;
        child.arguments = std::move(arguments);
        child.working_directory = directory_.path();
        return child;
    }

    test_support::TempDirectory directory_;
};

// Cells count from 1 and the loops cover 80 by 25. A cell in the terminal's default colour has no
// background value, and an empty optional differs from every number, so default cells fail even
// for background 0, black.
bool whole_screen_in_background(const PtySession& session, int background) {
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column)
            if (session.cell(column, row).background != background) return false;
    return true;
}

bool screen_blank(const PtySession& session) {
    for (int row = 1; row <= 25; ++row)
        if (session.row_text(row) != std::string(80, ' ')) return false;
    return true;
}

// The program's colours are still on the screen: nothing cleared it for the shell.
bool screen_left_in_program_colours(const PtySession& session) {
    // One cell with an explicit background is enough, since a clear in default colours would leave
    // none.
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column)
            if (session.cell(column, row).background.has_value()) return true;
    return false;
}

void expect_exit_status_zero(const PtySession& session) {
    // WEXITSTATUS has a meaning only for a process that exited. A failed ASSERT here leaves this
    // helper only; the calling test goes on, already marked as failed.
    ASSERT_TRUE(WIFEXITED(session.exit_status())) << "status " << session.exit_status();
    EXPECT_EQ(WEXITSTATUS(session.exit_status()), 0);
}

void expect_terminal_as_found(const PtySession& session) {
    // Compared with the settings the session started from, not with fixed ones. The pen matters
    // because whatever the shell prints next takes its colours. The cursor is left to the callers,
    // as one ending leaves it hidden.
    EXPECT_TRUE(pty_harness::same_settings(session.settings(), session.initial_settings()));
    EXPECT_TRUE(session.pen_has_default_colours());
}

// --- The panel screen, in each kind of colour.

struct PanelColourCase {
    std::string name;
    std::string panel_colour;
    int foreground;
    int background;
};

class PanelColour : public TerminalEndToEnd, public testing::WithParamInterface<PanelColourCase> {};

TEST_P(PanelColour, ScreenClearedInPanelColourWithCursorHidden) {
    const PanelColourCase& colour = GetParam();
    PtySession session(options({"10", colour.panel_colour, "14", "500", "ABCD"}));
    ASSERT_TRUE(session.wait_for_raw_input());
    EXPECT_TRUE(pty_harness::whole_screen_in(session, colour.foreground, colour.background));
    EXPECT_FALSE(session.cursor_visible());
}

// Each pair swaps bits 0 and 2 of the argument: 4 (0100) becomes 1, 9 (1001) becomes 12, 6 (0110)
// becomes 3. The low four bits of -5 are 1011, which is 11, so it shares the foreground 14; only
// its background, 8, differs.
INSTANTIATE_TEST_SUITE_P(
    Colours, PanelColour,
    testing::Values(
        PanelColourCase{.name = "LightCyanIsBrightCyan",
                        .panel_colour = "11",
                        .foreground = panel_foreground,
                        .background = 0},
        PanelColourCase{
            .name = "RedIsAnsiRed", .panel_colour = "4", .foreground = 1, .background = 0},
        PanelColourCase{.name = "LightBlueIsBrightBlue",
                        .panel_colour = "9",
                        .foreground = 12,
                        .background = 0},
        PanelColourCase{
            .name = "BrownIsAnsiYellow", .panel_colour = "6", .foreground = 3, .background = 0},
        PanelColourCase{.name = "NegativeColourBrightensBackground",
                        .panel_colour = "-5",
                        .foreground = panel_foreground,
                        .background = 8}),
    test_support::case_name<PanelColourCase>);

// --- Start-up messages, written where the shell left the cursor.

struct StartUpMessageCase {
    std::string name;
    std::vector<std::string> arguments;
    std::string message;
    std::string prompt = "user@host:~$ ";
    int columns = 80;
    int rows = 25;
};

class StartUpMessage : public TerminalEndToEnd,
                       public testing::WithParamInterface<StartUpMessageCase> {};

// The message goes on from the prompt, wrapping where the terminal wraps it
// whatever its size.
TEST_P(StartUpMessage, FollowsThePromptAndEndsOnAFreshLine) {
    const StartUpMessageCase& test_case = GetParam();
    ChildOptions child = options(test_case.arguments);
    child.shown_before = test_case.prompt;
    child.columns = test_case.columns;
    child.rows = test_case.rows;
    PtySession session(child);
    ASSERT_TRUE(session.wait_for_exit());

    const std::string text = test_case.prompt + test_case.message;
    const auto width = static_cast<std::size_t>(test_case.columns);
    int row = 1;
    // Cuts prompt and message into rows as the terminal does. In the wide case 150 + 28 characters
    // make a row of 160, ending in the message's first ten, and one of 18 padded with 142 spaces;
    // row then stands at 3, where the cursor must be.
    for (std::size_t start = 0; start < text.size(); start += width, ++row) {
        const std::string line = text.substr(start, width);
        EXPECT_EQ(session.row_text(row), line + std::string(width - line.size(), ' '));
    }
    EXPECT_EQ(session.cursor(), std::make_pair(1, row));
    // Turns a zero-based offset into a one-based cell: 150 % 160 + 1 is column 151 and 150 / 160 +
    // 1 is row 1.
    const int message_column = static_cast<int>(test_case.prompt.size() % width) + 1;
    const int message_row = static_cast<int>(test_case.prompt.size() / width) + 1;
    EXPECT_EQ(session.cell(message_column, message_row).foreground, std::nullopt);
    EXPECT_EQ(session.cell(message_column, message_row).background, std::nullopt);
    expect_exit_status_zero(session);
    expect_terminal_as_found(session);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, StartUpMessage,
    testing::Values(
        StartUpMessageCase{
            .name = "NoArguments", .arguments = {}, .message = "ERROR: Incorrect parameters."},
        StartUpMessageCase{.name = "ThreeByteCode",
                           .arguments = {"1", "2", "3", "4", "ABC"},
                           .message = "ERROR: Incorrect target code, must be four characters."},
        // A prompt that leaves ten columns of a wide terminal's first row.
        StartUpMessageCase{.name = "WrapsAtAWideTerminalsEdge",
                           .arguments = {},
                           .message = "ERROR: Incorrect parameters.",
                           .prompt = std::string(148, '~') + "$ ",
                           .columns = 160,
                           .rows = 50}),
    test_support::case_name<StartUpMessageCase>);

// Standard output away from the terminal, as a pipe or a file.
class RedirectedOutput : public TerminalEndToEnd,
                         public testing::WithParamInterface<pty_harness::StandardOutput> {
protected:
    // Call it after the run has ended: the file is read as it stands, and one that is missing or
    // still empty reads as an empty string. For the pipe the session has collected the bytes.
    std::string standard_output_of(const PtySession& session) const {
        if (GetParam() == pty_harness::StandardOutput::pipe) return session.standard_output();
        std::ifstream file(output_file(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
    std::filesystem::path output_file() const { return directory_.path() / "standard-output"; }
};

TEST_P(RedirectedOutput, MissingDirectoryReportedThereOnly) {
    std::filesystem::remove(directory_.path() / "hosts.dat");
    ChildOptions child = pty_harness::with_speed(options(endless_rain), "");
    child.standard_output = GetParam();
    child.standard_output_file = output_file();
    PtySession session(child);
    ASSERT_TRUE(session.wait_for_exit());

    EXPECT_EQ(standard_output_of(session), "Error: hosts.dat not found.\r\n");
    // Not even an escape sequence may reach the terminal, which a blank screen alone would not
    // show.
    EXPECT_EQ(session.terminal_output(), "");
    EXPECT_TRUE(screen_blank(session));
    expect_exit_status_zero(session);
    expect_terminal_as_found(session);
}

INSTANTIATE_TEST_SUITE_P(StandardOutput, RedirectedOutput,
                         testing::Values(pty_harness::StandardOutput::pipe,
                                         pty_harness::StandardOutput::file),
                         [](const testing::TestParamInfo<pty_harness::StandardOutput>& param_info) {
                             return std::string(
                                 pty_harness::standard_output_name(param_info.param));
                         });

// --- Keys.

TEST_F(TerminalEndToEnd, CtrlCAtTheKeyWaitIsAKeyAndTheRunGoesOn) {
    PtySession session(pty_harness::with_speed(options(endless_rain), ""));
    ASSERT_TRUE(session.wait_for_raw_input());
    // At a raw read the terminal no longer turns this byte into SIGINT, so it arrives as a key and
    // starts the rain, as Enter does in other tests.
    session.send("\x03");
    ASSERT_TRUE(pty_harness::rain_comes(session, rain_foreground));
    EXPECT_FALSE(session.exited());

    session.send("x");  // halts the rain; the first closing read takes it
    ASSERT_TRUE(session.wait_for_raw_input());
    session.send("y");
    ASSERT_TRUE(session.wait_for_exit());
    expect_exit_status_zero(session);
    expect_terminal_as_found(session);
    EXPECT_TRUE(session.cursor_visible());  // the closing put the screen back
}

TEST_F(TerminalEndToEnd, CompleteRunEndedByArrowLeavesScreenButRestoresSettingsAndColours) {
    ChildOptions child = options({"10", "11", "14", "2", "ABCD"});
    child.pin_clock = true;
    PtySession session(child);
    ASSERT_TRUE(session.wait_for_raw_input());
    session.send("\r");
    // Raw input may still be on from the first key read just after Enter is sent. Waiting first
    // for the settings of the run itself keeps the next wait from being met by that old state.
    ASSERT_TRUE(session.wait_for_program_input());
    ASSERT_TRUE(session.wait_for_raw_input());  // the done panel's closing read
    session.send("\x1b[A");
    ASSERT_TRUE(session.wait_for_exit());

    expect_exit_status_zero(session);
    expect_terminal_as_found(session);
    EXPECT_FALSE(session.cursor_visible());  // an arrow skips the closing restore
    EXPECT_TRUE(screen_left_in_program_colours(session));
}

// --- Resizing and stopping: the screen comes back.

TEST_F(TerminalEndToEnd, ResizeRepaintsTheScreen) {
    PtySession session(pty_harness::with_speed(options(endless_rain), ""));
    ASSERT_TRUE(session.wait_for_raw_input());
    // The second resize brings back the starting size, so the box corner is expected at its usual
    // cell, column 24, row 10. The wait is needed because the repaint comes some time after the
    // resize.
    session.resize(40, 10);
    session.resize(80, 25);
    ASSERT_TRUE(session.wait_until([&] {
        return session.cell(24, 10).glyph == U'\u250C' &&
               pty_harness::whole_screen_in(session, panel_foreground, 0);
    }));
    EXPECT_TRUE(session.in_raw_input());
}

// Growing, shrinking below the screen's size and growing back: the screen
// stands in the middle of each larger window, drawn whole, and in the corner
// of a smaller one.
TEST_F(TerminalEndToEnd, ResizeAcrossTheScreensSizeCentresItAgain) {
    PtySession session(pty_harness::with_speed(options(endless_rain), ""));
    ASSERT_TRUE(session.wait_for_raw_input());
    // True once the whole screen stands at the offset. The blank margins matter as much as the
    // panel: they show that nothing is left over from where the screen stood before.
    const auto panel_screen_at = [&](pty_harness::ScreenOffset offset) {
        return pty_harness::screen_cell(session, TargetBox::left_column, TargetBox::top_row, offset)
                       .glyph == U'\u250C' &&
               pty_harness::whole_screen_in(session, panel_foreground, 0, offset) &&
               pty_harness::margins_blank(session, offset);
    };
    // Half the spare room on each side, rounded down: (160 - 80) / 2 is 40 and (50 - 25) / 2 is
    // 12. For 120 by 31 below it is 20 and 3.
    session.resize(160, 50);
    EXPECT_TRUE(session.wait_until([&] { return panel_screen_at({40, 12}); }));
    // Smaller than 80 by 25, so there is no offset: the corner is at its plain cell, and column
    // 40, row 12 is the last cell still visible.
    session.resize(40, 12);
    EXPECT_TRUE(session.wait_until([&] {
        return session.cell(24, 10).glyph == U'\u250C' &&
               session.cell(40, 12).foreground == panel_foreground;
    }));
    session.resize(120, 31);
    EXPECT_TRUE(session.wait_until([&] { return panel_screen_at({20, 3}); }));
    EXPECT_TRUE(session.in_raw_input());
}

TEST_F(TerminalEndToEnd, CtrlZHandsTheTerminalBackAndContinuingRepaints) {
    PtySession session(pty_harness::with_speed(options(endless_rain), ""));
    ASSERT_TRUE(session.wait_for_raw_input());
    session.send("\r");
    ASSERT_TRUE(pty_harness::rain_comes(session, rain_foreground));
    // In the rain the terminal's signal keys work, so Ctrl+Z is a stop and not a key. The settings
    // are compared only after the stop, since the program hands them back before it stops.
    session.send("\x1a");
    ASSERT_TRUE(session.wait_for_stop());
    expect_terminal_as_found(session);
    EXPECT_TRUE(session.cursor_visible());

    // Resets the colours and clears the screen, leaving cells without a background value. The wait
    // below asks for background 0 in each cell, so only a repaint by the program can meet it.
    session.show("\x1b[0m\x1b[H\x1b[2J$ ");  // the shell's output while stopped
    session.resume();
    ASSERT_TRUE(session.wait_until(
        [&] { return !session.cursor_visible() && whole_screen_in_background(session, 0); }));
    // The program's own settings have to be back before Ctrl+C is typed, as the terminal turns the
    // byte into SIGINT by the settings in force.
    EXPECT_TRUE(session.wait_for_program_input());
    session.send("\x03");
    ASSERT_TRUE(session.wait_for_exit());
    EXPECT_TRUE(WIFSIGNALED(session.exit_status()));
    expect_terminal_as_found(session);
}

// --- Signals outside key reads end the program by the signal, settings and a
// visible cursor restored, the screen left as drawn.

enum class Stage { pause, rain };

// One way to end the run. The signal is the one the process must die of, in the typed cases too,
// where the terminal makes it from the key.
struct SignalCase {
    std::string name;
    Stage stage;
    int signal;
    std::string keys = {};  // typed; when empty the signal is sent directly
};

class EndingSignal : public TerminalEndToEnd, public testing::WithParamInterface<SignalCase> {
protected:
    // Brings the run to the stage asked for. The pause comes before the first key read, so it is
    // recognised by the drawn panel screen and not by raw input: once that is on, Ctrl+C would be
    // a key. The rain needs Enter at that read first.
    void reach(PtySession& session, Stage stage) {
        if (stage == Stage::pause) {
            ASSERT_TRUE(session.wait_until([&] {
                return !session.cursor_visible() &&
                       pty_harness::whole_screen_in(session, panel_foreground, 0);
            }));
            return;
        }
        ASSERT_TRUE(session.wait_for_raw_input());
        session.send("\r");
        ASSERT_TRUE(pty_harness::rain_comes(session, rain_foreground));
    }
};

TEST_P(EndingSignal, EndsBySignalWithSettingsAndCursorRestoredAndScreenLeft) {
    const SignalCase& signal_case = GetParam();
    PtySession session(pty_harness::with_speed(options(endless_rain), ""));
    reach(session, signal_case.stage);
    if (signal_case.keys.empty())
        session.send_signal(signal_case.signal);
    else
        session.send(signal_case.keys);
    ASSERT_TRUE(session.wait_for_exit());

    ASSERT_TRUE(WIFSIGNALED(session.exit_status())) << "status " << session.exit_status();
    // Death by the signal itself is required, not an exit with a status that stands for it,
    // because a parent process can tell the two apart. WTERMSIG is defined only once WIFSIGNALED
    // holds.
    EXPECT_EQ(WTERMSIG(session.exit_status()), signal_case.signal);
    expect_terminal_as_found(session);
    EXPECT_TRUE(session.cursor_visible()) << "a hidden cursor would be lost at the prompt";
    EXPECT_TRUE(screen_left_in_program_colours(session));
}

// The default action of each of these signals ends the process. SIGPIPE, SIGUSR1 and SIGALRM
// extend the check beyond what a keyboard or a closing terminal sends: the restore is expected for
// them as well.
INSTANTIATE_TEST_SUITE_P(
    Signals, EndingSignal,
    testing::Values(
        SignalCase{
            .name = "CtrlCDuringPause", .stage = Stage::pause, .signal = SIGINT, .keys = "\x03"},
        SignalCase{
            .name = "CtrlCDuringRain", .stage = Stage::rain, .signal = SIGINT, .keys = "\x03"},
        SignalCase{.name = "CtrlBackslashDuringRain",
                   .stage = Stage::rain,
                   .signal = SIGQUIT,
                   .keys = "\x1c"},
        SignalCase{.name = "TerminateDuringPause", .stage = Stage::pause, .signal = SIGTERM},
        SignalCase{.name = "TerminateDuringRain", .stage = Stage::rain, .signal = SIGTERM},
        SignalCase{.name = "HangUpDuringRain", .stage = Stage::rain, .signal = SIGHUP},
        SignalCase{.name = "BrokenPipeDuringPause", .stage = Stage::pause, .signal = SIGPIPE},
        SignalCase{.name = "UserSignalDuringRain", .stage = Stage::rain, .signal = SIGUSR1},
        SignalCase{.name = "AlarmDuringRain", .stage = Stage::rain, .signal = SIGALRM}),
    test_support::case_name<SignalCase>);

// --- Glyphs without a UTF-8 locale.

struct LocaleCase {
    std::string name;
    std::string term;
    char32_t corner;
    char32_t line;
};

class NonUtf8Locale : public TerminalEndToEnd, public testing::WithParamInterface<LocaleCase> {};

TEST_P(NonUtf8Locale, PanelBorderStaysReadable) {
    ChildOptions child = pty_harness::with_speed(options(endless_rain), "");
    child.environment.insert(child.environment.end(), {{"LANG", "C"}, {"TERM", GetParam().term}});
    PtySession session(child);
    ASSERT_TRUE(session.wait_for_raw_input());

    // In the line drawing set the corner is sent as the letter l and the line as q, which the
    // terminal shows as box glyphs; that is how they get through in seven-bit bytes.
    EXPECT_EQ(session.cell(24, 10).glyph, GetParam().corner);
    EXPECT_EQ(session.cell(25, 10).glyph, GetParam().line);
    // The cast is needed where char is signed: byte 0xE2 would be negative there and pass as less
    // than 0x80.
    for (const char byte : session.terminal_output())
        ASSERT_LT(static_cast<unsigned char>(byte), 0x80) << "a raw high byte reached the terminal";
}

INSTANTIATE_TEST_SUITE_P(Terminals, NonUtf8Locale,
                         testing::Values(LocaleCase{.name = "LineDrawingSet",
                                                    .term = "xterm-256color",
                                                    .corner = U'\u250C',
                                                    .line = U'\u2500'},
                                         LocaleCase{.name = "LineDrawingSetDesignatedFirst",
                                                    .term = "screen",
                                                    .corner = U'\u250C',
                                                    .line = U'\u2500'},
                                         LocaleCase{.name = "UnknownTerminalPlainAscii",
                                                    .term = "no-such-terminal",
                                                    .corner = U'+',
                                                    .line = U'-'}),
                         test_support::case_name<LocaleCase>);

// --- Terminals without colours.

class MonochromeTerminal : public TerminalEndToEnd,
                           public testing::WithParamInterface<std::string> {};

// The locked columns are black blocks on black: on a terminal with one colour
// pair they must not become a wall of light blocks around the DONE panel.
TEST_P(MonochromeTerminal, CompleteRunShowsLockedColumnsAsBlankAndThePanelAsText) {
    ChildOptions child = options(test_support::completing_rain);
    child.environment = {{"TERM", GetParam()}};
    PtySession session(child);
    ASSERT_TRUE(session.wait_for_raw_input());
    session.send("\r");
    ASSERT_TRUE(session.wait_until([&] {
        return session.in_raw_input() &&
               session.row_text(10).find("DECRYPT DONE") != std::string::npos;
    }));
    ASSERT_TRUE(session.wait_for_raw_input());
    const auto inside_panel = [](int column, int row) {
        return column >= 29 && column <= 55 && row >= 9 && row <= 18;
    };
    // Rows 1 to 3 are not checked. A locked column drawn as a block would show as a glyph other
    // than a space, whatever its colour, so comparing glyphs is enough.
    for (int row = 4; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column)
            if (!inside_panel(column, row)) {
                ASSERT_EQ(session.cell(column, row).glyph, U' ') << column << "," << row;
            }
    session.send("q");
    ASSERT_TRUE(session.wait_for_exit());
    expect_exit_status_zero(session);
    expect_terminal_as_found(session);
}

INSTANTIATE_TEST_SUITE_P(Terminals, MonochromeTerminal, testing::Values("vt100", "dumb"));

// --- Without a terminal, or when it goes away.

TEST_F(TerminalEndToEnd, TerminalClosedDuringRainEndsTheRunPromptly) {
    ChildOptions child = pty_harness::with_speed(options(endless_rain), "");
    // Losing the terminal also sends SIGHUP, which would end the process by itself. With the
    // signal ignored the run has to notice the gone terminal on its own, and so it exits with
    // status 0.
    child.ignore_hang_up = true;
    PtySession session(child);
    ASSERT_TRUE(session.wait_for_raw_input());
    session.send("\r");
    ASSERT_TRUE(pty_harness::rain_comes(session, rain_foreground));
    const auto processor_time_before = session.processor_time();
    session.hang_up();
    ASSERT_TRUE(session.wait_for_exit());
    expect_exit_status_zero(session);
    // Ending takes milliseconds; spinning on the gone terminal would take all
    // the time there is.
    EXPECT_LT(session.processor_time() - processor_time_before, std::chrono::seconds(1));
}

// --- Without a terminal (cron, ssh without one) the run ends on its own and
// says why nothing is shown, with its start-up messages, on standard error.

constexpr const char* no_terminal_notice =
    "decrypt: no terminal to draw on (it draws on /dev/tty, and there is none)\n";

struct NoTerminalCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string standard_error;
};

class WithoutTerminal : public TerminalEndToEnd,
                        public testing::WithParamInterface<NoTerminalCase> {};

TEST_P(WithoutTerminal, EndsOnItsOwnAndSaysWhyOnStandardError) {
    ChildOptions child = pty_harness::with_speed(options(GetParam().arguments), "");
    // Without a controlling terminal /dev/tty cannot be opened. Both output streams are captured
    // apart, so text on the wrong one is noticed.
    child.controlling_terminal = false;
    child.standard_output = pty_harness::StandardOutput::pipe;
    child.capture_standard_error = true;
    PtySession session(child);
    ASSERT_TRUE(session.wait_for_exit());
    expect_exit_status_zero(session);
    EXPECT_EQ(session.standard_output(), "");
    EXPECT_EQ(session.standard_error(), GetParam().standard_error);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, WithoutTerminal,
    testing::Values(
        NoTerminalCase{
            .name = "WholeRun", .arguments = endless_rain, .standard_error = no_terminal_notice},
        NoTerminalCase{
            .name = "TooFewArguments",
            .arguments = {"1", "2", "3"},
            .standard_error = std::string(no_terminal_notice) + "ERROR: Incorrect parameters.\r\n"},
        NoTerminalCase{
            .name = "ShortCode",
            .arguments = {"1", "2", "3", "4", "ABC"},
            .standard_error = std::string(no_terminal_notice) +
                              "ERROR: Incorrect target code, must be four characters.\r\n"}),
    test_support::case_name<NoTerminalCase>);

// --- Asked rather than run: the answer on standard output, the terminal untouched.

const char* const usage_line = "Usage: decrypt RAIN PANEL LOCK CHANCE CODE\n";

struct QuestionCase {
    const char* name;
    std::string argument;
    std::string first_line;
};

class AskedAboutItself : public TerminalEndToEnd,
                         public testing::WithParamInterface<QuestionCase> {};

TEST_P(AskedAboutItself, AnswersOnStandardOutputAndLeavesTheTerminalAlone) {
    ChildOptions child = options({GetParam().argument});
    child.standard_output = pty_harness::StandardOutput::pipe;
    PtySession session(child);
    ASSERT_TRUE(session.wait_for_exit());
    expect_exit_status_zero(session);
    const std::string output = session.standard_output();
    // Keeps the newline. With no newline at all find gives npos, and npos + 1 wraps to 0, so the
    // comparison is with an empty string and fails without throwing.
    EXPECT_EQ(output.substr(0, output.find('\n') + 1), GetParam().first_line);
    EXPECT_EQ(session.terminal_output(), "");
    expect_terminal_as_found(session);
}

INSTANTIATE_TEST_SUITE_P(
    Questions, AskedAboutItself,
    testing::Values(
        QuestionCase{.name = "Help", .argument = "--help", .first_line = usage_line},
        QuestionCase{.name = "ShortHelp", .argument = "-h", .first_line = usage_line},
        QuestionCase{.name = "Version", .argument = "--version", .first_line = "decrypt 1.0.0\n"}),
    test_support::case_name<QuestionCase>);

// --- A wrong speed is said before the run and again after it, where the
// shell's user sees it: the first clear wiped the first.

TEST_F(TerminalEndToEnd, WrongSpeedIsSaidAgainOnceTheScreenIsHandedBack) {
    // The word fast is not an accepted speed, only a number or max is; the run goes on at the
    // standard pace and must still reach the done panel.
    ChildOptions child =
        pty_harness::with_speed(options({"10", "11", "14", "100", "ABCD"}), "fast");
    child.capture_standard_error = true;
    PtySession session(child);
    ASSERT_TRUE(session.wait_for_raw_input());
    session.send("\r");
    ASSERT_TRUE(session.wait_until(
        [&] { return session.row_text(10).find("DECRYPT DONE") != std::string::npos; }));
    // The panel's text can be on the screen before the closing read begins, so Enter is held back
    // until raw input is on.
    ASSERT_TRUE(session.wait_for_raw_input());
    session.send("\r");
    ASSERT_TRUE(session.wait_for_exit());
    expect_exit_status_zero(session);
    const std::string warning =
        "decrypt: DECRYPT_SPEED takes a number from 0.001 to 1000000 (2 is twice as fast, 0.5 "
        "half as fast) or max; using the standard pace\n";
    // Equality and not a search: the warning must come exactly twice, with nothing before, between
    // or after.
    EXPECT_EQ(session.standard_error(), warning + warning);
}

}  // namespace
