// Whole runs of the real program on a pseudo-terminal, from the target panel to
// the closing keys. Where a run does not depend on when a key is typed, the
// screen it leaves is compared cell by cell with the same run played in-process
// over a memory terminal, so the terminal side (renderer, colours, glyphs, key
// decoding) is proved to show exactly what the console holds.
//
// One closing path is left to the in-process tests: a character key already
// waiting when the last column locks. On a pseudo-terminal the key would have to
// arrive between the last lock and the rain's next look at the keyboard, a window
// of one step that no test can aim at.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "console/key_event.h"
#include "console/screen.h"
#include "runtime/utf8.h"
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
using namespace std::chrono_literals;
using pty_harness::ChildOptions;
using pty_harness::PtySession;
using test_support::Arguments;

// A complete run draws a few thousand digits; a sanitizer build on a loaded
// machine needs time for that, a passing run far less.
constexpr auto whole_run_deadline = 90s;

constexpr const char* up_arrow_bytes = "\x1b[A";

// --- Screens as text, so a mismatch reads as a picture.

// A palette colour as one character: a hex digit, or '-' for the terminal's default.
char colour_letter(const std::optional<int>& colour) {
    if (!colour) return '-';
    if (*colour < 0 || *colour > 15) return '?';
    return "0123456789abcdef"[*colour];
}

// The screen as text: 25 rows of glyphs, then 25 rows of colours with a
// foreground and a background letter per cell.
using ScreenPicture = std::vector<std::string>;

template <typename CellAt>
ScreenPicture picture_of(CellAt cell_at) {
    ScreenPicture glyphs;
    ScreenPicture colours;
    for (int row = 1; row <= 25; ++row) {
        std::string glyph_row;
        std::string colour_row;
        for (int column = 1; column <= 80; ++column) {
            const pty_harness::ScreenCell cell = cell_at(column, row);
            runtime::append_utf8(glyph_row, cell.glyph);
            colour_row += colour_letter(cell.foreground);
            colour_row += colour_letter(cell.background);
        }
        glyphs.push_back(glyph_row);
        colours.push_back(colour_row);
    }
    glyphs.insert(glyphs.end(), colours.begin(), colours.end());
    return glyphs;
}

// The rows that differ, shown whole and unescaped; empty when the pictures agree.
std::string differences(const ScreenPicture& shown, const ScreenPicture& expected) {
    std::string report;
    for (std::size_t line = 0; line < expected.size(); ++line) {
        if (shown[line] == expected[line]) continue;
        const std::size_t row = line % 25 + 1;
        report += (line < 25 ? "glyphs of row " : "colours of row ") + std::to_string(row) + "\n";
        report += "  terminal:   " + shown[line] + "\n";
        report += "  in-process: " + expected[line] + "\n";
    }
    return report;
}

ScreenPicture picture_of(const PtySession& session) {
    return picture_of([&](int column, int row) { return session.cell(column, row); });
}

// --- The console's cells as a terminal shows them.

ScreenPicture picture_of(const console::Screen& screen) {
    return picture_of([&](int column, int row) {
        return pty_harness::as_shown(screen.cell(console::Position{column, row}));
    });
}

// --- Keys, as the console reads them and as a terminal sends them.

struct Key {
    std::string bytes;  // what the terminal sends
    console::KeyEvent event;
};

const Key enter_key{"\r", test_support::enter_key()};
const Key f1_key{"\x1bOP", test_support::f1_key()};
const Key up_arrow{up_arrow_bytes, test_support::up_arrow()};

// --- The run: a directory of its own holding one target, its code in lower case.

class RunEndToEnd : public testing::Test {
protected:
    ChildOptions pinned_run(const Arguments& arguments) const {
        ChildOptions child;
        child.arguments = arguments;
        child.working_directory = directory_.path();
        child.pin_clock = true;
        return child;
    }

    // The screen the same run leaves in-process: the same directory file, the
    // clock the pinned one gives, the target key, then a closing arrow.
    console::Screen in_process_screen(const Arguments& arguments,
                                      const console::KeyEvent& target_key) const {
        return test_support::play_run({.arguments = arguments,
                                       .directory_path = directory_path_,
                                       .keys = {target_key},
                                       .keys_typed_when_read = {up_arrow.event}})
            .screen;
    }

    test_support::TempDirectory directory_;
    std::string directory_path_ =
        directory_.write_file("hosts.dat", test_support::one_target_directory("x9k2"));
};

void expect_clean_exit(const PtySession& session) {
    ASSERT_TRUE(WIFEXITED(session.exit_status())) << "status " << session.exit_status();
    EXPECT_EQ(WEXITSTATUS(session.exit_status()), 0);
    EXPECT_TRUE(pty_harness::same_settings(session.settings(), session.initial_settings()));
    EXPECT_TRUE(session.pen_has_default_colours());
}

// --- Runs that no typing time can change: the terminal shows the in-process screen.

// The bottom-right corner of the DONE panel (row 18) or of the HALTED panel
// (row 14), the last cell either panel draws. No earlier screen has it there.
bool outcome_panel_drawn(const PtySession& session) {
    return session.cell(55, 18).glyph == U'\u2518' || session.cell(55, 14).glyph == U'\u2518';
}

struct SameScreenCase {
    std::string name;
    Arguments arguments;
    Key target_key = enter_key;  // dismisses the target panel
};

class SameScreenAsInProcess : public RunEndToEnd,
                              public testing::WithParamInterface<SameScreenCase> {};

TEST_P(SameScreenAsInProcess, WaitsOnTheFinalScreenAndKeepsItUnderAnArrow) {
    const SameScreenCase& run = GetParam();
    const ScreenPicture expected =
        picture_of(in_process_screen(run.arguments, run.target_key.event));
    PtySession session(pinned_run(run.arguments));
    ASSERT_TRUE(session.wait_for_raw_input());
    session.send(run.target_key.bytes);

    // The closing read waits once the outcome panel is drawn; the rest of its
    // frame may still be in transit.
    const bool waiting = session.wait_until(
        [&] { return session.in_raw_input() && outcome_panel_drawn(session); }, whole_run_deadline);
    ASSERT_TRUE(waiting) << "no outcome panel with a key read";
    ASSERT_TRUE(session.wait_for_raw_input());
    const std::string before_closing_key = differences(picture_of(session), expected);
    ASSERT_TRUE(before_closing_key.empty()) << before_closing_key;
    EXPECT_FALSE(session.exited());

    session.send(up_arrow.bytes);
    ASSERT_TRUE(session.wait_for_exit());
    const std::string after_closing_key = differences(picture_of(session), expected);
    EXPECT_TRUE(after_closing_key.empty()) << after_closing_key;
    EXPECT_FALSE(session.cursor_visible());
    expect_clean_exit(session);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, SameScreenAsInProcess,
    testing::Values(
        // The file spells the code in lower case; the DONE panel shows it so.
        SameScreenCase{.name = "CompleteFoundTargetInBrightColours",
                       .arguments = {"10", "11", "14", "3", "X9K2"}},
        // Blue, red and brown: the console's colour bits reach the terminal swapped.
        SameScreenCase{.name = "CompleteUnknownTargetInDarkColours",
                       .arguments = {"1", "4", "6", "2", "Q7?z"}},
        // Rain in the start-up colour, so the rain screen is in the terminal's own
        // colours; panels on a bright background.
        SameScreenCase{.name = "CompleteInStartUpAndBrightBackgroundColours",
                       .arguments = {"7", "-5", "12", "1", "ABCD"}},
        // F1's code is left pending, so the rain ends before its first digit and
        // the HALTED panel stands on the freshly cleared screen; the first closing
        // read takes the code and the second waits.
        SameScreenCase{.name = "FunctionKeyAtTargetPanelHaltsBeforeAnyDigit",
                       .arguments = {"2", "15", "14", "1", "ABCD"},
                       .target_key = f1_key}),
    test_support::case_name<SameScreenCase>);

// --- Runs halted during the rain, at whatever step the key arrives.

using test_support::endless_rain;
constexpr int rain_foreground = 10;   // colour 10, light green, is bright green on the terminal
constexpr int panel_foreground = 14;  // colour 11, light cyan, is bright cyan

const std::vector<std::string> halted_panel{
    "┌─────────────────────────┐",
    "│    DECRYPTION HALTED    │",
    "└─────────────────────────┘",
};

// The 27 cells of a panel row, columns 29 to 55.
std::string panel_row_text(const PtySession& session, int row) {
    std::string text;
    for (int column = 29; column <= 55; ++column)
        runtime::append_utf8(text, session.cell(column, row).glyph);
    return text;
}

bool halted_panel_shown(const PtySession& session) {
    for (int row = 12; row <= 14; ++row)
        if (panel_row_text(session, row) != halted_panel[static_cast<std::size_t>(row - 12)])
            return false;
    return true;
}

bool halted_panel_in_panel_colour(const PtySession& session) {
    for (int row = 12; row <= 14; ++row) {
        for (int column = 29; column <= 55; ++column) {
            const pty_harness::ScreenCell cell = session.cell(column, row);
            if (cell.foreground != panel_foreground || cell.background != 0) return false;
        }
    }
    return true;
}

bool screen_cleared_in_default_colours(const PtySession& session) {
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            const pty_harness::ScreenCell cell = session.cell(column, row);
            if (cell.glyph != U' ' || cell.foreground || cell.background) return false;
        }
    }
    return true;
}

struct HaltedRunCase {
    std::string name;
    std::string halting_key;
    std::string closing_key;  // empty: the program ends without another key
    bool restored;
};

class HaltedRun : public RunEndToEnd, public testing::WithParamInterface<HaltedRunCase> {};

TEST_P(HaltedRun, ShowsTheHaltedPanelAndRestoresOnlyAfterTwoCharacters) {
    const HaltedRunCase& run = GetParam();
    PtySession session(pty_harness::with_speed(pinned_run(endless_rain), ""));
    ASSERT_TRUE(session.wait_for_raw_input());
    session.send(enter_key.bytes);
    ASSERT_TRUE(pty_harness::rain_comes(session, rain_foreground));
    session.send(run.halting_key);

    if (!run.closing_key.empty()) {
        // The first closing read took the halting key; the second waits.
        ASSERT_TRUE(session.wait_until(
            [&] { return halted_panel_shown(session) && session.in_raw_input(); }));
        EXPECT_FALSE(session.exited());
        session.send(run.closing_key);
    }
    ASSERT_TRUE(session.wait_for_exit());
    expect_clean_exit(session);

    if (run.restored) {
        EXPECT_TRUE(session.cursor_visible());
        EXPECT_TRUE(screen_cleared_in_default_colours(session));
        EXPECT_EQ(session.cursor(), std::make_pair(1, 1));
    } else {
        EXPECT_FALSE(session.cursor_visible());
        EXPECT_TRUE(halted_panel_shown(session));
        EXPECT_TRUE(halted_panel_in_panel_colour(session));
        EXPECT_TRUE(pty_harness::rain_digits_shown(session, rain_foreground))
            << "the rain stays around the panel";
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, HaltedRun,
                         testing::Values(HaltedRunCase{.name = "ByLetterClosedByLetter",
                                                       .halting_key = "k",
                                                       .closing_key = "q",
                                                       .restored = true},
                                         HaltedRunCase{.name = "ByLetterClosedByArrow",
                                                       .halting_key = "k",
                                                       .closing_key = "\x1b[D",
                                                       .restored = false},
                                         HaltedRunCase{.name = "ByArrowEndsAtOnce",
                                                       .halting_key = up_arrow_bytes,
                                                       .closing_key = "",
                                                       .restored = false},
                                         HaltedRunCase{.name = "ByFunctionKeyEndsAtOnce",
                                                       .halting_key = "\x1b[15~",
                                                       .closing_key = "",
                                                       .restored = false}),
                         test_support::case_name<HaltedRunCase>);

// --- The pace a user sees, and the variable that sets it.

TEST_F(RunEndToEnd, StandardPaceMakesAShortRainLastAboutASecond) {
    PtySession session(pty_harness::with_speed(pinned_run({"10", "11", "14", "100", "X9K2"}), ""));
    ASSERT_TRUE(session.wait_for_raw_input());
    const auto key_sent = std::chrono::steady_clock::now();
    session.send(enter_key.bytes);
    ASSERT_TRUE(
        session.wait_until([&] { return session.in_raw_input() && outcome_panel_drawn(session); },
                           whole_run_deadline));
    const auto rain = std::chrono::steady_clock::now() - key_sent - 1s;  // less the pause
    EXPECT_GE(rain, 500ms) << "a complete run at lock chance 100 is about a second of rain";
    session.send(up_arrow.bytes);
    ASSERT_TRUE(session.wait_for_exit());
    expect_clean_exit(session);
}

TEST_F(RunEndToEnd, AnUnreadableSpeedIsNamedOnStandardErrorAndTheRunGoesOn) {
    ChildOptions child = pty_harness::with_speed(pinned_run(endless_rain), "fast");
    child.capture_standard_error = true;
    PtySession session(child);
    ASSERT_TRUE(session.wait_for_raw_input());
    const std::string& errors = session.standard_error();
    EXPECT_NE(errors.find("DECRYPT_SPEED"), std::string::npos) << errors;
    EXPECT_NE(errors.find("max"), std::string::npos) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    // An arrow at the target panel leaves its second half waiting: the rain
    // stops before it starts, and the first closing read takes that half.
    session.send(up_arrow.bytes);
    ASSERT_TRUE(
        session.wait_until([&] { return halted_panel_shown(session) && session.in_raw_input(); }));
    session.send("q");
    ASSERT_TRUE(session.wait_for_exit());
    expect_clean_exit(session);
}

}  // namespace
