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

INSTANTIATE_TEST_SUITE_P(Cases, SetTextColour,
                         testing::Values(ColourCase{0x1E, 7, 0x17}, ColourCase{0x97, 12, 0x1C},
                                         ColourCase{0x07, -1, 0x8F}, ColourCase{0x07, 16, 0x00},
                                         ColourCase{0x07, -5, 0x8B}, ColourCase{0x07, 255, 0x8F},
                                         ColourCase{0x70, 0, 0x70},
                                         ColourCase{0x07, INT32_MIN, 0x00}));

TEST(SetTextColour, ChangesNothingOnTheScreen) {
    console::MemoryTerminal terminal;
    console::Console console(terminal);
    console.clear_screen();
    console.set_text_colour(4);
    EXPECT_EQ(console.screen().cell({1, 1}).attribute, 0x07);
}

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
