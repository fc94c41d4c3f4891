/*
 * Plays whole runs of the program inside the test process and compares the messages, screens,
 * cursor and closing behaviour with fixed expectations. A fixture writes a directory file to a
 * temporary folder, a test queues keys on a terminal in memory, and run() then plays the run and
 * stores its result beside the terminal for the checks. Keys have to be queued before run(),
 * because the call returns only when the run is over. The seed is pinned to one clock second, so
 * the rain repeats exactly and RainReplay can predict its digits and length. Smaller tests check
 * the parsing of settings and their random defaults without a run.
 */
#include "app/run_sequence.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/outcome_panel.h"
#include "app/run_settings.h"
#include "console/console.h"
#include "console/memory_terminal.h"
#include "runtime/random_source.h"
#include "testing/support/case_name.h"
#include "testing/support/directory_bytes.h"
#include "testing/support/in_process_run.h"
#include "testing/support/keys.h"
#include "testing/support/temp_directory.h"
#include "tests/app/rain_replay.h"
#include "tests/app/recording_terminal.h"
#include "tests/app/screen_text.h"

namespace {

using test_support::Arguments;
using test_support::f1_key;
using test_support::letter;
using test_support::PrintTo;
using test_support::typed_when_read;
using test_support::up_arrow;

// Whole runs without a pace: keys arrive at exact steps of the rain.
test_support::PlayedRun play(console::MemoryTerminal& terminal, const Arguments& arguments,
                             const std::string& directory_path) {
    // Without a pace, a key's arrival is tied to a count of keyboard polls and not to elapsed
    // time, so a slow machine cannot move it to another step of the rain.
    return test_support::play_run(terminal, {.arguments = arguments,
                                             .directory_path = directory_path,
                                             .pace = console::Pace::as_fast_as_possible()});
}

// A run played on a terminal in memory, with its directory file in a folder of
// its own.
template <typename TerminalType>
class PlayedRunTest : public testing::Test {
protected:
    // The screen defaults to the console's usual size and start-up attribute; WholeRun passes its
    // own to get a blue background. The file is written here, so it exists before any test body
    // starts.
    explicit PlayedRunTest(const std::string& directory_bytes,
                           console::ScreenInfo screen = {console::screen_width,
                                                         console::screen_height,
                                                         console::start_up_attribute})
        : directory_path(directory.write_file("hosts.dat", directory_bytes)), terminal(screen) {}

    // Reads directory_path at the time of the call, so a test may point it elsewhere first. A
    // second call replaces `played` but keeps the same terminal, whose queued events and counters
    // carry over; a test that needs the first result must copy it, as
    // SameClockSecondGivesTheSameRun does with the screen.
    int run(const Arguments& arguments) {
        played = play(terminal, arguments, directory_path);
        return played.status;
    }

    // Must stay declared above directory_path: members are initialised in declaration order, and
    // the path comes from a call on this object. With the two swapped, write_file would run on a
    // folder not yet constructed.
    test_support::TempDirectory directory;
    std::string directory_path;
    TerminalType terminal;
    test_support::PlayedRun played;
};

// With no entries in the directory, a typed code such as ABCD cannot be found there, so these runs
// don't depend on a match.
class RunSequence : public PlayedRunTest<console::MemoryTerminal> {
protected:
    // An empty directory: count byte 0.
    RunSequence() : PlayedRunTest(test_support::directory(0, {})) {}
};

// What stands at the directory file's path.
enum class DirectoryFile { present, absent, folder };

// A case names the one channel its message belongs on. The other keeps its empty default, and
// since the test compares both, a message that is repeated or sent to the wrong channel fails too.
struct MessageCase {
    const char* name;
    Arguments args;
    DirectoryFile directory = DirectoryFile::present;
    const char* on_console = "";
    const char* on_output = "";
};

// Builds on RunSequence so that `present` means a readable, empty directory file, already written
// by the fixture before the case changes the path.
class StartUpMessages : public RunSequence, public testing::WithParamInterface<MessageCase> {};

// Each of these messages ends the run with status 0, so the status cannot tell an error from a
// normal end; the two text channels have to.
TEST_P(StartUpMessages, AreWrittenOnTheirChannelAndEndTheRun) {
    // Has to come before run(), which takes whatever directory_path holds at that moment.
    switch (GetParam().directory) {
        case DirectoryFile::present:
            break;
        case DirectoryFile::absent:
            directory_path = (directory.path() / "absent.dat").string();
            break;
        case DirectoryFile::folder:
            // Something does exist at this path, but it cannot be read as a file. A check for mere
            // existence would let this case through, and the not-found message is still expected.
            directory_path = (directory.path() / "folder.dat").string();
            std::filesystem::create_directory(directory_path);
            break;
    }
    EXPECT_EQ(run(GetParam().args), 0);
    EXPECT_EQ(terminal.unplaced_text(), GetParam().on_console);
    EXPECT_EQ(played.output, GetParam().on_output);
    // Nothing else happened: no clear, no cursor change, no pause, no key read.
    EXPECT_FALSE(played.cursor.has_value());
    // These are the values of an untouched terminal. A run that gets past the messages hides the
    // cursor and sleeps 2000 ms in total, so reaching the first panel would show here.
    EXPECT_EQ(terminal.cursor_shape(), console::CursorShape::normal);
    EXPECT_EQ(terminal.slept_milliseconds(), 0);
    EXPECT_EQ(played.attribute, console::start_up_attribute);
}

// Colours and chance of no consequence, and the code under test.
Arguments with_code(const char* code) {
    // The four leading values are non-zero, so a case built with this helper differs from the next
    // only in its code and its directory.
    return {"1", "2", "3", "4", code};
}

constexpr const char* parameters_message = "ERROR: Incorrect parameters.\r\n";
constexpr const char* code_message = "ERROR: Incorrect target code, must be four characters.\r\n";
constexpr const char* not_found_message = "Error: hosts.dat not found.\r\n";

// The cases that combine two mistakes pin the order of the checks: argument count first, then code
// length, then the directory. Three arguments with no directory still give the parameters message,
// and ABCDE with no directory gives the code message. The case x, y, z, w shows that text in place
// of numbers is no error in itself, and its code "?! 7" passes because it has four characters, the
// space included.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartUpMessages,
    testing::Values(
        // Too few or too many arguments, whatever they are.
        MessageCase{.name = "NoArguments", .args = {}, .on_console = parameters_message},
        MessageCase{.name = "FourArguments",
                    .args = {"1", "2", "3", "4"},
                    .on_console = parameters_message},
        MessageCase{.name = "SixArguments",
                    .args = {"1", "2", "3", "4", "ABCD", "x"},
                    .on_console = parameters_message},
        MessageCase{.name = "HelpAmongOtherArguments",
                    .args = {"--help", "2", "3", "4", "ABCD", "x"},
                    .on_console = parameters_message},
        MessageCase{.name = "ThreeArgumentsWithoutDirectory",
                    .args = {"1", "2", "3"},
                    .directory = DirectoryFile::absent,
                    .on_console = parameters_message},
        // A code of other than four characters.
        MessageCase{
            .name = "ThreeCharacterCode", .args = with_code("ABC"), .on_console = code_message},
        MessageCase{
            .name = "FiveCharacterCode", .args = with_code("ABCDE"), .on_console = code_message},
        MessageCase{.name = "EmptyCodeWithoutDirectory",
                    .args = with_code(""),
                    .directory = DirectoryFile::absent,
                    .on_console = code_message},
        MessageCase{.name = "FiveCharacterCodeWithoutDirectory",
                    .args = with_code("ABCDE"),
                    .directory = DirectoryFile::absent,
                    .on_console = code_message},
        // No directory file to read.
        MessageCase{.name = "DirectoryMissing",
                    .args = with_code("ABCD"),
                    .directory = DirectoryFile::absent,
                    .on_output = not_found_message},
        MessageCase{.name = "AnyArgumentsWithoutDirectory",
                    .args = {"x", "y", "z", "w", "?! 7"},
                    .directory = DirectoryFile::absent,
                    .on_output = not_found_message},
        MessageCase{.name = "FolderInPlaceOfTheDirectory",
                    .args = with_code("ABCD"),
                    .directory = DirectoryFile::folder,
                    .on_output = not_found_message}),
    test_support::case_name<MessageCase>);

// The first element stands for the program's name, so the rain colour is the second. 31 becomes 31
// - 16 = 15, 15 is not above fifteen and stays, and -1 is left negative. The lock chance is not
// reduced as colours are: 20000 comes through whole, above the 10000 that a random chance can
// reach.
TEST(RunSettings, ReducesColoursAboveFifteenAndKeepsTheCodeAsTyped) {
    const app::RunSettings settings =
        app::parse_run_settings({"decrypt", "31", "15", "-1", "20000", "ab c"});
    EXPECT_EQ(settings.rain_colour, 15);
    EXPECT_EQ(settings.panel_colour, 15);
    EXPECT_EQ(settings.lock_colour, -1);
    EXPECT_EQ(settings.lock_chance, 20000);
    EXPECT_STREQ(settings.target_code.data(), "ab c");
}

// One argument as typed and the rain colour it should give; the other settings are held constant
// in the test.
struct ReductionCase {
    const char* argument;
    std::int32_t colour;
};

// GoogleTest finds this overload through the type's namespace and prints the argument as the
// parameter's value, instead of a dump of the struct's bytes.
void PrintTo(const ReductionCase& c, std::ostream* os) {
    *os << c.argument;
}

class ColourReduction : public testing::TestWithParam<ReductionCase> {};

// Checks the rain colour alone; the test above covers the panel and lock colours with one value
// each.
TEST_P(ColourReduction, TakesValuesAboveFifteenModuloSixteen) {
    const auto settings =
        app::parse_run_settings({"d", GetParam().argument, "1", "1", "1", "ABCD"});
    EXPECT_EQ(settings.rain_colour, GetParam().colour);
}

// Worked values: 100 = 6 * 16 + 4 gives 4, and 255 gives 15. Negative values are not above
// fifteen, so -200 stays as it is, and text without a number counts as 0. 4294967295 is expected
// to wrap to -1 as a 32-bit value before the comparison, which then leaves it alone; reducing it
// first would give 15.
INSTANTIATE_TEST_SUITE_P(Cases, ColourReduction,
                         testing::Values(ReductionCase{.argument = "16", .colour = 0},
                                         ReductionCase{.argument = "31", .colour = 15},
                                         ReductionCase{.argument = "100", .colour = 4},
                                         ReductionCase{.argument = "255", .colour = 15},
                                         ReductionCase{.argument = "15", .colour = 15},
                                         ReductionCase{.argument = "0", .colour = 0},
                                         ReductionCase{.argument = "-1", .colour = -1},
                                         ReductionCase{.argument = "-200", .colour = -200},
                                         ReductionCase{.argument = "abc", .colour = 0},
                                         ReductionCase{.argument = "2147483647", .colour = 15},
                                         ReductionCase{.argument = "4294967295", .colour = -1}));

// The rain colour 16 reduces to 0 and therefore counts as a request for a random one. 14544 % 15 +
// 1 = 10 is the rain colour. The panel's 7 takes no draw, so the second number goes to the lock
// colour: 24056 % 15 + 1 = 12. The chance is 29925 % 10000 + 1 = 9926.
TEST(RandomDefaults, DrawOnlyForZeroValuesInTheFixedOrder) {
    // Seeded with 42 the generator draws 14544, 24056, 29925, 21512: a colour
    // from 1 to 15 and a chance from 1 to 10000 are made of the first three.
    app::RunSettings settings = app::parse_run_settings({"d", "16", "7", "0", "0", "ABCD"});
    runtime::RandomSource random;
    random.seed_random(42);
    app::apply_random_defaults(settings, random);

    EXPECT_EQ(settings.rain_colour, 10);
    EXPECT_EQ(settings.panel_colour, 7);
    EXPECT_EQ(settings.lock_colour, 12);
    EXPECT_EQ(settings.lock_chance, 9926);
    // A further draw would have used up 21512, and one draw fewer would leave 29925 here. The
    // count matters because the rain goes on with the same generator: a draw more or less would
    // shift each digit after it.
    EXPECT_EQ(random.next_random(), 21512) << "exactly three draws were taken";
}

// Negative values count as given, not as missing. The generator is left unseeded on purpose; its
// first number is 346, so a draw taken by mistake would show as a later number.
TEST(RandomDefaults, NonZeroValuesTakeNoDraw) {
    app::RunSettings settings = app::parse_run_settings({"d", "-1", "5", "15", "20000", "ABCD"});
    runtime::RandomSource random;
    app::apply_random_defaults(settings, random);
    EXPECT_EQ(settings.rain_colour, -1);
    EXPECT_EQ(settings.lock_chance, 20000);
    EXPECT_EQ(random.next_random(), 346) << "the generator is untouched";
}

// Uses distinct colours for rain, panel and lock, so that a mix-up between them shows in the
// attributes checked below.
TEST_F(RunSequence, PreparesBothScreensAndPausesBeforeEach) {
    // F1 at the target panel leaves its code pending, so the rain ends at once; an
    // arrow at the last closing read keeps the screen as the run left it.
    terminal.queue_events({f1_key(), up_arrow()});
    EXPECT_EQ(run({"1", "2", "3", "4", "ABCD"}), 0);
    // The sum of the pauses over the whole run. The terminal in memory counts the time asked for,
    // and nothing here waits for it.
    EXPECT_EQ(terminal.slept_milliseconds(), 2000);
    EXPECT_EQ(terminal.cursor_shape(), console::CursorShape::hidden);
    EXPECT_EQ(played.output, "");
    // The rain screen: cleared in the rain colour, nothing printed outside the
    // HALTED panel, which is in the panel colour.
    EXPECT_EQ(played.screen.cell({1, 1}), (console::Cell{' ', 0x01}));
    // Column 40, row 20 lies within the rain's area but below the panel, so a blank in the rain
    // colour shows that no digit fell there.
    EXPECT_EQ(played.screen.cell({40, 20}), (console::Cell{' ', 0x01}));
    // 0xDA is the upper left corner of a box in the console's character set. The halted panel
    // starts at column 29, row 12; the panel of a completed rain starts at row 9.
    EXPECT_EQ(played.screen.cell({29, 12}), (console::Cell{0xDA, 0x02}));
    EXPECT_EQ(played.attribute, 0x02);
    EXPECT_EQ(terminal.unread_events(), 0u);
}

// Zero colours make the run take random draws before the rain, so equal screens cover both the
// defaults and the digits. The chance of 1 keeps the rain short.
TEST_F(RunSequence, SameClockSecondGivesTheSameRun) {
    // Random colours and a complete rain; the closing arrow keeps the screen.
    const Arguments arguments{"0", "0", "0", "1", "ABCD"};
    // Queued afresh for each run, since the first run uses up both events. The arrow is held back
    // until a read waits for it; if it were there earlier, the rain's own key test would see it
    // and halt.
    const auto script = [this] {
        terminal.queue_event(letter('a'));
        terminal.queue_event_after_polls(up_arrow(), typed_when_read);
    };
    script();
    run(arguments);
    // A copy, because the next run() overwrites `played`.
    const console::Screen first = played.screen;
    // Guards the comparison: two runs halted at once would also match. A box corner on row 9
    // belongs to the completed panel only, as the halted one begins at row 12.
    ASSERT_EQ(first.cell({29, 9}).glyph, 0xDA) << "the rain should have completed";

    script();
    run(arguments);
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column)
            ASSERT_EQ(played.screen.cell({column, row}), first.cell({column, row}));
}

// --- Whole runs, from the target panel through the rain to the closing keys ---

// Rain 2, panel 15 and lock 14 on the blue background of the console.
constexpr std::uint8_t blue_console_attribute = 0x17;
// Colour 15 over the console's background: a selected colour replaces the low four bits of 0x17
// and leaves the blue in the high four.
constexpr std::uint8_t panel_cells = 0x1F;

// The attributes follow from the run's arguments: rain 2 gives 0x12, lock 14 gives 0x1E and panel
// 15 gives 0x1F. 0x10 is colour 0 on blue, found on the blocks that fill the locked columns. A
// test that reads attributes through this legend has to pass the same three colours.
const screen_text::Legend run_legend{{0x12, '.'}, {0x1E, 'L'}, {0x10, 'B'}, {panel_cells, 'P'}};

using screen_text::panel_row;

// The steps a complete rain takes with this seed and chance.
int steps_to_complete(std::int32_t lock_chance) {
    // The length has to be replayed, not calculated. With chance 1 each digit printed from number
    // 2858 on locks a column, so exactly 2857 + 78 = 2935 digits are printed, but steps that fall
    // on a locked column print nothing and still count. The result fits a run only if its settings
    // are all non-zero, so that the rain gets the generator's first draw.
    rain_test::RainReplay replay(test_support::pinned_second, lock_chance);
    replay.run_until_complete();
    return replay.steps();
}

// Needs the recording terminal because a restoring run blanks its own panel. The directory holds
// the single code x9k2, so ABCD is not found and X9K2 is.
class WholeRun : public PlayedRunTest<app_test::RecordingTerminal> {
protected:
    WholeRun()
        : PlayedRunTest(test_support::one_target_directory("x9k2"),
                        {80, 25, blue_console_attribute}) {}
};

// The screen a complete run with lock chance 3 leaves under an arrow key; NAME stands
// for the four characters of the name.
const std::vector<std::string> complete_run_rows{
    "                                                                                ",
    " 011010010100110111110101010001100011110111101000010100011001111000111100110101 ",
    "                                                                                ",
    " ██████████████████████████████████████████████████████████████████████████████ ",
    " ██████████████████████████████████████████████████████████████████████████████ ",
    " ██████████████████████████████████████████████████████████████████████████████ ",
    " ██████████████████████████████████████████████████████████████████████████████ ",
    " ██████████████████████████████████████████████████████████████████████████████ ",
    " ███████████████████████████┌─────────────────────────┐████████████████████████ ",
    " ███████████████████████████│   \"NAME\" DECRYPT DONE   │████████████████████████ ",
    " ███████████████████████████├─────────────────────────┤████████████████████████ ",
    " ███████████████████████████│      0110100101001      │████████████████████████ ",
    " ███████████████████████████│      1011111010101      │████████████████████████ ",
    " ███████████████████████████│      0001100011110      │████████████████████████ ",
    " ███████████████████████████│      1111010000101      │████████████████████████ ",
    " ███████████████████████████│      0001100111100      │████████████████████████ ",
    " ███████████████████████████│      0111100110101      │████████████████████████ ",
    " ███████████████████████████└─────────────────────────┘████████████████████████ ",
    " ██████████████████████████████████████████████████████████████████████████████ ",
    " ██████████████████████████████████████████████████████████████████████████████ ",
    " ██████████████████████████████████████████████████████████████████████████████ ",
    " ██████████████████████████████████████████████████████████████████████████████ ",
    " ██████████████████████████████████████████████████████████████████████████████ ",
    " ██████████████████████████████████████████████████████████████████████████████ ",
    " ██████████████████████████████████████████████████████████████████████████████ ",
};
// One letter per cell, translated through run_legend. Row 2 holds the 78 locked digits in columns
// 2 to 79, the blocks fill rows 4 to 24 beneath them, and the panel covers columns 29 to 55 of
// rows 9 to 18. The outer columns and rows 1, 3 and 25 keep the rain colour from the clear.
const std::vector<std::string> complete_run_attributes{
    "................................................................................",
    ".LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL.",
    "................................................................................",
    ".BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB.",
    ".BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB.",
    ".BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB.",
    ".BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB.",
    ".BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB.",
    ".BBBBBBBBBBBBBBBBBBBBBBBBBBBPPPPPPPPPPPPPPPPPPPPPPPPPPPBBBBBBBBBBBBBBBBBBBBBBBB.",
    ".BBBBBBBBBBBBBBBBBBBBBBBBBBBPPPPPPPPPPPPPPPPPPPPPPPPPPPBBBBBBBBBBBBBBBBBBBBBBBB.",
    ".BBBBBBBBBBBBBBBBBBBBBBBBBBBPPPPPPPPPPPPPPPPPPPPPPPPPPPBBBBBBBBBBBBBBBBBBBBBBBB.",
    ".BBBBBBBBBBBBBBBBBBBBBBBBBBBPPPPPPPPPPPPPPPPPPPPPPPPPPPBBBBBBBBBBBBBBBBBBBBBBBB.",
    ".BBBBBBBBBBBBBBBBBBBBBBBBBBBPPPPPPPPPPPPPPPPPPPPPPPPPPPBBBBBBBBBBBBBBBBBBBBBBBB.",
    ".BBBBBBBBBBBBBBBBBBBBBBBBBBBPPPPPPPPPPPPPPPPPPPPPPPPPPPBBBBBBBBBBBBBBBBBBBBBBBB.",
    ".BBBBBBBBBBBBBBBBBBBBBBBBBBBPPPPPPPPPPPPPPPPPPPPPPPPPPPBBBBBBBBBBBBBBBBBBBBBBBB.",
    ".BBBBBBBBBBBBBBBBBBBBBBBBBBBPPPPPPPPPPPPPPPPPPPPPPPPPPPBBBBBBBBBBBBBBBBBBBBBBBB.",
    ".BBBBBBBBBBBBBBBBBBBBBBBBBBBPPPPPPPPPPPPPPPPPPPPPPPPPPPBBBBBBBBBBBBBBBBBBBBBBBB.",
    ".BBBBBBBBBBBBBBBBBBBBBBBBBBBPPPPPPPPPPPPPPPPPPPPPPPPPPPBBBBBBBBBBBBBBBBBBBBBBBB.",
    ".BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB.",
    ".BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB.",
    ".BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB.",
    ".BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB.",
    ".BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB.",
    ".BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB.",
    ".BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB.",
};
// The second row of the picture without its blank edges. The picture is compared with the program
// and this string with the replay, so the two have to be changed together.
constexpr const char* complete_run_digits =
    "011010010100110111110101010001100011110111101000010100011001111000111100110101";

// `shown` has to be four bytes long like `typed`, because it takes the place of NAME and the row
// must keep its width.
struct CompleteRunCase {
    const char* name;
    const char* typed;
    const char* shown;
};

class CompleteRun : public WholeRun, public testing::WithParamInterface<CompleteRunCase> {};

// Lets the rain complete with chance 3, so which digit locks a column depends on the fourth draw;
// with chance 1 that draw would decide nothing.
TEST_P(CompleteRun, LeavesTheDonePanelOverTheLockedBoard) {
    terminal.queue_event(letter('a'));
    // A completed rain is followed by one closing read. The arrow makes it return zero, which
    // keeps the finished screen in place for the comparison.
    terminal.queue_event_after_polls(up_arrow(), typed_when_read);
    EXPECT_EQ(run({"2", "15", "14", "3", GetParam().typed}), 0);

    std::vector<std::string> expected = complete_run_rows;
    // Searches for the placeholder instead of using a column number: the box characters take
    // several bytes each, so byte offsets in this row don't match columns.
    expected[9].replace(expected[9].find("NAME"), 4, GetParam().shown);
    EXPECT_EQ(screen_text::rows_of(played.screen), expected);
    EXPECT_EQ(screen_text::attributes_of(played.screen, run_legend), complete_run_attributes);
    EXPECT_EQ(terminal.cursor_shape(), console::CursorShape::hidden);
    EXPECT_EQ(terminal.unread_events(), 0u);

    // A second opinion on the same digits. If the picture fails and this passes, the program has
    // moved away from the rules; if both fail, suspect the seed or the generator they share.
    rain_test::RainReplay replay(test_support::pinned_second, 3);
    replay.run_until_complete();
    std::string replayed_digits;
    for (int column = 2; column <= 79; ++column)
        replayed_digits += replay.digit_of(column);
    EXPECT_EQ(replayed_digits, complete_run_digits) << "the picture holds the replayed digits";
}

// X9K2 matches the entry x9k2 whatever the case of its letters, and the panel then shows the
// file's spelling. Q7?z has no entry and appears exactly as typed.
INSTANTIATE_TEST_SUITE_P(
    Names, CompleteRun,
    testing::Values(
        CompleteRunCase{
            .name = "FoundShowsTheCodeAsTheFileSpellsIt", .typed = "X9K2", .shown = "x9k2"},
        CompleteRunCase{.name = "NotFoundShowsTheCodeAsTyped", .typed = "Q7?z", .shown = "Q7?z"}),
    test_support::case_name<CompleteRunCase>);

// Compares the full screen, so a single digit printed before the rain's first key test would fail
// it.
TEST_F(WholeRun, ExtendedKeyAtTheTargetPanelHaltsBeforeAnyDigitFalls) {
    // F1 leaves its code pending: the rain's first test sees it, the first closing
    // read returns it at once and the second read waits for the arrow.
    terminal.queue_event(f1_key());
    terminal.queue_event_after_polls(up_arrow(), typed_when_read);
    EXPECT_EQ(run({"2", "15", "14", "1", "ABCD"}), 0);

    std::vector<std::string> expected(25, std::string(80, ' '));
    std::vector<std::string> expected_attributes(25, std::string(80, '.'));
    // 28 blanks, a panel of 27 columns and 25 blanks make up the 80 columns.
    const std::string left(28, ' ');
    const std::string right(25, ' ');
    expected[11] = left + "┌─────────────────────────┐" + right;
    expected[12] = left + "│    DECRYPTION HALTED    │" + right;
    expected[13] = left + "└─────────────────────────┘" + right;
    // The indexes count from 0, so 11 to 13 are screen rows 12 to 14 and offset 28 is column 29.
    // Replacing by offset works here because attributes are one byte per cell; the rows above,
    // with their multi-byte box characters, are assembled whole.
    for (int row = 11; row <= 13; ++row)
        expected_attributes[static_cast<std::size_t>(row)].replace(28, 27, 27, 'P');
    EXPECT_EQ(screen_text::rows_of(played.screen), expected);
    EXPECT_EQ(screen_text::attributes_of(played.screen, run_legend), expected_attributes);
    EXPECT_EQ(terminal.unread_events(), 0u) << "the second read took the arrow";
    EXPECT_EQ(terminal.cursor_shape(), console::CursorShape::hidden);
}

// --- Closing keys in a whole run ---
//
// The closing-key rule itself (which keys are read, and when the screen is
// restored) is tabled with the outcome panel. A whole run shows what only it
// can: the key that halted the rain, or the code F1 left at the target panel,
// reaching the closing reads; keys waiting when the last column locks; reads
// failing from the start.

// Unless a case says otherwise, a letter dismisses the target panel, no key
// reaches the rain, a letter answers the closing reads and the run restores.
struct ClosingRunCase {
    // The fields follow the order of the run: target panel, rain, last lock, closing reads, then
    // what is expected. An empty optional means that no key arrives at that point.
    const char* name;
    std::optional<console::KeyEvent> target_key = test_support::letter('a');
    std::optional<console::KeyEvent> key_in_warm_up = {};    // reaches the rain as it starts
    std::optional<console::KeyEvent> key_at_last_lock = {};  // waits as the last column locks
    std::vector<console::KeyEvent> closing_keys = {test_support::letter('q')};  // once a read waits
    // The one expectation without a default that suits most runs, so each case in the table states
    // it.
    app::Outcome outcome;
    bool restored = true;
    // Keys still queued at the end, which shows how many closing reads took place: a read too many
    // would lower the count.
    std::size_t left_unread = 0;
};

class ClosingRun : public WholeRun, public testing::WithParamInterface<ClosingRunCase> {
protected:
    // Has to run before run(), and in the order in which the keys should arrive.
    void script() {
        const ClosingRunCase& c = GetParam();
        if (c.target_key) terminal.queue_event(*c.target_key);
        // 100 polls fall long before digit 2858, the first that can lock a column, so the rain is
        // certain to halt unfinished.
        if (c.key_in_warm_up) terminal.queue_event_after_polls(*c.key_in_warm_up, 100);
        // The chance of 1 must match the one passed to run(), or the key would arrive while the
        // rain is still testing for keys and halt it, or come too late to be waiting.
        if (c.key_at_last_lock)
            terminal.queue_event_after_polls(*c.key_at_last_lock, steps_to_complete(1));
        for (const console::KeyEvent& key : c.closing_keys)
            terminal.queue_event_after_polls(key, typed_when_read);
    }
};

// A completed rain takes one closing read and a halted one takes up to two, stopping at a read
// that returns zero. An arrow gives zero first and its code on the next read, so it keeps the
// screen; letters and failed reads lead to the restore.
TEST_P(ClosingRun, ShowsItsPanelAndRestoresOnlyWhenNoReadReturnedZero) {
    const ClosingRunCase& c = GetParam();
    script();
    EXPECT_EQ(run({"2", "15", "14", "1", "ABCD"}), 0);

    // The panel as it stood before the restore, or as the run left it.
    const console::Screen& panel_screen = c.restored ? terminal.before_last_clear() : played.screen;
    if (c.outcome == app::Outcome::complete) {
        EXPECT_EQ(panel_row(panel_screen, 10), "│   \"ABCD\" DECRYPT DONE   │");
    } else {
        EXPECT_EQ(panel_row(panel_screen, 13), "│    DECRYPTION HALTED    │");
        // Row 9 would hold the top border of the completed panel, so this rules out that both
        // panels were drawn.
        EXPECT_NE(panel_row(panel_screen, 9), "┌─────────────────────────┐");
    }
    if (c.restored) {
        // The third clear is the restore itself; a run that keeps its screen stops at two.
        EXPECT_EQ(terminal.clears(), 3) << "panel screen, rain screen, restore";
        EXPECT_EQ(screen_text::rows_of(played.screen),
                  std::vector<std::string>(25, std::string(80, ' ')));
        // A legend of its own, since the restore brings back 0x17, the attribute the console had
        // at the start, which run_legend does not contain.
        EXPECT_EQ(screen_text::attributes_of(played.screen, {{blue_console_attribute, 'r'}}),
                  std::vector<std::string>(25, std::string(80, 'r')));
        EXPECT_EQ(played.attribute, blue_console_attribute);
        EXPECT_EQ(played.cursor, (console::Position{1, 1}));
        EXPECT_EQ(terminal.cursor_shape(), console::CursorShape::normal);
    } else {
        EXPECT_EQ(terminal.clears(), 2);
        // The panel's colour was the last one selected, and a run that doesn't restore leaves it
        // that way.
        EXPECT_EQ(played.attribute, panel_cells);
        EXPECT_EQ(terminal.cursor_shape(), console::CursorShape::hidden);
    }
    EXPECT_EQ(terminal.unread_events(), c.left_unread);
}

constexpr auto complete = app::Outcome::complete;
constexpr auto halted = app::Outcome::halted;

// The waiting-key cases expect one unread event because the single read after a completed rain
// takes the waiting key and the default closing letter stays queued. In HaltedByLetterThenLetter
// the rain merely notices the key: the first read takes k and the second q, leaving none.
// EveryReadFailing queues nothing at all, and its rain still runs to completion.
INSTANTIATE_TEST_SUITE_P(
    Paths, ClosingRun,
    testing::Values(
        // The halting key, or the code F1 left, reaching the closing reads.
        ClosingRunCase{.name = "CompleteThenLetter", .outcome = complete},
        ClosingRunCase{
            .name = "HaltedByLetterThenLetter", .key_in_warm_up = letter('k'), .outcome = halted},
        // Had the rain taken the arrow, the letter would be read and restore.
        ClosingRunCase{.name = "HaltedByArrowEndsWithoutASecondRead",
                       .key_in_warm_up = up_arrow(),
                       .outcome = halted,
                       .restored = false,
                       .left_unread = 1},
        ClosingRunCase{
            .name = "F1AtTargetPanelThenLetter", .target_key = f1_key(), .outcome = halted},
        // Keys waiting as the rain completes.
        ClosingRunCase{.name = "LetterWaitingWhenTheLastColumnLocks",
                       .key_at_last_lock = letter('k'),
                       .outcome = complete,
                       .left_unread = 1},
        ClosingRunCase{.name = "ArrowWaitingWhenTheLastColumnLocks",
                       .key_at_last_lock = up_arrow(),
                       .outcome = complete,
                       .restored = false,
                       .left_unread = 1},
        ClosingRunCase{.name = "EveryReadFailing",
                       .target_key = std::nullopt,
                       .closing_keys = {},
                       .outcome = complete}),
    test_support::case_name<ClosingRunCase>);

// Losing the keyboard counts as a reason to halt, unlike never having had a key to read:
// EveryReadFailing completes its rain. 100 polls are too few for any column to lock, so the halted
// panel is certain.
TEST_F(WholeRun, KeyboardLostDuringTheRainEndsItAtItsNextTestAndTheRunRestores) {
    constexpr int polls_before_the_loss = 100;
    terminal.queue_event(letter('a'));
    terminal.queue_event_after_polls(letter('q'), typed_when_read);
    terminal.lose_input_after_polls(polls_before_the_loss);
    EXPECT_EQ(run({"2", "15", "14", "1", "ABCD"}), 0);

    EXPECT_EQ(terminal.polls(), polls_before_the_loss) << "no test after the loss";
    EXPECT_EQ(panel_row(terminal.before_last_clear(), 13), "│    DECRYPTION HALTED    │");
    EXPECT_EQ(terminal.clears(), 3) << "both closing reads failed, which restores";
    EXPECT_EQ(terminal.cursor_shape(), console::CursorShape::normal);
    // The letter a was taken at the target panel before the loss, so the one event left is q.
    EXPECT_EQ(terminal.unread_events(), 1u) << "the closing key never reached a read";
}

// A screen of size zero stands for a missing console. The fixture supplies just the directory file
// here; its own terminal takes no part, which is why play_run is called directly with its own key
// list.
TEST_F(WholeRun, WithoutAConsoleEveryReadFailsAndTheRunRestoresAtOnce) {
    console::MemoryTerminal no_console({0, 0, 0});
    const test_support::PlayedRun without =
        test_support::play_run(no_console, {.arguments = {"2", "15", "14", "1", "ABCD"},
                                            .directory_path = directory_path,
                                            .keys = {letter('a')}});

    EXPECT_EQ(without.status, 0);
    EXPECT_EQ(without.attribute, 0x07) << "colour 7 selected last, by the restore";
    EXPECT_EQ(no_console.unread_events(), 1u) << "no read reached the keyboard";
    // The pauses are still requested although nothing can be shown, so the run keeps its usual
    // course and status.
    EXPECT_EQ(no_console.slept_milliseconds(), 2000);
    EXPECT_EQ(without.output, "");
}

}  // namespace
