// How the console's cells look on the terminal, and what the end-to-end tests
// look for on it.
#pragma once

#include <cstdint>

#include "console/cell.h"
#include "console/cp437.h"
#include "testing/pty_harness.h"
#include "vt/ansi_colour.h"

namespace e2e {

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

// Every cell of an 80x25 screen in these palette colours.
inline bool whole_screen_in(const PtySession& session, int foreground, int background) {
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column) {
            const ScreenCell cell = session.cell(column, row);
            if (cell.foreground != foreground || cell.background != background) return false;
        }
    return true;
}

// A rain digit anywhere the rain falls (columns 2 to 79, rows 4 to 24), in the
// rain's palette colour.
inline bool rain_digits_shown(const PtySession& session, int rain_foreground) {
    for (int row = 4; row <= 24; ++row)
        for (int column = 2; column <= 79; ++column) {
            const ScreenCell cell = session.cell(column, row);
            if ((cell.glyph == U'0' || cell.glyph == U'1') && cell.foreground == rain_foreground)
                return true;
        }
    return false;
}

}  // namespace e2e
