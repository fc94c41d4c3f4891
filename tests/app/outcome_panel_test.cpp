/*
 * Exercises the end of a run: which outcome a lock board gives, the panel drawn for it, the key
 * reads that follow and the blank screen at the end. The shared fixture fills an 80 by 25
 * in-memory terminal with digits; its show method snapshots that screen and then draws, so tests
 * can prove that cells outside the panel were left alone. Closing-key tests draw first, queue
 * their events next and then judge by cursor, colour, text and unread events whether the screen
 * was restored. Panels depend on the locked count, 78 being complete.
 */
#include "app/outcome_panel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/decryption_rain.h"
#include "app/run_settings.h"
#include "app/target_directory.h"
#include "console/console.h"
#include "console/memory_terminal.h"
#include "testing/support/case_name.h"
#include "testing/support/keys.h"
#include "tests/app/screen_text.h"

namespace {

using test_support::f1_key;
using test_support::letter;
using test_support::PrintTo;
using test_support::up_arrow;

// Light grey on blue; the blue background outlives every colour change.
constexpr std::uint8_t starting_attribute = 0x17;
constexpr int panel_colour = 13;
// The low four bits are the text colour and the high four the background: colour 13 (0xD) on
// background 1 gives 0x1D, and colour 7 on it gives 0x17.
constexpr std::uint8_t panel_attribute = 0x1D;
constexpr std::uint8_t restored_attribute = 0x17;
constexpr int panel_left = app::DonePanelBox::left_column;
constexpr int panel_right = app::DonePanelBox::right_column;

// Thirteen digits per panel row; each row's pattern is distinct, so a row out of
// place or a digit out of order shows.
constexpr const char* locked_digits =
    "1000000000001"
    "0100000000010"
    "0010000000100"
    "0001000001000"
    "0000100010000"
    "0000011100000";

app::LockBoard complete_board() {
    app::LockBoard board;
    for (int column = 2; column <= 79; ++column)
        board.column_locked[static_cast<std::size_t>(column)] = true;
    // Copies as many digits as the board's array holds, so locked_digits, six rows of thirteen or
    // 78 digits, must not be shorter than that array.
    std::memcpy(board.result_digits.data(), locked_digits, board.result_digits.size());
    board.printed_count = 2857 + 78;
    board.locked_count = 78;
    return board;
}

// Changes the count alone: the column flags and digits still describe a full board, so a result
// that differs from the complete one comes from locked_count.
app::LockBoard board_with_locked_count(int locked) {
    app::LockBoard board = complete_board();
    board.locked_count = locked;
    return board;
}

// A key typing the byte 0xFF, which a read returns as -1.
console::KeyEvent byte_ff_key() {
    return test_support::press(console::vk_apostrophe, 0xFF);
}

using screen_text::panel_row;

// A console with what a rain might leave: digits in every cell that change from
// cell to cell, in a colour of their own, and the cursor hidden.
class OutcomeScreen : public testing::Test {
protected:
    OutcomeScreen() {
        console.set_text_colour(2);
        console.set_cursor_shape(console::CursorShape::hidden);
        console.clear_screen();
        for (int row = 1; row <= 25; ++row) {
            console.move_to(1, row);
            // Row 1 starts 10010 and row 2 starts 01001, repeating every five columns, so a
            // shifted or overwritten cell is likely to differ. Column 80 is not written and stays
            // as clear_screen left it.
            for (int column = 1; column <= 79; ++column)
                console.write_text("%c", (column * 7 + row * 3) % 5 < 2 ? '1' : '0');
        }
        settings.panel_colour = panel_colour;
        // Differs in letter case from the matched code q7?Z used below, so the DONE panel's text
        // tells which of the two was shown.
        std::memcpy(settings.target_code.data(), "Q7?z", 4);
    }

    void show(const app::LockBoard& board) {
        // Must come before the drawing: this copy is what cells outside the panel are compared
        // with.
        before = console.screen();
        app::show_outcome_panel(console, settings, lookup, board);
    }

    // The panel's rows from first_row on read as expected, in the panel's colour,
    // and every other cell is as it was.
    void expect_panel_at(int first_row, const std::vector<std::string>& expected) {
        const int last_row = first_row + static_cast<int>(expected.size()) - 1;
        std::vector<std::string> shown;
        for (int row = first_row; row <= last_row; ++row)
            shown.push_back(panel_row(console.screen(), row));
        EXPECT_EQ(shown, expected);
        expect_unchanged_except_rows(first_row, last_row);
    }

    // Inside the panel only the attribute is checked, as the text is compared by the caller;
    // outside it each whole cell must equal the snapshot. The first wrong cell ends this helper,
    // which avoids up to 2000 failure messages but does not stop the calling test.
    void expect_unchanged_except_rows(int first_row, int last_row) {
        for (int row = 1; row <= 25; ++row)
            for (int column = 1; column <= 80; ++column) {
                const bool in_panel = row >= first_row && row <= last_row && column >= panel_left &&
                                      column <= panel_right;
                if (in_panel) {
                    ASSERT_EQ(console.screen().cell({column, row}).attribute, panel_attribute)
                        << "column " << column << ", row " << row;
                } else {
                    ASSERT_EQ(console.screen().cell({column, row}), before.cell({column, row}))
                        << "column " << column << ", row " << row;
                }
            }
    }

    console::MemoryTerminal terminal{{80, 25, starting_attribute}};
    console::Console console{terminal};
    app::RunSettings settings;
    app::TargetLookup lookup;
    console::Screen before{0, 0};
};

// --- The DONE panel ---

struct NameCase {
    const char* name;
    bool found;
    // Must point to at least four bytes, since the test copies exactly four whatever they contain.
    const char* matched_code;
    const char* shown;
};

class DonePanel : public OutcomeScreen, public testing::WithParamInterface<NameCase> {};

// The name row shows matched_code when the lookup found a file and the typed target_code
// otherwise. The frame is 27 columns wide: two borders around 25 cells, which for a digit row are
// six spaces, thirteen digits and six spaces.
TEST_P(DonePanel, CoversRowsNineToEighteenOfColumns29To55Exactly) {
    lookup.found = GetParam().found;
    std::memcpy(lookup.matched_code.data(), GetParam().matched_code, 4);
    show(complete_board());

    const std::vector<std::string> expected{
        "┌─────────────────────────┐",
        "│   \"" + std::string(GetParam().shown) + "\" DECRYPT DONE   │",
        "├─────────────────────────┤",
        "│      1000000000001      │",
        "│      0100000000010      │",
        "│      0010000000100      │",
        "│      0001000001000      │",
        "│      0000100010000      │",
        "│      0000011100000      │",
        "└─────────────────────────┘",
    };
    expect_panel_at(9, expected);
}

INSTANTIATE_TEST_SUITE_P(Names, DonePanel,
                         testing::Values(NameCase{.name = "FoundShowsTheCodeAsTheFileSpellsIt",
                                                  .found = true,
                                                  .matched_code = "q7?Z",
                                                  .shown = "q7?Z"},
                                         NameCase{.name = "NotFoundShowsTheCodeAsTyped",
                                                  .found = false,
                                                  .matched_code = "\0\0\0\0",
                                                  .shown = "Q7?z"}),
                         test_support::case_name<NameCase>);

// --- The HALTED panel ---

class HaltedPanel : public OutcomeScreen, public testing::WithParamInterface<int> {};

TEST_P(HaltedPanel, CoversRowsTwelveToFourteenOfColumns29To55Exactly) {
    show(board_with_locked_count(GetParam()));
    const std::vector<std::string> expected{
        "┌─────────────────────────┐",
        "│    DECRYPTION HALTED    │",
        "└─────────────────────────┘",
    };
    expect_panel_at(12, expected);
}

// The counts cover nothing locked, one column locked and one short of complete; each must give the
// same three-row panel, without name or digits.
INSTANTIATE_TEST_SUITE_P(LockedCounts, HaltedPanel, testing::Values(0, 1, 77),
                         [](const auto& param_info) {
                             return std::to_string(param_info.param) + "_locked";
                         });

struct OutcomeCase {
    const char* name;
    int locked_count;
    app::Outcome outcome;
};

class OutcomeOfBoard : public testing::TestWithParam<OutcomeCase> {};

// The pair 77 and 78 pins the boundary, so a comparison off by one would fail.
TEST_P(OutcomeOfBoard, IsCompleteExactlyWhenAll78ColumnsLocked) {
    EXPECT_EQ(app::outcome_of(board_with_locked_count(GetParam().locked_count)),
              GetParam().outcome);
}

INSTANTIATE_TEST_SUITE_P(
    LockedCounts, OutcomeOfBoard,
    testing::Values(
        OutcomeCase{.name = "NoneLocked", .locked_count = 0, .outcome = app::Outcome::halted},
        OutcomeCase{.name = "AllButOneLocked", .locked_count = 77, .outcome = app::Outcome::halted},
        OutcomeCase{.name = "AllLocked", .locked_count = 78, .outcome = app::Outcome::complete}),
    test_support::case_name<OutcomeCase>);

// --- Restoring the screen ---

TEST(RestoreScreen, GivesANormalCursorColourSevenOnTheOldBackgroundAndABlankScreen) {
    console::MemoryTerminal terminal({80, 25, 0xDE});  // yellow on bright magenta
    console::Console console(terminal);
    console.set_cursor_shape(console::CursorShape::hidden);
    console.move_to(40, 12);
    console.write_text("left over");

    app::restore_screen(console);

    EXPECT_EQ(console.screen().cursor_shape(), console::CursorShape::normal);
    // 0xDE has background 0xD; without the intensity bit 8 that is 5, and with text colour 7 the
    // attribute is 0x57.
    EXPECT_EQ(console.attribute(), 0x57) << "background kept, its intensity bit dropped";
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column)
            ASSERT_EQ(console.screen().cell({column, row}), (console::Cell{' ', 0x57}));
    EXPECT_EQ(console.cursor(), (console::Position{1, 1}));
}

// --- Closing keys ---

struct ClosingCase {
    const char* name;
    app::Outcome outcome;
    std::vector<console::KeyEvent> keys;
    bool restored = true;  // unless a closing read returned 0, the first half of an extended key
    // Counts events still queued, so both a missing and an extra read show.
    std::size_t left_unread = 0;
    bool extended_code_pending = false;  // F1 dismissed the target panel: its code is unread
    bool raw_input_fails = false;
};

class ClosingKeys : public OutcomeScreen, public testing::WithParamInterface<ClosingCase> {};

TEST_P(ClosingKeys, RestoreOnlyWhenNoReadReturnsZero) {
    const ClosingCase& c = GetParam();
    // Reading F1 here returns 0 and leaves its second code waiting in the console. Its event is
    // consumed before the case's keys are queued, so left_unread counts those keys alone.
    if (c.extended_code_pending) {
        terminal.queue_event(f1_key());
        ASSERT_EQ(console.read_key(), 0);
    }
    show(c.outcome == app::Outcome::complete ? complete_board() : board_with_locked_count(3));
    const console::Screen with_panel = console.screen();
    terminal.queue_events(c.keys);
    if (c.raw_input_fails) terminal.fail_next_enter_raw_input();

    app::await_closing_keys(console, c.outcome);

    EXPECT_EQ(terminal.unread_events(), c.left_unread);
    if (c.restored) {
        EXPECT_EQ(console.screen().cursor_shape(), console::CursorShape::normal);
        EXPECT_EQ(console.attribute(), restored_attribute);
        EXPECT_EQ(screen_text::rows_of(console.screen()),
                  std::vector<std::string>(25, std::string(80, ' ')));
        // Blank text could still carry old colours, so each cell's attribute is mapped to a letter
        // and checked as well.
        EXPECT_EQ(screen_text::attributes_of(console.screen(), {{restored_attribute, 'r'}}),
                  std::vector<std::string>(25, std::string(80, 'r')));
        EXPECT_EQ(console.cursor(), (console::Position{1, 1}));
    } else {
        // The fixture hid the cursor and the drawing left the panel colour current, so both values
        // show that nothing was reset.
        EXPECT_EQ(console.screen().cursor_shape(), console::CursorShape::hidden);
        EXPECT_EQ(console.attribute(), panel_attribute);
        EXPECT_EQ(screen_text::rows_of(console.screen()), screen_text::rows_of(with_panel));
    }
}

constexpr auto complete = app::Outcome::complete;
constexpr auto halted = app::Outcome::halted;

// A complete run reads one key: q is taken and r stays queued. A halted run reads one key and,
// unless that returned 0, a second: k and q are taken and r stays. An arrow or F1 returns 0 first,
// which ends the reading and leaves the panel up. A pending F1 code counts as the first halted
// read, so q becomes the second. Failed reads and the byte 0xFF do not count as 0, so the screen
// is restored; when raw input fails, q stays queued.
INSTANTIATE_TEST_SUITE_P(
    Paths, ClosingKeys,
    testing::Values(
        ClosingCase{.name = "CompleteThenLetter",
                    .outcome = complete,
                    .keys = {letter('q'), letter('r')},
                    .left_unread = 1},
        ClosingCase{.name = "CompleteThenArrow",
                    .outcome = complete,
                    .keys = {up_arrow(), letter('r')},
                    .restored = false,
                    .left_unread = 1},
        ClosingCase{
            .name = "CompleteThenF1", .outcome = complete, .keys = {f1_key()}, .restored = false},
        ClosingCase{.name = "CompleteThenByteFF", .outcome = complete, .keys = {byte_ff_key()}},
        ClosingCase{.name = "CompleteWithEveryReadFailing", .outcome = complete, .keys = {}},
        ClosingCase{.name = "CompleteWithRawInputFailing",
                    .outcome = complete,
                    .keys = {letter('q')},
                    .left_unread = 1,
                    .raw_input_fails = true},
        ClosingCase{.name = "HaltedByLetterThenLetter",
                    .outcome = halted,
                    .keys = {letter('k'), letter('q'), letter('r')},
                    .left_unread = 1},
        ClosingCase{.name = "HaltedByLetterThenArrow",
                    .outcome = halted,
                    .keys = {letter('k'), up_arrow()},
                    .restored = false},
        ClosingCase{.name = "HaltedByArrowReadsNoMore",
                    .outcome = halted,
                    .keys = {up_arrow(), letter('q')},
                    .restored = false,
                    .left_unread = 1},
        ClosingCase{.name = "HaltedByF1ReadsNoMore",
                    .outcome = halted,
                    .keys = {f1_key(), letter('q')},
                    .restored = false,
                    .left_unread = 1},
        ClosingCase{.name = "HaltedByPendingCodeThenLetter",
                    .outcome = halted,
                    .keys = {letter('q')},
                    .extended_code_pending = true},
        ClosingCase{.name = "HaltedByPendingCodeThenArrow",
                    .outcome = halted,
                    .keys = {up_arrow()},
                    .restored = false,
                    .extended_code_pending = true},
        ClosingCase{
            .name = "HaltedByLetterThenReadFailing", .outcome = halted, .keys = {letter('k')}},
        ClosingCase{.name = "HaltedWithEveryReadFailing", .outcome = halted, .keys = {}}),
    test_support::case_name<ClosingCase>);

}  // namespace
