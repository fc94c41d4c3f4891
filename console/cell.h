#pragma once

#include <cstdint>

namespace console {

// One screen cell: a code page 437 byte and an attribute byte (bits 0-2 foreground
// blue/green/red, bit 3 foreground intensity, bits 4-6 background, bit 7 background
// intensity).
struct Cell {
    std::uint8_t glyph = ' ';
    std::uint8_t attribute = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// A 1-based screen position.
struct Position {
    int column = 1;
    int row = 1;
    friend bool operator==(const Position&, const Position&) = default;
};

// What a console reports about its screen when it is opened.
struct ScreenInfo {
    std::uint8_t width = 0;
    std::uint8_t height = 0;
    std::uint8_t attribute = 0;
    // The screen starts blank in `attribute` with the cursor at its top-left
    // corner, as a page does; otherwise it shows whatever the terminal showed.
    bool starts_blank = false;
};

// The screen the program is made for. A terminal's console is exactly this
// size: a smaller terminal shows its top-left part, a larger one frames it in
// the middle of its window.
inline constexpr std::uint8_t screen_width = 80;
inline constexpr std::uint8_t screen_height = 25;

// The attribute of a console as the program finds it, light grey on black: on a
// terminal, its own default colours.
inline constexpr std::uint8_t start_up_attribute = 0x07;

enum class CursorShape { hidden = 0, solid = 1, normal = 2 };

// The attribute that selecting `colour` gives: the background bits 4-6 are kept;
// the colour index and the background-intensity bit come from the value's low byte.
constexpr std::uint8_t attribute_with_colour(std::uint8_t attribute, int colour) {
    return static_cast<std::uint8_t>((attribute & 0x70) | (static_cast<unsigned>(colour) & 0x8Fu));
}

}  // namespace console
