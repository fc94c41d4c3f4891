#include "app/decryption_rain.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "app/outcome_panel.h"
#include "app/run_settings.h"
#include "console/console.h"
#include "console/memory_terminal.h"
#include "tests/app/rain_replay.h"
#include "runtime/random_source.h"
#include "tests/app/screen_text.h"
#include "testing/support/case_name.h"
#include "testing/support/keys.h"
#include "testing/support/pinned_clock.h"

namespace {

using test_support::PrintTo;
using rain_test::RainReplay;

constexpr std::uint32_t default_seed = test_support::pinned_second;
// Light grey on blue: the blue background survives every colour change, so a black
// block is told apart from a cleared cell.
constexpr std::uint8_t starting_attribute = 0x17;
constexpr int rain_colour = 2;
constexpr int lock_colour = 14;
constexpr std::uint8_t rain_attribute = 0x12;
constexpr std::uint8_t lock_attribute = 0x1E;
constexpr std::uint8_t block_attribute = 0x10;
constexpr console::Cell cleared_cell{' ', rain_attribute};
constexpr std::uint8_t full_block = 0xDB;

const screen_text::Legend legend{
    {rain_attribute, '.'}, {lock_attribute, 'L'}, {block_attribute, 'B'}};

// One rain on a console of its own, which starts as the run leaves it: cleared in
// the rain colour, cursor hidden. Without a pace unless asked: a key then
// arrives at an exact step, which the pace's own looks at the keyboard would
// shift.
struct RainRun {
    explicit RainRun(std::int32_t lock_chance, std::uint32_t seed = default_seed,
                     console::Pace pace = console::Pace::as_fast_as_possible())
        : console(terminal, pace) {
        settings.rain_colour = rain_colour;
        settings.panel_colour = 15;
        settings.lock_colour = lock_colour;
        settings.lock_chance = lock_chance;
        console.set_text_colour(rain_colour);
        console.set_cursor_shape(console::CursorShape::hidden);
        console.clear_screen();
        random.seed_random(seed);
    }

    // Until the rain ends by itself.
    void play() { app::run_rain(console, settings, board, random); }
    // A key arrives while step number `steps` runs, so that step is the last.
    void play_steps(int steps) {
        terminal.queue_event_after_polls(test_support::letter('k'), steps);
        play();
    }

    console::MemoryTerminal terminal{{80, 25, starting_attribute}};
    console::Console console;
    runtime::RandomSource random;
    app::RunSettings settings;
    app::LockBoard board;
};

// The screen a replay of `steps` says the rain leaves: each printed digit in its
// cell, and for each lock the digit on row 2 and the column blocked from row 4 to 25.
console::Screen replayed_screen(const RainReplay& replay) {
    console::Screen screen(80, 25);
    screen.clear(cleared_cell);
    const auto put = [&screen](int column, int row, std::uint8_t glyph, std::uint8_t attribute) {
        const console::Cell cell{glyph, attribute};
        screen.put_cells({column, row}, std::span<const console::Cell>(&cell, 1));
    };
    for (const rain_test::ReplayedStep& step : replay.history()) {
        const auto digit = static_cast<std::uint8_t>(step.digit);
        if (step.printed) put(step.column, step.row, digit, rain_attribute);
        if (!step.locked) continue;
        put(step.column, 2, digit, lock_attribute);
        for (int row = 4; row <= 25; ++row)
            put(step.column, row, full_block, block_attribute);
    }
    return screen;
}

void expect_untouched_outside_the_field(const console::Screen& screen) {
    for (int column = 1; column <= 80; ++column) {
        EXPECT_EQ(screen.cell({column, 1}), cleared_cell) << "row 1, column " << column;
        EXPECT_EQ(screen.cell({column, 3}), cleared_cell) << "row 3, column " << column;
    }
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(screen.cell({1, row}), cleared_cell) << "column 1, row " << row;
        EXPECT_EQ(screen.cell({80, row}), cleared_cell) << "column 80, row " << row;
    }
}

std::string chance_name(const testing::TestParamInfo<std::int32_t>& info) {
    const std::string digits = std::to_string(static_cast<std::int64_t>(info.param));
    return info.param < 0 ? "minus_" + digits.substr(1) : digits;
}

// --- A key already waiting ---

struct WaitingKeyCase {
    const char* name;
    bool extended_code_pending;  // left by the read that dismissed the target panel
};

class KeyWaitingBeforeTheRain : public testing::TestWithParam<WaitingKeyCase> {};

TEST_P(KeyWaitingBeforeTheRain, EndsItBeforeTheFirstStep) {
    RainRun run(1);
    if (GetParam().extended_code_pending) {
        run.terminal.queue_event(test_support::f1_key());
        ASSERT_EQ(run.console.read_key(), 0);
    } else {
        run.terminal.queue_event(test_support::letter('k'));
    }
    run.play();

    EXPECT_EQ(run.board.printed_count, 0);
    EXPECT_EQ(run.board.locked_count, 0);
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column)
            ASSERT_EQ(run.console.screen().cell({column, row}), cleared_cell);
    EXPECT_EQ(run.console.cursor(), (console::Position{1, 1}));
    EXPECT_EQ(rain_test::next_draws(run.random, 4), RainReplay(default_seed, 1).next_draws(4))
        << "no draw was taken";
    EXPECT_EQ(run.console.key_waiting(), 1) << "the key is left for the closing read";
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyWaitingBeforeTheRain,
                         testing::Values(WaitingKeyCase{.name = "LetterPressedDuringThePause",
                                                        .extended_code_pending = false},
                                         WaitingKeyCase{.name = "ExtendedCodeLeftPending",
                                                        .extended_code_pending = true}),
                         test_support::case_name<WaitingKeyCase>);

// --- Warm-up ---

TEST(RainWarmUp, TheLastWarmUpDigitNeverLocksEvenWithAZeroTestValue) {
    // With a lock chance of 1 every test value is 0; no column is locked yet, so
    // every step prints.
    RainRun run(1);
    run.play_steps(2857);
    EXPECT_EQ(run.board.printed_count, 2857);
    EXPECT_EQ(run.board.locked_count, 0);
    for (int column = 1; column <= 80; ++column)
        ASSERT_EQ(run.console.screen().cell({column, 2}), cleared_cell);
}

TEST(RainWarmUp, TheNextDigitLocksItsColumnOnAZeroTestValue) {
    RainRun run(1);
    run.play_steps(2858);
    RainReplay replay(default_seed, 1);
    replay.run_steps(2858);
    const rain_test::ReplayedStep& step = replay.step_number(2858);

    EXPECT_EQ(run.board.printed_count, 2858);
    EXPECT_EQ(run.board.locked_count, 1);
    EXPECT_TRUE(run.board.column_locked[static_cast<std::size_t>(step.column)]);
    EXPECT_EQ(run.console.screen().cell({step.column, 2}),
              (console::Cell{static_cast<std::uint8_t>(step.digit), lock_attribute}));
}

// The first lock falls on exactly the step the replay names, whatever the chance.
class FirstLock : public testing::TestWithParam<std::int32_t> {};

TEST_P(FirstLock, HappensAtTheReplayedStep) {
    RainReplay replay(default_seed, GetParam());
    replay.run_until_locked(1);
    const int locking_step = replay.steps();
    const int column = replay.step_number(locking_step).column;

    RainRun before(GetParam());
    before.play_steps(locking_step - 1);
    EXPECT_EQ(before.board.locked_count, 0);

    RainRun at(GetParam());
    at.play_steps(locking_step);
    EXPECT_EQ(at.board.locked_count, 1);
    EXPECT_EQ(at.board.printed_count, replay.printed());
    EXPECT_TRUE(at.board.column_locked[static_cast<std::size_t>(column)]);
}

INSTANTIATE_TEST_SUITE_P(Chances, FirstLock, testing::Values(1, 2, 3, -3, 7, 100, 32768),
                         chance_name);

// --- Whole rains ---

// What a complete rain leaves: the 78 digits on row 2 in the lock colour, every
// column below blocked in black, rows 1 and 3 and the outer columns as cleared.
void expect_complete_screen(const console::Screen& screen, const std::string& digits) {
    const std::string blank = screen_text::repeat(" ", 80);
    const std::string blocks = " " + screen_text::repeat("█", 78) + " ";
    std::vector<std::string> expected_rows{blank, " " + digits + " ", blank};
    expected_rows.insert(expected_rows.end(), 22, blocks);
    const std::string plain = screen_text::repeat(".", 80);
    std::vector<std::string> expected_attributes{plain, "." + std::string(78, 'L') + ".", plain};
    expected_attributes.insert(expected_attributes.end(), 22, "." + std::string(78, 'B') + ".");

    EXPECT_EQ(screen_text::rows_of(screen), expected_rows);
    EXPECT_EQ(screen_text::attributes_of(screen, legend), expected_attributes);
}

std::string result_digits(const app::LockBoard& board) {
    return std::string(board.result_digits.begin(), board.result_digits.end());
}

struct CompleteRainCase {
    const char* name;
    std::int32_t lock_chance;
    const char* digits;  // row 2, columns 2 to 79
    int printed;
    int steps;
};

class CompleteRain : public testing::TestWithParam<CompleteRainCase> {};

// Written out, not replayed, so a misreading of the draws or the lock rule that
// the replay shared with the code could not pass; the replay has to agree too.
TEST_P(CompleteRain, EndsOnItsKnownDigitsWithEveryColumnLocked) {
    const CompleteRainCase& c = GetParam();
    RainRun run(c.lock_chance);
    run.play();

    EXPECT_EQ(result_digits(run.board), c.digits);
    expect_complete_screen(run.console.screen(), c.digits);
    EXPECT_EQ(run.board.printed_count, c.printed);
    EXPECT_EQ(run.board.locked_count, 78);
    std::array<bool, 80> field_columns{};
    for (int column = 2; column <= 79; ++column)
        field_columns[static_cast<std::size_t>(column)] = true;
    EXPECT_EQ(run.board.column_locked, field_columns);
    EXPECT_EQ(run.terminal.polls(), c.steps + 1) << "one look before every step";
    EXPECT_EQ(run.console.attribute(), rain_attribute);

    RainReplay replay(default_seed, c.lock_chance);
    replay.run_until_complete();
    std::string replayed_digits;
    for (int column = 2; column <= 79; ++column)
        replayed_digits += replay.digit_of(column);
    EXPECT_EQ(replayed_digits, c.digits);
    EXPECT_EQ(replay.steps(), c.steps);
    EXPECT_EQ(rain_test::next_draws(run.random, 8), replay.next_draws(8))
        << "four draws per step, printed or not";
}

constexpr const char* chance_1_digits =
    "010001111000111101100000000101100100010111100110111001001001110000110110110101";
constexpr const char* chance_5_digits =
    "010011010100111000010001010100100010110001010010111100010011110001101100010100";

// With a chance of 1 every digit after the warm-up locks its column: one digit
// per column follows the 2857. A negative chance rains exactly as its
// magnitude. The chance-500 run is the one the README's done-panel picture
// shows (the pinned clock's second), drawn by the real program on a terminal;
// 78 locks at one in 500 take about 39,000 digits past the warm-up (here
// 44,994), and with locked columns swallowing steps about 190,000 steps.
INSTANTIATE_TEST_SUITE_P(
    Chances, CompleteRain,
    testing::Values(
        CompleteRainCase{.name = "chance_1",
                         .lock_chance = 1,
                         .digits = chance_1_digits,
                         .printed = 2857 + 78,
                         .steps = 3153},
        CompleteRainCase{.name = "minus_1",
                         .lock_chance = -1,
                         .digits = chance_1_digits,
                         .printed = 2857 + 78,
                         .steps = 3153},
        CompleteRainCase{
            .name = "chance_2",
            .lock_chance = 2,
            .digits =
                "010001001011101111000000000001100100110000101110111000001001110000101110010101",
            .printed = 3001,
            .steps = 3381},
        CompleteRainCase{.name = "chance_5",
                         .lock_chance = 5,
                         .digits = chance_5_digits,
                         .printed = 3281,
                         .steps = 6833},
        CompleteRainCase{.name = "minus_5",
                         .lock_chance = -5,
                         .digits = chance_5_digits,
                         .printed = 3281,
                         .steps = 6833},
        CompleteRainCase{
            .name = "chance_500",
            .lock_chance = 500,
            .digits =
                "011010011110001000010110010001110011111100001011001000101110110011100101100001",
            .printed = 47851,
            .steps = 183121}),
    test_support::case_name<CompleteRainCase>);

TEST(Rain, ScreenDuringTheRainMatchesAReplayOfTheDraws) {
    RainReplay replay(default_seed, 3);
    replay.run_until_locked(20);
    replay.run_steps(500);  // and digits falling on the other columns afterwards
    RainRun run(3);
    run.play_steps(replay.steps());

    const console::Screen expected = replayed_screen(replay);
    EXPECT_EQ(screen_text::rows_of(run.console.screen()), screen_text::rows_of(expected));
    EXPECT_EQ(screen_text::attributes_of(run.console.screen(), legend),
              screen_text::attributes_of(expected, legend));
    EXPECT_EQ(run.board.printed_count, replay.printed());
    EXPECT_EQ(run.board.locked_count, replay.locked_count());
    expect_untouched_outside_the_field(run.console.screen());
}

TEST(Rain, AStepOnALockedColumnPrintsNothingCountsNothingButTakesFourDraws) {
    RainReplay replay(default_seed, 1);
    replay.run_until_complete();
    int skipped_step = 0;
    for (int number = 1; number <= replay.steps() && skipped_step == 0; ++number)
        if (!replay.step_number(number).printed) skipped_step = number;
    ASSERT_NE(skipped_step, 0) << "the seed should give a step on a locked column";
    const rain_test::ReplayedStep& step = replay.step_number(skipped_step);

    RainRun run(1);
    run.play_steps(skipped_step);
    EXPECT_EQ(run.board.printed_count, skipped_step - 1);
    EXPECT_EQ(run.console.cursor(), (console::Position{step.column, step.row}))
        << "the cursor moves before the column is tested";
    EXPECT_EQ(run.console.screen().cell({step.column, step.row}),
              (console::Cell{full_block, block_attribute}));
    RainReplay position(default_seed, 1);
    position.run_steps(skipped_step);
    EXPECT_EQ(rain_test::next_draws(run.random, 8), position.next_draws(8));
}

// --- The lock chance ---

// Whole rains of a negative chance are among the complete rains above; these
// stop part way, some at chances too rare to complete.
struct SignCase {
    std::int32_t chance;
    int steps;
};

void PrintTo(const SignCase& c, std::ostream* os) {
    *os << "chance " << c.chance << ", " << c.steps << " steps";
}

std::string sign_case_name(const testing::TestParamInfo<SignCase>& info) {
    const SignCase& c = info.param;
    return "chance_" + std::to_string(c.chance) + "_for_" + std::to_string(c.steps) + "_steps";
}

class NegativeChance : public testing::TestWithParam<SignCase> {};

TEST_P(NegativeChance, BehavesExactlyAsItsMagnitude) {
    RainRun positive(GetParam().chance);
    RainRun negative(-GetParam().chance);
    positive.play_steps(GetParam().steps);
    negative.play_steps(GetParam().steps);
    ASSERT_GT(positive.board.locked_count, 0) << "the comparison should cover a lock";
    EXPECT_EQ(negative.board.printed_count, positive.board.printed_count);
    EXPECT_EQ(negative.board.locked_count, positive.board.locked_count);
    EXPECT_EQ(negative.board.column_locked, positive.board.column_locked);
    EXPECT_EQ(negative.board.result_digits, positive.board.result_digits);
    EXPECT_EQ(negative.terminal.polls(), positive.terminal.polls());
    EXPECT_EQ(screen_text::rows_of(negative.console.screen()),
              screen_text::rows_of(positive.console.screen()));
    EXPECT_EQ(screen_text::attributes_of(negative.console.screen(), legend),
              screen_text::attributes_of(positive.console.screen(), legend));
}

INSTANTIATE_TEST_SUITE_P(Cases, NegativeChance,
                         testing::Values(SignCase{.chance = 2, .steps = 3100},
                                         SignCase{.chance = 32768, .steps = 52000},
                                         SignCase{.chance = INT_MAX, .steps = 52000}),
                         sign_case_name);

// A chance of 32768 or more in magnitude leaves a lock to a fourth draw of 0 alone.
class LargeChance : public testing::TestWithParam<std::int32_t> {};

TEST_P(LargeChance, LocksOnlyOnAFourthDrawOfZero) {
    RainReplay replay(default_seed, GetParam());
    replay.run_until_locked(2);
    for (const rain_test::ReplayedStep& step : replay.history()) {
        if (step.locked) {
            ASSERT_EQ(step.fourth_draw, 0);
        }
    }

    RainRun run(GetParam());
    run.play_steps(replay.steps());
    EXPECT_EQ(run.board.locked_count, 2);
    EXPECT_EQ(run.board.printed_count, replay.printed());
    for (int column = 2; column <= 79; ++column)
        EXPECT_EQ(run.board.column_locked[static_cast<std::size_t>(column)],
                  replay.is_locked(column))
            << "column " << column;
}

INSTANTIATE_TEST_SUITE_P(Chances, LargeChance,
                         testing::Values(32768, 40000, INT_MAX, -32768, -40000, INT_MIN),
                         chance_name);

// --- The last lock ---

struct LastLockCase {
    const char* name;
    int steps_before_the_last_lock;  // the key arrives this many steps before it
    int locked_count;
    app::Outcome outcome;
};

class KeyNearTheLastLock : public testing::TestWithParam<LastLockCase> {};

TEST_P(KeyNearTheLastLock, OutcomeGoesByTheLockedCount) {
    RainReplay replay(default_seed, 1);
    replay.run_until_complete();
    RainRun run(1);
    run.play_steps(replay.steps() - GetParam().steps_before_the_last_lock);

    EXPECT_EQ(run.board.locked_count, GetParam().locked_count);
    EXPECT_EQ(app::outcome_of(run.board), GetParam().outcome);
    EXPECT_EQ(run.terminal.unread_events(), 1u) << "the key is not consumed";
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyNearTheLastLock,
                         testing::Values(LastLockCase{.name = "DuringTheLockingStep",
                                                      .steps_before_the_last_lock = 0,
                                                      .locked_count = 78,
                                                      .outcome = app::Outcome::complete},
                                         LastLockCase{.name = "OneStepEarlier",
                                                      .steps_before_the_last_lock = 1,
                                                      .locked_count = 77,
                                                      .outcome = app::Outcome::halted}),
                         test_support::case_name<LastLockCase>);

// --- The pace: the lock chance is the length of the show ---

struct ShowLength {
    std::int32_t lock_chance;
    double shortest_seconds;
    double longest_seconds;
};

void PrintTo(const ShowLength& c, std::ostream* out) {
    *out << "lock chance " << c.lock_chance;
}

class RainPace : public testing::TestWithParam<ShowLength> {};

// The console's waits are the time a viewer watches; the in-memory terminal
// takes no time of its own, so they add up to the whole show.
TEST_P(RainPace, CompleteRunLastsAsLongAsOnAPcConsole) {
    RainRun run(GetParam().lock_chance, default_seed, console::Pace::standard());
    run.play();
    ASSERT_TRUE(run.board.complete());
    double seconds = 0;
    for (const std::int64_t wait : run.terminal.waits_ns())
        seconds += static_cast<double>(wait) / 1e9;
    EXPECT_GE(seconds, GetParam().shortest_seconds);
    EXPECT_LE(seconds, GetParam().longest_seconds);
}

INSTANTIATE_TEST_SUITE_P(
    LockChances, RainPace,
    testing::Values(
        ShowLength{.lock_chance = 100, .shortest_seconds = 0.8, .longest_seconds = 1.3},
        ShowLength{.lock_chance = 1000, .shortest_seconds = 6.0, .longest_seconds = 10.0},
        ShowLength{.lock_chance = 10000, .shortest_seconds = 60.0, .longest_seconds = 100.0}),
    [](const testing::TestParamInfo<ShowLength>& param_info) {
        return std::to_string(param_info.param.lock_chance);
    });

}  // namespace
