#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/screenshots/screen_picture.h"

namespace screenshots {

// One still frame of an animation and how long it stays.
struct TimedPicture {
    ScreenPicture picture;
    int milliseconds = 0;
};

// The screen as an SVG image: one rectangle per run of equal background on a
// row, one <text> per row holding a <tspan> per run of equal foreground, every
// character placed in its cell, so the grid holds whatever monospace font the
// viewer has. Colours come from a fixed 16-colour palette; the terminal's
// default colours are light grey on black. Full blocks are drawn as
// rectangles, which tile without the gaps a font's block glyph may leave.
// The same picture always gives the same bytes.
std::string render_svg(const ScreenPicture& picture, std::string_view title);

// The frames one after the other, looping, each shown for its time.
std::string render_animated_svg(const std::vector<TimedPicture>& frames, std::string_view title);

}  // namespace screenshots
