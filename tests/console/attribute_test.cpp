/*
 * Checks how a text colour is merged into the console's attribute byte and when that byte reaches
 * the screen. The parameterised cases start a terminal with a given attribute, set one colour and
 * read the result. The two tests after them show that setting a colour touches no cell, while
 * clearing the screen fills it with the current attribute.
 */
#include <gtest/gtest.h>

#include "console/cell.h"
#include "console/console.h"
#include "console/memory_terminal.h"

namespace {

struct ColourCase {
    std::uint8_t attribute;
    int colour;
    std::uint8_t expected;
};

// The attribute is cast to int because a stream would print a `uint8_t` as a character.
void PrintTo(const ColourCase& c, std::ostream* os) {
    *os << "attribute " << int(c.attribute) << " colour " << c.colour;
}

class SetTextColour : public testing::TestWithParam<ColourCase> {};

TEST_P(SetTextColour, KeepsTheBackgroundAndTakesIndexAndIntensity) {
    console::MemoryTerminal terminal({80, 25, GetParam().attribute});
    console::Console console(terminal);
    console.set_text_colour(GetParam().colour);
    EXPECT_EQ(console.attribute(), GetParam().expected);
}

// The expected values fit (attribute & 0x70) | (colour & 0x8F). For 0x97 and 12 that is 0x10 |
// 0x0C = 0x1C, so the old top bit is dropped. For -5, whose low byte is 0xFB, it is 0x00 | 0x8B.
// Colour 16 has none of the kept bits and gives 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetTextColour,
    testing::Values(ColourCase{.attribute = 0x1E, .colour = 7, .expected = 0x17},
                    ColourCase{.attribute = 0x97, .colour = 12, .expected = 0x1C},
                    ColourCase{.attribute = 0x07, .colour = -1, .expected = 0x8F},
                    ColourCase{.attribute = 0x07, .colour = 16, .expected = 0x00},
                    ColourCase{.attribute = 0x07, .colour = -5, .expected = 0x8B},
                    ColourCase{.attribute = 0x07, .colour = 255, .expected = 0x8F},
                    ColourCase{.attribute = 0x70, .colour = 0, .expected = 0x70},
                    ColourCase{.attribute = 0x07, .colour = INT32_MIN, .expected = 0x00}));

TEST(SetTextColour, ChangesNothingOnTheScreen) {
    console::MemoryTerminal terminal;
    console::Console console(terminal);
    console.clear_screen();
    console.set_text_colour(4);
    EXPECT_EQ(console.screen().cell({1, 1}).attribute, 0x07);
}

// The cursor is moved and a character written first, so neither the blanks nor the home position
// can be left over from the start.
TEST(ClearScreen, FillsBlanksInTheCurrentAttributeAndHomesTheCursor) {
    console::MemoryTerminal terminal;
    console::Console console(terminal);
    console.move_to(40, 12);
    console.write_text("x");
    console.set_text_colour(4);
    console.clear_screen();
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column)
            ASSERT_EQ(console.screen().cell({column, row}), (console::Cell{' ', 0x04}));
    EXPECT_EQ(console.cursor(), (console::Position{1, 1}));
}

}  // namespace
