// How the console's cells look on the terminal, and what the end-to-end tests
// look for on it.
#pragma once

#include <cstdint>

#include "console/cell.h"
#include "console/cp437.h"
#include "testing/pty/pty_harness.h"
#include "vt/ansi_colour.h"

namespace pty_harness {

inline ScreenCell as_shown(const console::Cell& cell) {
    ScreenCell shown;
    const char32_t glyph = console::cp437_to_unicode(cell.glyph);
    shown.glyph = glyph == 0 ? U' ' : glyph;
    // Drawn in the terminal's own colours rather than palette ones.
    if (cell.attribute == console::start_up_attribute) return shown;
    shown.foreground = vt::ansi_colour(cell.attribute & 0x0F);
    shown.background = vt::ansi_colour(cell.attribute >> 4);
    return shown;
}

// Where the program's 80x25 screen stands on the terminal: the columns left
// of it and the rows above it, none on a terminal that is not larger.
struct ScreenOffset {
    int columns = 0;
    int rows = 0;
};

// A cell of the program's screen, at its position on the terminal.
inline ScreenCell screen_cell(const PtySession& session, int column, int row, ScreenOffset offset) {
    return session.cell(column + offset.columns, row + offset.rows);
}

// Every cell of an 80x25 screen in these palette colours.
inline bool whole_screen_in(const PtySession& session, int foreground, int background,
                            ScreenOffset offset = {}) {
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column) {
            const ScreenCell cell = screen_cell(session, column, row, offset);
            if (cell.foreground != foreground || cell.background != background) return false;
        }
    return true;
}

// A rain digit anywhere the rain falls (columns 2 to 79, rows 4 to 24), in the
// rain's palette colour.
inline bool rain_digits_shown(const PtySession& session, int rain_foreground,
                              ScreenOffset offset = {}) {
    for (int row = 4; row <= 24; ++row)
        for (int column = 2; column <= 79; ++column) {
            const ScreenCell cell = screen_cell(session, column, row, offset);
            if ((cell.glyph == U'0' || cell.glyph == U'1') && cell.foreground == rain_foreground)
                return true;
        }
    return false;
}

// Whether the rain comes before the session runs out of patience.
inline bool rain_comes(PtySession& session, int rain_foreground, ScreenOffset offset = {}) {
    return session.wait_until([&] { return rain_digits_shown(session, rain_foreground, offset); });
}

// A blank in the terminal's own colours, as a clear leaves every cell.
inline bool cleared(const ScreenCell& cell) {
    return cell.glyph == U' ' && !cell.foreground && !cell.background;
}

// Every cell of the terminal outside an area of `columns` by `rows` cells
// after `offset` cleared.
inline bool cleared_outside(const PtySession& session, ScreenOffset offset, int columns, int rows) {
    for (int row = 1; row <= session.rows(); ++row)
        for (int column = 1; column <= session.columns(); ++column) {
            const bool inside = column > offset.columns && column <= offset.columns + columns &&
                                row > offset.rows && row <= offset.rows + rows;
            if (!inside && !cleared(session.cell(column, row))) return false;
        }
    return true;
}

// The window round the screen shows nothing of the program's.
inline bool margins_blank(const PtySession& session, ScreenOffset offset) {
    return cleared_outside(session, offset, 80, 25);
}

// The whole window as a clear in its own colours leaves it.
inline bool window_cleared(const PtySession& session) {
    return cleared_outside(session, {}, 0, 0);
}

}  // namespace pty_harness
