/*
 * Feeds bytes to a libvterm terminal and reads back what it then shows. The constructor builds the
 * terminal, and write passes bytes to its parser, which updates the cells, cursor and pen that the
 * const readers query afresh on each call. Only cursor visibility is pushed, through a callback
 * into a member. Callers count from 1 with the column first, while libvterm counts from 0 with the
 * row first.
 */
#include "testing/pty/screen_view.h"

#include <vterm.h>

#include "runtime/utf8.h"

namespace pty_harness {
namespace {

// The default mark is a flag beside the colour's type, so it is tested first; otherwise a default
// colour would come out as an index or -1.
std::optional<int> palette_index(const VTermColor& colour, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour))
        return std::nullopt;
    if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
    return -1;  // a direct colour, which the program never sends
}

// The cursor's visibility is told only through this callback.
int on_terminal_property(VTermProp property, VTermValue* value, void* cursor_visible) {
    if (property == VTERM_PROP_CURSORVISIBLE)
        *static_cast<bool*>(cursor_visible) = value->boolean != 0;
    return 1;
}

}  // namespace

ScreenView::ScreenView(int columns, int rows) : columns_(columns), rows_(rows) {
    terminal_ = vterm_new(rows_, columns_);
    vterm_set_utf8(terminal_, 1);
    screen_ = vterm_obtain_screen(terminal_);
    // Static because libvterm keeps the pointer to this table, not a copy.
    static const VTermScreenCallbacks callbacks = [] {
        VTermScreenCallbacks screen_callbacks{};
        screen_callbacks.settermprop = &on_terminal_property;
        return screen_callbacks;
    }();
    vterm_screen_set_callbacks(screen_, &callbacks, &cursor_visible_);
    vterm_screen_reset(screen_, 1);
}

ScreenView::~ScreenView() {
    // Also frees the screen, which belongs to the terminal.
    vterm_free(terminal_);
}

void ScreenView::write(std::string_view bytes) {
    vterm_input_write(terminal_, bytes.data(), bytes.size());
}

void ScreenView::resize(int columns, int rows) {
    columns_ = columns;
    rows_ = rows;
    vterm_set_size(terminal_, rows, columns);
}

ScreenCell ScreenView::cell(int column, int row) const {
    VTermScreenCell shown{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &shown);
    ScreenCell cell;
    // A cell never written holds 0 and reads as a space; combining characters after the first are
    // dropped.
    cell.glyph = shown.chars[0] == 0 ? U' ' : static_cast<char32_t>(shown.chars[0]);
    cell.foreground = palette_index(shown.fg, true);
    cell.background = palette_index(shown.bg, false);
    return cell;
}

std::string ScreenView::row_text(int row) const {
    std::string text;
    for (int column = 1; column <= columns_; ++column)
        runtime::append_utf8(text, cell(column, row).glyph);
    return text;
}

std::pair<int, int> ScreenView::cursor() const {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(terminal_), &position);
    // The top left corner, row 0 and col 0, becomes {1, 1}.
    return {position.col + 1, position.row + 1};
}

// Asks about the colours the next character would get, not those of cells already drawn.
bool ScreenView::pen_has_default_colours() const {
    VTermState* state = vterm_obtain_state(terminal_);
    VTermValue foreground{};
    VTermValue background{};
    vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &foreground);
    vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &background);
    return VTERM_COLOR_IS_DEFAULT_FG(&foreground.color) &&
           VTERM_COLOR_IS_DEFAULT_BG(&background.color);
}

}  // namespace pty_harness
