/*
 * Draws the target panel from top to bottom while the directory is being read: the top border,
 * then the info rows as the lookup delivers them, then the bottom border. Nothing is buffered, so
 * several matching records draw over the same four rows and the last one stays visible. The lookup
 * result goes back to the caller, which needs it for the name in the closing panel.
 */
#include "app/target_panel.h"

#include "console/glyphs.h"

namespace app {
namespace {

constexpr int panel_column = TargetPanelBox::left_column;
constexpr int top_row = TargetPanelBox::top_row;
constexpr int bottom_row = TargetPanelBox::bottom_row;
constexpr auto top_border =
    console::box_rule<35>(console::box_down_right, console::box_horizontal, console::box_down_left);
constexpr auto bottom_border =
    console::box_rule<35>(console::box_up_right, console::box_horizontal, console::box_up_left);

void draw_unknown_target_rows(console::Console& console, const char* code) {
    const auto byte = [code](int i) { return static_cast<unsigned char>(code[i]); };
    console.move_to(panel_column, 11);
    // Four characters with three blanks between them take 7 cells, and 14 blanks on either side
    // make up the 35 of the borders.
    console.write_text(GLYPH_VERTICAL "              %c %c %c %c              " GLYPH_VERTICAL,
                       byte(0), byte(1), byte(2), byte(3));
    console.move_to(panel_column, 12);
    console.write_text(GLYPH_VERTICAL "                                   " GLYPH_VERTICAL);
    console.move_to(panel_column, 13);
    console.write_text(GLYPH_VERTICAL "       UNKNOWN TARGET SYSTEM       " GLYPH_VERTICAL);
    console.move_to(panel_column, 14);
    console.write_text(GLYPH_VERTICAL "      SYSTEM LOCATION UNKNOWN      " GLYPH_VERTICAL);
}

// One content row: "│", the text exactly as read, "│", from column 24.
void draw_info_row(console::Console& console, int row, const char* text) {
    console.move_to(panel_column, row);
    console.write_text(GLYPH_VERTICAL "%s" GLYPH_VERTICAL, text);
}

}  // namespace

TargetLookup show_target_panel(console::Console& console, DirectoryStream& stream, int count,
                               const char* target_code) {
    console.move_to(panel_column, top_row);
    console.write_text("%s", top_border.data());

    // The callback keeps only the lambda's address, which is enough here because the temporary
    // lives until find_target has returned.
    const TargetLookup lookup =
        find_target(stream, count, target_code,
                    [&console](int row, const char* text) { draw_info_row(console, row, text); });
    // Only a finished scan can tell that no record matched; these rows then fill 11 to 14, the
    // ones the info lines would have taken.
    if (!lookup.found) draw_unknown_target_rows(console, target_code);

    console.move_to(panel_column, bottom_row);
    console.write_text("%s", bottom_border.data());
    return lookup;
}

}  // namespace app
