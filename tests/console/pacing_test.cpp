/*
 * Checks how the console slows its drawing to a modelled speed, using a terminal that records the
 * waits asked of it. Console operations cost modelled time, and once that time runs more than a
 * frame ahead of the clock the console shows a frame and waits. Pacing begins with the first
 * key_waiting call, stops while a key is waiting and resumes once the key is read. A separate
 * suite covers the text form of the speed.
 */
#include "console/pacing.h"

#include <gtest/gtest.h>

#include <numeric>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/memory_terminal.h"
#include "testing/support/case_name.h"
#include "testing/support/keys.h"

namespace {

using test_support::PrintTo;
using console::Pace;
using console::Pacer;
using namespace std::string_literals;

constexpr std::int64_t millisecond = 1'000'000;

struct PaceText {
    std::string text;
    std::optional<double> speed;  // empty: refused
    bool unlimited = false;
};

void PrintTo(const PaceText& c, std::ostream* out) {
    *out << '"' << c.text << '"';
}

class ParsePace : public testing::TestWithParam<PaceText> {};

TEST_P(ParsePace, AcceptsPositiveDecimalsAndMaxOnly) {
    const PaceText& expected = GetParam();
    const std::optional<Pace> pace = console::parse_pace(expected.text);
    ASSERT_EQ(pace.has_value(), expected.speed.has_value());
    if (!pace) return;
    EXPECT_EQ(pace->unlimited, expected.unlimited);
    // The speed of an unlimited pace is not compared. The 1.0 in the max case only marks the text
    // as accepted.
    if (!expected.unlimited) {
        EXPECT_DOUBLE_EQ(pace->speed, *expected.speed);
    }
}

// The limits are inclusive: 0.001 and 1000000 pass, 0.0009 and 1000001 do not. One dot may stand
// first or last, as in .25 and 3., but not alone. Signs, exponents, leading spaces, inf and nan
// are refused although the C library's strtod would take them, and max counts in lower case only.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParsePace,
    testing::Values(PaceText{.text = "1", .speed = 1.0}, PaceText{.text = "2", .speed = 2.0},
                    PaceText{.text = "0.5", .speed = 0.5}, PaceText{.text = ".25", .speed = 0.25},
                    PaceText{.text = "3.", .speed = 3.0}, PaceText{.text = "007", .speed = 7.0},
                    PaceText{.text = "0.001", .speed = 0.001},
                    PaceText{.text = "1000000", .speed = 1e6},
                    PaceText{.text = "max", .speed = 1.0, .unlimited = true},
                    PaceText{.text = "", .speed = std::nullopt},
                    PaceText{.text = "0.0009", .speed = std::nullopt},
                    PaceText{.text = "1000001", .speed = std::nullopt},
                    PaceText{.text = "0.00000000001", .speed = std::nullopt},
                    PaceText{.text = "0", .speed = std::nullopt},
                    PaceText{.text = "0.000", .speed = std::nullopt},
                    PaceText{.text = "-1", .speed = std::nullopt},
                    PaceText{.text = "+2", .speed = std::nullopt},
                    PaceText{.text = "1e3", .speed = std::nullopt},
                    PaceText{.text = "2x", .speed = std::nullopt},
                    PaceText{.text = " 2", .speed = std::nullopt},
                    PaceText{.text = "1.2.3", .speed = std::nullopt},
                    PaceText{.text = ".", .speed = std::nullopt},
                    PaceText{.text = "MAX", .speed = std::nullopt},
                    PaceText{.text = "inf", .speed = std::nullopt},
                    PaceText{.text = "nan", .speed = std::nullopt},
                    PaceText{.text = "2,5", .speed = std::nullopt},
                    PaceText{.text = "fast", .speed = std::nullopt}));

// Steps like the rain's: a key poll and a cursor move, 20 microseconds of a
// PC console's time at the standard pace.
void poll_and_move(console::Console& console, int steps) {
    for (int i = 0; i < steps; ++i) {
        console.key_waiting();
        // The column runs from 2 to 79 and stays inside the screen, since move_to ignores a
        // position outside it.
        console.move_to(2 + i % 78, 4);
    }
}

std::int64_t total(const std::vector<std::int64_t>& waits) {
    // The int64_t start value sets the type of the sum. A plain 0 would make it an int, and 32
    // bits overflow just above 2.1 seconds of nanoseconds.
    return std::accumulate(waits.begin(), waits.end(), std::int64_t{0});
}

TEST(Pacing, StandardPaceWaitsAFrameAtATimeForTheModelledTime) {
    console::MemoryTerminal terminal;
    console::Console console(terminal);
    poll_and_move(console, 10'000);  // 200 ms of the console's time
    const std::vector<std::int64_t>& waits = terminal.waits_ns();
    ASSERT_FALSE(waits.empty());
    // Time that has not yet built up to a full wait stays unwaited at the end, so the sum may fall
    // short by up to two frames but must not pass 200 ms.
    EXPECT_GE(total(waits), 200 * millisecond - 2 * Pacer::frame_interval_ns);
    EXPECT_LE(total(waits), 200 * millisecond);
    for (const std::int64_t wait : waits) {
        // A wait starts only when the console is more than a frame ahead, and the 2 ms below leave
        // room for the overshoot.
        EXPECT_GT(wait, Pacer::frame_interval_ns);
        EXPECT_LE(wait, Pacer::frame_interval_ns + 2 * millisecond);
    }
    // Each wait follows the frame that shows what was drawn up to it.
    EXPECT_EQ(terminal.frames(), static_cast<int>(waits.size()));
}

TEST(Pacing, SpeedScalesTheTimeWaited) {
    for (const double speed : {2.0, 0.5}) {
        console::MemoryTerminal terminal;
        console::Console console(terminal, Pace{speed, false});
        poll_and_move(console, 10'000);
        // At speed 2 the 200 ms become 100 ms of waiting, at 0.5 they become 400 ms.
        const double expected = 200.0 * millisecond / speed;
        EXPECT_NEAR(static_cast<double>(total(terminal.waits_ns())), expected,
                    2.0 * Pacer::frame_interval_ns)
            << "speed " << speed;
    }
}

// A console that never runs ahead of the real clock: as fast as possible, or a
// machine slower than the pace.
struct NeverAhead {
    std::string name;
    Pace pace;
    std::int64_t clock_per_reading_ns;
    int steps;
};

class PacingNeverAhead : public testing::TestWithParam<NeverAhead> {};

TEST_P(PacingNeverAhead, NeitherWaitsNorSendsMoreThanAFrameAFrameInterval) {
    console::MemoryTerminal terminal;
    // The clock moves on with each reading, so real time keeps up with the modelled time without a
    // wait.
    terminal.advance_clock_per_reading(GetParam().clock_per_reading_ns);
    console::Console console(terminal, GetParam().pace);
    poll_and_move(console, GetParam().steps);
    EXPECT_TRUE(terminal.waits_ns().empty());
    const std::int64_t elapsed = terminal.now_ns();
    EXPECT_GE(terminal.frames(), 1);
    // One frame at the start plus at most one for each full interval that has passed.
    EXPECT_LE(terminal.frames(), elapsed / Pacer::frame_interval_ns + 1);
}

INSTANTIATE_TEST_SUITE_P(Consoles, PacingNeverAhead,
                         testing::Values(NeverAhead{.name = "AsFastAsPossible",
                                                    .pace = Pace::as_fast_as_possible(),
                                                    .clock_per_reading_ns = millisecond,
                                                    .steps = 100'000},
                                         // Each millisecond of the pace takes two of the machine's.
                                         NeverAhead{.name = "SlowerThanThePace",
                                                    .pace = Pace::standard(),
                                                    .clock_per_reading_ns = 2 * millisecond,
                                                    .steps = 10'000}),
                         test_support::case_name<NeverAhead>);

// At the slowest pace every few operations would wait a frame: what answers a
// key must not.
TEST(Pacing, AWaitingKeyIsAnsweredWithoutWaitingUntilTheNextKeyRead) {
    console::MemoryTerminal terminal;
    console::Console console(terminal, Pace{Pace::slowest, false});
    // The key arrives only after 50 polls, so that the loop below runs paced for a while first.
    terminal.queue_event_after_polls(test_support::letter('k'), 50);
    int polls = 0;
    while (!console.key_waiting()) {
        console.move_to(2 + polls % 78, 4);
        ++polls;
    }
    // Without an earlier wait, the check after the drawing would also pass on a console that never
    // paces.
    ASSERT_FALSE(terminal.waits_ns().empty());
    const std::size_t waits_before_answer = terminal.waits_ns().size();
    for (int row = 12; row <= 14; ++row) {  // a small panel's worth of drawing
        console.move_to(29, row);
        console.write_text("%s", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0");
    }
    EXPECT_EQ(terminal.waits_ns().size(), waits_before_answer);
    // Reading the key is what turns pacing on again. Until then the answer to it is drawn without
    // waits.
    EXPECT_EQ(console.read_key(), 'k');
    poll_and_move(console, 10);  // paced again
    EXPECT_GT(terminal.waits_ns().size(), waits_before_answer);
}

// A key that came in before the console looked (during an earlier wait cut
// short) would not end a wait: the pace does not start one.
TEST(Pacing, AKeyAlreadyInIsNotWaitedOver) {
    console::MemoryTerminal terminal;
    console::Console console(terminal, Pace{Pace::slowest, false});
    // This first poll switches pacing on. Without it the moves below would go unpaced whether or
    // not a key was in.
    ASSERT_EQ(console.key_waiting(), 0);
    terminal.queue_event(test_support::letter('k'));
    // No poll happens in this loop, so the console has to notice the key by itself before it
    // starts a wait.
    for (int column = 2; column <= 79; ++column)
        console.move_to(column, 4);
    EXPECT_TRUE(terminal.waits_ns().empty());
    EXPECT_EQ(console.key_waiting(), 1);
}

// The pace is an animation's: a panel drawn before its key read is not slowed,
// however slow the pace.
TEST(Pacing, APanelDrawnBeforeTheKeyboardIsPolledIsNotPaced) {
    console::MemoryTerminal terminal;
    console::Console console(terminal, Pace{Pace::slowest, false});
    console.clear_screen();
    for (int row = 10; row <= 15; ++row) {
        console.move_to(24, row);
        console.write_text("%s", "|                                   |");
    }
    EXPECT_TRUE(terminal.waits_ns().empty());
    poll_and_move(console, 10);
    EXPECT_FALSE(terminal.waits_ns().empty()) << "the rain that follows is paced";
}

TEST(Pacing, TimeSpentInAPauseIsNotMadeUpByRushing) {
    console::MemoryTerminal terminal;
    console::Console console(terminal);
    poll_and_move(console, 400);  // 8 ms ahead, less than a frame
    // If the pace carried on from its old start, the second spent here would leave it about 992 ms
    // behind the clock, and the next 40 ms of drawing would run with no wait at all.
    console.pause_seconds(1);
    poll_and_move(console, 2'000);  // 40 ms of the console's time
    EXPECT_GE(total(terminal.waits_ns()), 40 * millisecond - 2 * Pacer::frame_interval_ns);
}

}  // namespace
