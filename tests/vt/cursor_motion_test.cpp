#include "vt/cursor_motion.h"
#include "testing/case_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "recording_sink.h"
#include "vt/capabilities.h"

namespace {

using console::Position;
using vt::Capabilities;

Capabilities ansi() {
    return vt::ansi_capabilities(true);
}

Capabilities without_relative_moves() {
    Capabilities capabilities = ansi();
    capabilities.cursor_right = nullptr;
    capabilities.cursor_left = nullptr;
    capabilities.cursor_up = nullptr;
    capabilities.cursor_down = nullptr;
    return capabilities;
}

Capabilities without_home() {
    Capabilities capabilities = ansi();
    capabilities.cursor_home.clear();
    return capabilities;
}

Capabilities without_address() {
    Capabilities capabilities = ansi();
    capabilities.cursor_address = nullptr;
    return capabilities;
}

// The row the cursor moves along, from column 1: what each cell would be sent
// as again, empty for a cell that cannot be (other colours, or unknown).
class ShownRow final : public vt::RewritableCells {
public:
    explicit ShownRow(std::vector<std::string> cells) : cells_(std::move(cells)) {}

    std::string_view rewrite_bytes(Position position) const override {
        const auto index = static_cast<std::size_t>(position.column - 1);
        return index < cells_.size() ? std::string_view(cells_[index]) : std::string_view();
    }

private:
    std::vector<std::string> cells_;
};

// One cell a letter; '~' a cell that cannot be sent again.
std::vector<std::string> row_of(std::string_view letters) {
    std::vector<std::string> cells;
    for (const char letter : letters)
        cells.push_back(letter == '~' ? std::string() : std::string(1, letter));
    return cells;
}

struct MotionCase {
    std::string name;
    Capabilities (*capabilities)();
    std::optional<Position> from;  // empty: where the cursor is is unknown
    Position to;
    std::vector<std::string> shown;
    std::string expected;
};

void PrintTo(const MotionCase& test_case, std::ostream* out) {
    *out << test_case.name;
}

class CursorMotionTest : public testing::TestWithParam<MotionCase> {};

TEST_P(CursorMotionTest, SendsTheCheapestMove) {
    const MotionCase& test_case = GetParam();
    vt::CursorMotion motion(test_case.capabilities(), 255, 255);
    const ShownRow row(test_case.shown);
    vt_test::RecordingSink sink;
    motion.move(test_case.from, test_case.to, row, sink);
    EXPECT_EQ(sink.take(), test_case.expected);
}

const MotionCase motion_cases[] = {
    // From nowhere known: an address, or home when that is shorter.
    {"UnknownCursorIsAddressed", ansi, std::nullopt, {10, 5}, {}, "\x1b[5;10H"},
    {"UnknownCursorToTheCornerGoesHome", ansi, std::nullopt, {1, 1}, {}, "\x1b[H"},
    {"CornerAddressedWithoutAHomeSequence", without_home, std::nullopt, {1, 1}, {}, "\x1b[1;1H"},
    {"WithoutAnAddressSequencePlainAnsi", without_address, std::nullopt, {10, 5}, {}, "\x1b[5;10H"},
    {"AlreadyThereSendsNothing", ansi, Position{10, 5}, {10, 5}, {}, ""},

    // Relative moves when shorter than the address.
    {"RightAlongTheRow", ansi, Position{5, 3}, {9, 3}, {}, "\x1b[4C"},
    {"LeftAlongTheRow", ansi, Position{9, 3}, {5, 3}, {}, "\x1b[4D"},
    {"UpTheColumn", ansi, Position{6, 3}, {6, 1}, {}, "\x1b[2A"},
    {"DownTheColumn", ansi, Position{6, 1}, {6, 4}, {}, "\x1b[3B"},
    {"DiagonalNearTheCornerAddressed", ansi, Position{7, 3}, {10, 5}, {}, "\x1b[5;10H"},
    {"DiagonalFarFromTheCornerRelative", ansi, Position{150, 90}, {151, 91}, {}, "\x1b[1B\x1b[1C"},
    {"WithoutRelativeMovesAddressed",
     without_relative_moves,
     Position{5, 3},
     {9, 3},
     {},
     "\x1b[3;9H"},

    // The cells on the way sent again, when that is no longer than a move.
    {"ShortGapRewritten", ansi, Position{2, 1}, {4, 1}, row_of("ABCD"), "BC"},
    {"RewriteAsLongAsTheMoveWins", ansi, Position{1, 1}, {5, 1}, row_of("ABCDE"), "ABCD"},
    {"RewriteLongerThanTheMoveLoses", ansi, Position{1, 1}, {6, 1}, row_of("ABCDEF"), "\x1b[5C"},
    {"CellThatCannotBeSentAgainBlocksTheRewrite",
     ansi,
     Position{2, 1},
     {4, 1},
     row_of("A~CD"),
     "\x1b[2C"},
    {"GlyphsCostTheirBytes",
     ansi,
     Position{2, 1},
     {4, 1},
     {"A", "\u2500", "\u2500", "D"},
     "\x1b[2C"},
    {"WithoutRelativeMovesGapRewritten",
     without_relative_moves,
     Position{2, 1},
     {5, 1},
     row_of("ABCDE"),
     "BCD"},
    {"EightCellsRewritten",
     without_relative_moves,
     Position{100, 100},
     {108, 100},
     row_of(std::string(120, 'x')),
     std::string(8, 'x')},
    {"NineCellsAddressedThoughLonger",
     without_relative_moves,
     Position{100, 100},
     {109, 100},
     row_of(std::string(120, 'x')),
     "\x1b[100;109H"},
};

INSTANTIATE_TEST_SUITE_P(Moves, CursorMotionTest, testing::ValuesIn(motion_cases),
                         test_support::case_name<MotionCase>);

}  // namespace
