/*
 * Draws the closing panel and waits for the keys that end the run. The board alone picks the
 * panel: a full one gets the box with its digits, any other the three-row notice. Both panels
 * share one column and one set of borders, so every text row has to fill exactly 25 cells between
 * them.
 */
#include "app/outcome_panel.h"

#include "console/glyphs.h"

namespace app {
namespace {

constexpr int panel_column = DonePanelBox::left_column;
constexpr int done_top_row = DonePanelBox::top_row;
constexpr int done_title_row = DonePanelBox::title_row;
constexpr int done_rule_row = done_title_row + 1;
// Counting down from the top row 9, the title is on 10, the rule on 11, the digits on 12 to 17 and
// the bottom on 18.
constexpr int first_digit_row = done_rule_row + 1;
constexpr int digit_rows = 6;
constexpr int digits_per_row = 13;
constexpr int done_bottom_row = DonePanelBox::bottom_row;
static_assert(first_digit_row + digit_rows == done_bottom_row, "the digit rows fill the box");
constexpr int halted_top_row = 12;

constexpr auto top_border =
    console::box_rule<25>(console::box_down_right, console::box_horizontal, console::box_down_left);
constexpr auto middle_rule = console::box_rule<25>(
    console::box_vertical_right, console::box_horizontal, console::box_vertical_left);
constexpr auto bottom_border =
    console::box_rule<25>(console::box_up_right, console::box_horizontal, console::box_up_left);

void draw_row(console::Console& console, int row, const char* text) {
    console.move_to(panel_column, row);
    console.write_text("%s", text);
}

void draw_done_panel(console::Console& console, const char* name, const LockBoard& board) {
    draw_row(console, done_top_row, top_border.data());
    console.move_to(panel_column, done_title_row);
    console.write_text(GLYPH_VERTICAL "   \"");
    // The name comes from the directory or the command line, so it is passed as data: a percent
    // sign in it must not be read as a format. Its four characters complete the 25 cells, 4 before
    // it and 17 after.
    console.write_text("%s", name);
    console.write_text("\" DECRYPT DONE   " GLYPH_VERTICAL);
    draw_row(console, done_rule_row, middle_rule.data());
    for (int line = 0; line < digit_rows; ++line) {
        console.move_to(panel_column, first_digit_row + line);
        console.write_text(GLYPH_VERTICAL "      ");
        for (int i = 0; i < digits_per_row; ++i)
            console.write_text(
                "%c", board.result_digits[static_cast<std::size_t>(line * digits_per_row + i)]);
        console.write_text("      " GLYPH_VERTICAL);
    }
    draw_row(console, done_bottom_row, bottom_border.data());
}

void draw_halted_panel(console::Console& console) {
    draw_row(console, halted_top_row, top_border.data());
    draw_row(console, halted_top_row + 1,
             GLYPH_VERTICAL "    DECRYPTION HALTED    " GLYPH_VERTICAL);
    draw_row(console, halted_top_row + 2, bottom_border.data());
}

}  // namespace

Outcome outcome_of(const LockBoard& board) {
    return board.complete() ? Outcome::complete : Outcome::halted;
}

void show_outcome_panel(console::Console& console, const RunSettings& settings,
                        const TargetLookup& lookup, const LockBoard& board) {
    console.set_text_colour(settings.panel_colour);
    if (outcome_of(board) == Outcome::complete) {
        // A match shows the code as the file spells it, so typing orca can show ORCA; without one
        // the typed code stands.
        const char* name = lookup.found ? lookup.matched_code.data() : settings.target_code.data();
        draw_done_panel(console, name, board);
    } else {
        draw_halted_panel(console);
    }
}

void await_closing_keys(console::Console& console, Outcome outcome) {
    if (console.read_key() == 0) return;
    // The outcome is tested first, so a complete run never waits for a second key.
    if (outcome == Outcome::halted && console.read_key() == 0) return;
    restore_screen(console);
}

void restore_screen(console::Console& console) {
    console.set_cursor_shape(console::CursorShape::normal);
    console.set_text_colour(7);
    console.clear_screen();
}

}  // namespace app
