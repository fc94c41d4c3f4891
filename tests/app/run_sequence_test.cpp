#include "app/run_sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/run_settings.h"
#include "console/console.h"
#include "console/memory_terminal.h"
#include "runtime/random_source.h"
#include "support/temp_directory.h"

namespace {

using Arguments = std::vector<std::string>;

constexpr std::int32_t fixed_second = 1577836800;  // 2020-01-01 00:00:00 UTC
std::int32_t fixed_clock() { return fixed_second; }

console::KeyEvent press(std::uint16_t virtual_key, std::uint8_t character = 0) {
    return console::KeyEvent{true, virtual_key, 0, character};
}

class RunSequence : public testing::Test {
protected:
    int run(const Arguments& arguments) {
        console::Console console(terminal);
        app::RunEnvironment environment;
        environment.clock = fixed_clock;
        environment.standard_output = output.file();
        environment.directory_path = directory_path.c_str();
        const int status = app::run_decrypt(console, arguments, environment);
        final_attribute = console.attribute();
        final_screen = console.screen();
        cursor_placed = console.cursor().has_value();
        return status;
    }

    test_support::TempDirectory directory;
    // An empty directory: count byte 0.
    std::string directory_path = directory.write_file("hosts.dat", std::string(1, '\0'));
    test_support::CapturedStream output;
    console::MemoryTerminal terminal;
    console::ScreenModel final_screen{0, 0};
    std::uint8_t final_attribute = 0;
    bool cursor_placed = false;
};

struct MessageCase {
    Arguments arguments;
    bool directory_exists;
    const char* console_text;
    const char* output_text;
};

void PrintTo(const MessageCase& c, std::ostream* os) {
    *os << testing::PrintToString(c.arguments) << (c.directory_exists ? "" : " without directory");
}

class StartUpMessages : public RunSequence, public testing::WithParamInterface<MessageCase> {};

TEST_P(StartUpMessages, AreWrittenOnTheirChannelAndEndTheRun) {
    if (!GetParam().directory_exists) directory_path = (directory.path() / "absent.dat").string();
    EXPECT_EQ(run(GetParam().arguments), 0);
    EXPECT_EQ(terminal.unplaced_text(), GetParam().console_text);
    EXPECT_EQ(output.text(), GetParam().output_text);
    // Nothing else happened: no clear, no cursor change, no pause, no key read.
    EXPECT_FALSE(cursor_placed);
    EXPECT_EQ(terminal.cursor_shape(), console::CursorShape::normal);
    EXPECT_EQ(terminal.slept_milliseconds(), 0);
    EXPECT_EQ(final_attribute, 0x07);
}

constexpr const char* parameters_message = "ERROR: Incorrect parameters.\r\n";
constexpr const char* code_message = "ERROR: Incorrect target code, must be four characters.\r\n";
constexpr const char* not_found_message = "Error: hosts.dat not found.\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, StartUpMessages,
    testing::Values(
        MessageCase{{"decrypt"}, true, parameters_message, ""},
        MessageCase{{"decrypt", "1", "2", "3", "4"}, true, parameters_message, ""},
        MessageCase{{"decrypt", "1", "2", "3", "4", "ABCD", "x"}, true, parameters_message, ""},
        MessageCase{{"decrypt", "1", "2", "3"}, false, parameters_message, ""},
        MessageCase{{"decrypt", "1", "2", "3", "4", "ABC"}, true, code_message, ""},
        MessageCase{{"decrypt", "1", "2", "3", "4", "ABCDE"}, true, code_message, ""},
        MessageCase{{"decrypt", "1", "2", "3", "4", ""}, false, code_message, ""},
        MessageCase{{"decrypt", "1", "2", "3", "4", "ABCDE"}, false, code_message, ""},
        MessageCase{{"decrypt", "1", "2", "3", "4", "ABCD"}, false, "", not_found_message},
        MessageCase{{"decrypt", "x", "y", "z", "w", "?! 7"}, false, "", not_found_message}));

TEST(RunSettings, ReducesColoursAboveFifteenAndKeepsTheCodeAsTyped) {
    const app::RunSettings settings =
        app::parse_run_settings({"decrypt", "31", "15", "-1", "20000", "ab c"});
    EXPECT_EQ(settings.rain_colour, 15);
    EXPECT_EQ(settings.panel_colour, 15);
    EXPECT_EQ(settings.lock_colour, -1);
    EXPECT_EQ(settings.lock_chance, 20000);
    EXPECT_STREQ(settings.target_code.data(), "ab c");
}

struct ReductionCase {
    const char* argument;
    std::int32_t colour;
};

void PrintTo(const ReductionCase& c, std::ostream* os) { *os << c.argument; }

class ColourReduction : public testing::TestWithParam<ReductionCase> {};

TEST_P(ColourReduction, TakesValuesAboveFifteenModuloSixteen) {
    const auto settings =
        app::parse_run_settings({"d", GetParam().argument, "1", "1", "1", "ABCD"});
    EXPECT_EQ(settings.rain_colour, GetParam().colour);
}

INSTANTIATE_TEST_SUITE_P(Cases, ColourReduction,
                         testing::Values(ReductionCase{"16", 0}, ReductionCase{"31", 15},
                                         ReductionCase{"100", 4}, ReductionCase{"255", 15},
                                         ReductionCase{"15", 15}, ReductionCase{"0", 0},
                                         ReductionCase{"-1", -1}, ReductionCase{"-200", -200},
                                         ReductionCase{"abc", 0},
                                         ReductionCase{"2147483647", 15},
                                         ReductionCase{"4294967295", -1}));

TEST(RandomDefaults, DrawOnlyForZeroValuesInTheFixedOrder) {
    app::RunSettings settings = app::parse_run_settings({"d", "16", "7", "0", "0", "ABCD"});
    runtime::RandomSource random;
    random.seed_random(42);
    app::apply_random_defaults(settings, random);

    runtime::RandomSource expected;
    expected.seed_random(42);
    EXPECT_EQ(settings.rain_colour, expected.next_random() % 15 + 1);
    EXPECT_EQ(settings.panel_colour, 7);
    EXPECT_EQ(settings.lock_colour, expected.next_random() % 15 + 1);
    EXPECT_EQ(settings.lock_chance, expected.next_random() % 10000 + 1);
    EXPECT_EQ(random.next_random(), expected.next_random()) << "exactly three draws were taken";
}

TEST(RandomDefaults, NonZeroValuesTakeNoDraw) {
    app::RunSettings settings = app::parse_run_settings({"d", "-1", "5", "15", "20000", "ABCD"});
    runtime::RandomSource random;
    app::apply_random_defaults(settings, random);
    EXPECT_EQ(settings.rain_colour, -1);
    EXPECT_EQ(settings.lock_chance, 20000);
    EXPECT_EQ(random.next_random(), 346) << "the generator is untouched";
}

TEST_F(RunSequence, PreparesBothScreensAndPausesBeforeEach) {
    // F1 at the target panel leaves its code pending, so the rain ends at once; an
    // arrow at the last closing read keeps the screen as the run left it.
    terminal.queue_events({press(0x70), press(0x26)});
    EXPECT_EQ(run({"decrypt", "1", "2", "3", "4", "ABCD"}), 0);
    EXPECT_EQ(terminal.slept_milliseconds(), 2000);
    EXPECT_EQ(terminal.cursor_shape(), console::CursorShape::hidden);
    EXPECT_EQ(output.text(), "");
    // The rain screen: cleared in the rain colour, nothing printed outside the
    // HALTED panel, which is in the panel colour.
    EXPECT_EQ(final_screen.cell({1, 1}), (console::Cell{' ', 0x01}));
    EXPECT_EQ(final_screen.cell({40, 20}), (console::Cell{' ', 0x01}));
    EXPECT_EQ(final_screen.cell({29, 12}), (console::Cell{0xDA, 0x02}));
    EXPECT_EQ(final_attribute, 0x02);
    EXPECT_EQ(terminal.unread_events(), 0u);
}

TEST_F(RunSequence, SameClockSecondGivesTheSameRun) {
    // Random colours and a complete rain; the closing arrow keeps the screen.
    const Arguments arguments{"decrypt", "0", "0", "0", "1", "ABCD"};
    const auto script = [this] {
        terminal.queue_event(press('A', 'a'));
        terminal.queue_event_after_polls(press(0x26), 1'000'000'000);
    };
    script();
    run(arguments);
    const console::ScreenModel first = final_screen;
    ASSERT_EQ(first.cell({29, 9}).glyph, 0xDA) << "the rain should have completed";

    script();
    run(arguments);
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column)
            ASSERT_EQ(final_screen.cell({column, row}), first.cell({column, row}));
}

}  // namespace
