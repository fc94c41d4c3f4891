#pragma once

#include <array>
#include <cstddef>

// Code page 437 bytes of the box-drawing and block glyphs. The macros are string
// literals so they join adjacent literals without an escape running into the
// following text ("\xB3" "ABC" stays two pieces, "\xB3ABC" would not).
#define GLYPH_DOWN_RIGHT "\xDA"      // ┌
#define GLYPH_HORIZONTAL "\xC4"      // ─
#define GLYPH_DOWN_LEFT "\xBF"       // ┐
#define GLYPH_VERTICAL "\xB3"        // │
#define GLYPH_UP_RIGHT "\xC0"        // └
#define GLYPH_UP_LEFT "\xD9"         // ┘
#define GLYPH_VERTICAL_RIGHT "\xC3"  // ├
#define GLYPH_VERTICAL_LEFT "\xB4"   // ┤
#define GLYPH_FULL_BLOCK "\xDB"      // █

namespace console {

inline constexpr char full_block = '\xDB';

// A horizontal rule of `inner` line glyphs between two corner glyphs, as a
// terminated string: box_rule<3>('\xDA', '\xC4', '\xBF') is "┌───┐".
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
