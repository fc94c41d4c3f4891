#pragma once

#include <functional>
#include <string>

namespace vt {

// What the terminal understands, as ready-made byte strings. Parameterised
// sequences are functions so the renderer stays free of any terminal database;
// an empty function or string means the terminal lacks that capability.
struct Capabilities {
    using OneNumber = std::function<std::string(int)>;
    using TwoNumbers = std::function<std::string(int, int)>;

    TwoNumbers cursor_address;  // 0-based row, column
    OneNumber cursor_right;
    OneNumber cursor_left;
    OneNumber cursor_up;
    OneNumber cursor_down;
    std::string cursor_home;
    std::string clear_screen;           // erases everything and homes the cursor
    OneNumber erase_characters;         // erases this many cells from the cursor on; it stays
    std::string scroll_forward = "\n";  // at the bottom row: scrolls the screen up one line
    std::string cursor_invisible;
    std::string cursor_normal;
    std::string cursor_very_visible;
    std::string bell = "\a";
    std::string enable_alt_charset;  // sent once before the line-drawing set is first used
    std::string enter_alt_charset;
    std::string exit_alt_charset;
    std::string alt_charset_pairs;  // line-drawing letters and what the terminal shows them as
    int colours = 16;               // below 8: no colour sequences at all
    bool back_colour_erase = true;  // erasing and scrolling fill with the current background
    bool utf8 = true;               // glyphs as UTF-8 characters rather than an ASCII fallback
};

// Plain ANSI sequences, for terminals with no usable description.
Capabilities ansi_capabilities(bool utf8);

}  // namespace vt
