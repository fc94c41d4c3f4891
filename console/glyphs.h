#pragma once

#include <array>
#include <cstddef>

// The vertical line is also a string literal, so it joins the panel text around
// it in one format string without an escape running into the following text
// ("\xB3" "ABC" stays two pieces, "\xB3ABC" would not).
#define GLYPH_VERTICAL "\xB3"  // │

namespace console {

// Code page 437 bytes of the box-drawing and block glyphs.
inline constexpr char box_down_right = '\xDA';      // ┌
inline constexpr char box_horizontal = '\xC4';      // ─
inline constexpr char box_down_left = '\xBF';       // ┐
inline constexpr char box_up_right = '\xC0';        // └
inline constexpr char box_up_left = '\xD9';         // ┘
inline constexpr char box_vertical_right = '\xC3';  // ├
inline constexpr char box_vertical_left = '\xB4';   // ┤
inline constexpr char full_block = '\xDB';          // █

// A horizontal rule of `inner` line glyphs between two corner glyphs, as a
// terminated string: box_rule<3>(box_down_right, box_horizontal, box_down_left)
// is "┌───┐".
template <std::size_t inner>
constexpr std::array<char, inner + 3> box_rule(char left, char line, char right) {
    std::array<char, inner + 3> rule{};
    rule[0] = left;
    for (std::size_t i = 1; i <= inner; ++i)
        rule[i] = line;
    rule[inner + 1] = right;
    rule[inner + 2] = '\0';
    return rule;
}

}  // namespace console
