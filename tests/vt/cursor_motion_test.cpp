#include "vt/cursor_motion.h"
#include "testing/support/case_name.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/vt/recording_sink.h"
#include "tests/vt/test_terminals.h"
#include "vt/capabilities.h"
#include "vt/glyph_table.h"

namespace {

using console::Position;
using test_support::PrintTo;
using vt::Capabilities;
using vt_test::utf8_ansi;
using vt_test::with_line_drawing_set;

Capabilities no_relative_moves() {
    Capabilities capabilities = utf8_ansi();
    capabilities.cursor_right = nullptr;
    capabilities.cursor_left = nullptr;
    capabilities.cursor_up = nullptr;
    capabilities.cursor_down = nullptr;
    return capabilities;
}

Capabilities without_home() {
    Capabilities capabilities = utf8_ansi();
    capabilities.cursor_home.clear();
    return capabilities;
}

Capabilities without_address() {
    Capabilities capabilities = utf8_ansi();
    capabilities.cursor_address = nullptr;
    return capabilities;
}

constexpr std::uint8_t current_attribute = 0x07;
const std::string xs(120, 'x');  // a long row that can be sent again

struct MotionCase {
    std::string name;
    Capabilities (*capabilities)();
    std::optional<Position> from;  // empty: where the cursor is is unknown
    Position to;
    // The row's cells from column 1, each in the colours in effect but '~', a
    // cell in other colours; the rest of the row is unknown.
    std::string shown;
    std::string expected;
    std::optional<std::uint8_t> attribute = current_attribute;  // empty: unknown
};

std::vector<vt::KnownCell> row_of(std::string_view shown) {
    std::vector<vt::KnownCell> cells(255);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const auto glyph = static_cast<std::uint8_t>(shown[i]);
        cells[i] = {{glyph, glyph == '~' ? std::uint8_t{0x0A} : current_attribute}, true};
    }
    return cells;
}

class CursorMotionTest : public testing::TestWithParam<MotionCase> {};

TEST_P(CursorMotionTest, SendsTheCheapestMove) {
    const MotionCase& test_case = GetParam();
    const Capabilities capabilities = test_case.capabilities();
    const vt::GlyphTable glyphs = vt::glyph_table(capabilities);
    vt::CursorMotion motion(capabilities, glyphs, 255, 255);
    const std::vector<vt::KnownCell> cells = row_of(test_case.shown);
    vt_test::RecordingSink sink;
    motion.move(test_case.from, test_case.to, {cells, test_case.attribute, false}, sink);
    EXPECT_EQ(sink.take(), test_case.expected);
}

// The screen framed in a larger window, its first cell at column 41 of row
// 13: its cells' addresses are built for where it stands now, not where it
// stood when they were first asked for, and only the window's corner is home.
TEST(CursorMotionOrigin, AddressesFollowTheScreenWhenItMoves) {
    const Capabilities capabilities = utf8_ansi();
    const vt::GlyphTable glyphs = vt::glyph_table(capabilities);
    vt::CursorMotion motion(capabilities, glyphs, 80, 25);
    vt_test::RecordingSink sink;
    motion.move(std::nullopt, {5, 5}, {}, sink);
    EXPECT_EQ(sink.take(), "\x1b[5;5H");
    motion.set_origin({41, 13});
    motion.move(std::nullopt, {5, 5}, {}, sink);
    EXPECT_EQ(sink.take(), "\x1b[17;45H");
    motion.move(std::nullopt, {1, 1}, {}, sink);
    EXPECT_EQ(sink.take(), "\x1b[13;41H");
    motion.move_home(sink);
    EXPECT_EQ(sink.take(), "\x1b[H");
}

TEST(CursorMotionOrigin, HomeIsAddressedWithoutAHomeSequence) {
    const Capabilities capabilities = without_home();
    const vt::GlyphTable glyphs = vt::glyph_table(capabilities);
    vt::CursorMotion motion(capabilities, glyphs, 80, 25);
    motion.set_origin({41, 13});
    vt_test::RecordingSink sink;
    motion.move_home(sink);
    EXPECT_EQ(sink.take(), "\x1b[1;1H");
}

const MotionCase motion_cases[] = {
    // From nowhere known: an address, or home when that is shorter.
    {"UnknownCursorIsAddressed", utf8_ansi, std::nullopt, {10, 5}, {}, "\x1b[5;10H"},
    {"UnknownCursorToTheCornerGoesHome", utf8_ansi, std::nullopt, {1, 1}, {}, "\x1b[H"},
    {"CornerAddressedWithoutAHomeSequence", without_home, std::nullopt, {1, 1}, {}, "\x1b[1;1H"},
    {"WithoutAnAddressSequencePlainAnsi", without_address, std::nullopt, {10, 5}, {}, "\x1b[5;10H"},
    {"AlreadyThereSendsNothing", utf8_ansi, Position{10, 5}, {10, 5}, {}, ""},

    // Relative moves when shorter than the address.
    {"RightAlongTheRow", utf8_ansi, Position{5, 3}, {9, 3}, {}, "\x1b[4C"},
    {"LeftAlongTheRow", utf8_ansi, Position{9, 3}, {5, 3}, {}, "\x1b[4D"},
    {"UpTheColumn", utf8_ansi, Position{6, 3}, {6, 1}, {}, "\x1b[2A"},
    {"DownTheColumn", utf8_ansi, Position{6, 1}, {6, 4}, {}, "\x1b[3B"},
    {"DiagonalNearTheCornerAddressed", utf8_ansi, Position{7, 3}, {10, 5}, {}, "\x1b[5;10H"},
    {"DiagonalFarOutRelative", utf8_ansi, Position{150, 90}, {151, 91}, {}, "\x1b[1B\x1b[1C"},
    {"NoRelativeMovesAddressed", no_relative_moves, Position{5, 3}, {9, 3}, {}, "\x1b[3;9H"},

    // The cells on the way sent again, when that is no longer than a move.
    {"ShortGapRewritten", utf8_ansi, Position{2, 1}, {4, 1}, "ABCD", "BC"},
    {"RewriteAsLongAsTheMoveWins", utf8_ansi, Position{1, 1}, {5, 1}, "ABCDE", "ABCD"},
    {"RewriteLongerThanTheMoveLoses", utf8_ansi, Position{1, 1}, {6, 1}, "ABCDEF", "\x1b[5C"},
    {"CellInOtherColoursNotRewritten", utf8_ansi, Position{2, 1}, {4, 1}, "A~CD", "\x1b[2C"},
    {"UnknownCellNotRewritten", utf8_ansi, Position{2, 1}, {4, 1}, "AB", "\x1b[2C"},
    {"UnknownColoursNothingRewritten", utf8_ansi, Position{2, 1}, {4, 1}, "ABCD", "\x1b[2C", {}},
    {"GlyphsCostTheirBytes", utf8_ansi, Position{2, 1}, {4, 1}, "A\xC4\xC4Z", "\x1b[2C"},
    // A box glyph goes out in the line-drawing set, which is not in effect.
    {"BoxGlyphNotRewritten", with_line_drawing_set, Position{2, 1}, {4, 1}, "A\xC4ZZ", "\x1b[2C"},
    {"NoRelativeMovesGapRewritten", no_relative_moves, Position{2, 1}, {5, 1}, "ABCDE", "BCD"},
    {"EightCellsRewritten", no_relative_moves, Position{100, 100}, {108, 100}, xs, "xxxxxxxx"},
    {"NineCellsAddressed", no_relative_moves, Position{100, 100}, {109, 100}, xs, "\x1b[100;109H"},
};

INSTANTIATE_TEST_SUITE_P(Moves, CursorMotionTest, testing::ValuesIn(motion_cases),
                         test_support::case_name<MotionCase>);

}  // namespace
