/*
 * Checks how bytes written to the console become cells, cursor moves, scrolls and bells. The
 * console keeps the screen itself and hands it to the terminal a frame at a time, so cells are
 * checked on the console's own screen, while the frame test looks at what the terminal was given.
 * The quick forms, such as a single glyph or a bare "%s", are held to the result of a general
 * format. The last tests cover output with no known cursor, either because nothing has placed it
 * yet or because there is no screen.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/memory_terminal.h"
#include "testing/support/case_name.h"
#include "tests/console/console_test_support.h"

namespace {

using console::Position;
using test_support::PrintTo;

struct WriteCase {
    const char* name;
    Position start;
    std::string bytes;
    Position cursor_after;
    std::vector<std::pair<Position, char>> cells;  // expected glyphs afterwards
    int beeps = 0;
};

// Every case starts on a cleared 80x25 screen with an "M" at (1, 2), so a scroll
// shows as the marker moving to row 1.
class WriteText : public testing::TestWithParam<WriteCase> {};

// Cases that must not scroll can list the first marker, and those that scroll exactly once the
// second. Another scroll would push the M off the screen.
const std::pair<Position, char> marker_in_place{{1, 2}, 'M'};
const std::pair<Position, char> marker_scrolled_up{{1, 1}, 'M'};

TEST_P(WriteText, PlacesBytesAndMovesTheCursor) {
    const WriteCase& c = GetParam();
    console::MemoryTerminal terminal;
    console::Console console(terminal);
    // Clearing gives the cursor a known place. Before that, cursor() is empty and text does not
    // land on the screen.
    console.clear_screen();
    console.move_to(1, 2);
    console.write_text("M");
    console.move_to(c.start.column, c.start.row);

    console.write_bytes(c.bytes);

    EXPECT_EQ(console.cursor(), c.cursor_after);
    // Only the listed cells are checked. The cast matters for high glyphs: where char is signed,
    // '\xDA' is -38, while the cell holds 218.
    for (const auto& [position, glyph] : c.cells)
        EXPECT_EQ(console.screen().cell(position).glyph, static_cast<std::uint8_t>(glyph))
            << "at (" << position.column << ", " << position.row << ")";
    EXPECT_EQ(terminal.beeps(), c.beeps);
}

// Positions are column, then row, counted from 1. Filling column 80 wraps at once: an x at (80,
// 25) scrolls straight away, ends up on row 24 and leaves the cursor at (1, 25). A hundred z from
// (1, 5) put 80 on row 5 and 20 on row 6, so the cursor stops at column 21. In "ab\rc" from column
// 5, a and b land in 5 and 6 and c in 1, leaving column 2. The string with a zero byte is built
// with its length, as it would otherwise end at the zero.
const WriteCase write_cases[] = {
    {.name = "LastColumnWrapsToTheNextRow",
     .start = {80, 10},
     .bytes = "x",
     .cursor_after = {1, 11},
     .cells = {{{80, 10}, 'x'}, marker_in_place}},
    {.name = "BottomRightCellScrollsAtOnce",
     .start = {80, 25},
     .bytes = "x",
     .cursor_after = {1, 25},
     .cells = {{{80, 24}, 'x'}, {{80, 25}, ' '}, marker_scrolled_up, {{1, 2}, ' '}}},
    {.name = "CarriageReturnLineFeedOnTheLastRowScrolls",
     .start = {5, 25},
     .bytes = "\r\n",
     .cursor_after = {1, 25},
     .cells = {marker_scrolled_up}},
    {.name = "LineFeedOnTheLastRowScrolls",
     .start = {5, 25},
     .bytes = "\n",
     .cursor_after = {5, 25},
     .cells = {marker_scrolled_up}},
    {.name = "LineFeedAloneKeepsTheColumn",
     .start = {5, 10},
     .bytes = "\n",
     .cursor_after = {5, 11},
     .cells = {marker_in_place}},
    {.name = "CarriageReturnGoesToColumnOne",
     .start = {5, 10},
     .bytes = "ab\rc",
     .cursor_after = {2, 10},
     .cells = {{{1, 10}, 'c'}, {{6, 10}, 'b'}}},
    {.name = "BackspaceAtColumnOneDoesNothing",
     .start = {1, 10},
     .bytes = "\b",
     .cursor_after = {1, 10},
     .cells = {{{1, 9}, ' '}}},
    {.name = "BackspaceMovesLeftWithoutErasing",
     .start = {5, 10},
     .bytes = "ab\b",
     .cursor_after = {6, 10},
     .cells = {{{6, 10}, 'b'}}},
    {.name = "BackspaceThenOverwrite",
     .start = {5, 10},
     .bytes = "ab\bc",
     .cursor_after = {7, 10},
     .cells = {{{5, 10}, 'a'}, {{6, 10}, 'c'}}},
    {.name = "BellWritesNoCellAndKeepsTheCursor",
     .start = {5, 10},
     .bytes = "\a",
     .cursor_after = {5, 10},
     .cells = {{{5, 10}, ' '}},
     .beeps = 1},
    {.name = "OtherControlBytesAreGlyphs",
     .start = {5, 10},
     .bytes = std::string("\x01\x1b\x00\x7f", 4),
     .cursor_after = {9, 10},
     .cells = {{{5, 10}, '\x01'}, {{6, 10}, '\x1b'}, {{7, 10}, '\0'}, {{8, 10}, '\x7f'}}},
    {.name = "LongTextWrapsRowByRow",
     .start = {1, 5},
     .bytes = std::string(100, 'z'),
     .cursor_after = {21, 6},
     .cells = {{{80, 5}, 'z'}, {{20, 6}, 'z'}, {{21, 6}, ' '}}},
    {.name = "HighBytesAreGlyphs",
     .start = {10, 3},
     .bytes = "\xDA\xC4\xBF",
     .cursor_after = {13, 3},
     .cells = {{{10, 3}, '\xDA'}, {{11, 3}, '\xC4'}, {{12, 3}, '\xBF'}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, WriteText, testing::ValuesIn(write_cases),
                         test_support::case_name<WriteCase>);

TEST(WriteText, ScrolledInRowTakesTheCurrentAttribute) {
    console::MemoryTerminal terminal;
    console::Console console(terminal);
    console.clear_screen();
    // Set after the clear, so the old cells keep 0x07 and only a row made by the scroll can carry
    // 0x04.
    console.set_text_colour(4);
    console.move_to(1, 25);
    console.write_text("\n");
    EXPECT_EQ(console.screen().cell({1, 25}), (console::Cell{' ', 0x04}));
    EXPECT_EQ(console.screen().cell({1, 24}), (console::Cell{' ', 0x07}));
}

TEST(WriteText, FormatsLikePrintfAndReturnsTheByteCount) {
    console::MemoryTerminal terminal;
    console::Console console(terminal);
    console.clear_screen();
    EXPECT_EQ(console.write_text("%s|%c|%d", "ab", 'x', -12), 8);
    EXPECT_EQ(console_test::row_text(console, 1).substr(0, 8), "ab|x|-12");
    // A %c of 0 still produces one byte, which lands as a cell.
    EXPECT_EQ(console.write_text("%c", 0), 1);
    // Eight bytes took the cursor from column 1 to 9, and the zero byte moves it on to 10.
    EXPECT_EQ(console.cursor(), (Position{10, 1}));
}

TEST(WriteText, LongFormattedTextIsWrittenWhole) {
    console::MemoryTerminal terminal;
    console::Console console(terminal);
    console.clear_screen();
    const std::string long_text(1000, 'q');
    EXPECT_EQ(console.write_text("%s", long_text.c_str()), 1000);
    // 1000 characters are 12 full rows of 80 and 40 more, so the text ends on row 13 with the
    // cursor at column 41.
    EXPECT_EQ(console.cursor(), (Position{41, 13}));
}

TEST(MoveTo, IgnoresPositionsOutsideTheScreen) {
    console::MemoryTerminal terminal;
    console::Console console(terminal);
    console.clear_screen();
    console.move_to(7, 7);
    // Columns 0 and 81 and rows 0 and 26 lie just past the limits. A bad position is dropped whole
    // and not clamped to the edge.
    for (const Position outside :
         {Position{0, 5}, Position{81, 5}, Position{5, 26}, Position{5, 0}, Position{-3, -3}}) {
        console.move_to(outside.column, outside.row);
        EXPECT_EQ(console.cursor(), (Position{7, 7}));
    }
    console.write_text("%c", 'k');
    EXPECT_EQ(console.screen().cell({7, 7}).glyph, 'k');
}

// Keeps the text of each row of every screen it is handed, as the frame showed it.
class FrameRecordingTerminal : public console::MemoryTerminal {
public:
    void present(const console::Screen& screen) override {
        MemoryTerminal::present(screen);
        std::vector<std::string> rows;
        for (int row = 1; row <= screen.height(); ++row) {
            std::string text;
            for (const console::Cell& cell : screen.row(row))
                text += static_cast<char>(cell.glyph);
            rows.push_back(text);
        }
        frames.push_back(rows);
    }
    // Indexed by frame and then by row minus 1. The name hides the base class's frames() count,
    // which code using this type can reach only by naming the base.
    std::vector<std::vector<std::string>> frames;
};

TEST(WriteText, ReachesTheTerminalWithTheNextFrameAndABellWithWhatCameBeforeIt) {
    FrameRecordingTerminal terminal;
    console::Console console(terminal);
    console.clear_screen();
    console.move_to(71, 3);
    // From column 71 the ten digits fill row 3, the letters go to row 4, and the line end puts the
    // cursor at (1, 5).
    console.write_bytes("0123456789ABCDEFGHIJ\r\n");
    EXPECT_TRUE(terminal.frames.empty()) << "a write is drawn by the next frame, not by itself";

    // The bell forces a frame out with the x and y already on it. The z stays on the console's
    // screen until the pause shows the next frame.
    console.write_bytes("xy\az");
    ASSERT_EQ(terminal.frames.size(), 1u) << "the bell";
    EXPECT_EQ(terminal.beeps(), 1);
    EXPECT_EQ(terminal.frames[0][2].substr(70), "0123456789");
    EXPECT_EQ(terminal.frames[0][4].substr(0, 3), "xy ") << "the bell rings before the z";

    console.pause_seconds(1);
    ASSERT_EQ(terminal.frames.size(), 2u);
    EXPECT_EQ(terminal.frames[1][4].substr(0, 3), "xyz");
    EXPECT_EQ(terminal.beeps(), 1) << "rung once";
}

// One glyph put directly, "%c", "%s" and text without a conversion must each
// leave exactly what the same bytes formatted through "%s%s" leave.
struct QuickFormCase {
    const char* name;
    Position start;
    std::string bytes;  // put as a glyph and written with "%c" when one byte, and with "%s"
    // Writes the same bytes as a format of their own, where they make one.
    int (*as_own_format)(console::Console&) = nullptr;
};

// A console with a marker on row 1 (a scroll moves it) and the cursor at `start`.
void prepare_for_quick_form(console::Console& console, Position start) {
    console.clear_screen();
    console.write_text("M");
    // Set after the marker, so cells that a case writes or scrolls in differ in attribute from the
    // cleared ones, and a form that lost the colour would fail the cell comparison.
    console.set_text_colour(10);
    console.move_to(start.column, start.row);
}

// Compares whole cells, attribute included, over the 80 by 25 screen, then the cursor and the
// bells. The number of frames is not compared.
void expect_same_console(const console::Console& quick,
                         const console::MemoryTerminal& quick_terminal,
                         const console::Console& formatted,
                         const console::MemoryTerminal& formatted_terminal) {
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column)
            EXPECT_EQ(quick.screen().cell({column, row}), formatted.screen().cell({column, row}))
                << "at (" << column << ", " << row << ")";
    EXPECT_EQ(quick.cursor(), formatted.cursor());
    EXPECT_EQ(quick_terminal.beeps(), formatted_terminal.beeps());
}

class QuickFormatForms : public testing::TestWithParam<QuickFormCase> {};

TEST_P(QuickFormatForms, MatchFormattedOutput) {
    const QuickFormCase& c = GetParam();
    console::MemoryTerminal formatted_terminal;
    console::Console formatted(formatted_terminal);
    prepare_for_quick_form(formatted, c.start);
    // The empty second string adds no bytes but keeps the format from being a bare "%s". c_str()
    // ends at a zero byte, so a case here must not contain one.
    const int formatted_length = formatted.write_text("%s%s", c.bytes.c_str(), "");

    struct Form {
        const char* name;
        bool single_byte;
        // A plain function pointer, so the lambdas below cannot capture and get the case as an
        // argument.
        int (*write)(console::Console&, const QuickFormCase&);
    };
    const Form forms[] = {
        {.name = "glyph",
         .single_byte = true,
         .write =
             [](console::Console& console, const QuickFormCase& form_case) {
                 console.put_glyph(form_case.bytes[0]);
                 return 1;
             }},
        {.name = "%c",
         .single_byte = true,
         .write =
             [](console::Console& console, const QuickFormCase& form_case) {
                 return console.write_text("%c", form_case.bytes[0]);
             }},
        {.name = "%s",
         .single_byte = false,
         .write =
             [](console::Console& console, const QuickFormCase& form_case) {
                 return console.write_text("%s", form_case.bytes.c_str());
             }},
        {.name = "own format",
         .single_byte = false,
         .write =
             [](console::Console& console, const QuickFormCase& form_case) {
                 return form_case.as_own_format ? form_case.as_own_format(console) : -1;
             }},
    };
    for (const Form& form : forms) {
        // The empty text has size 0, so it skips the one-byte forms too.
        if (form.single_byte && c.bytes.size() != 1) continue;
        // Compared as a string_view, since == on two char pointers would compare addresses. This
        // check also keeps the -1 of the last lambda from being returned.
        if (std::string_view(form.name) == "own format" && c.as_own_format == nullptr) continue;
        SCOPED_TRACE(form.name);
        console::MemoryTerminal quick_terminal;
        console::Console quick(quick_terminal);
        prepare_for_quick_form(quick, c.start);
        const int length = form.write(quick, c);
        EXPECT_EQ(length, formatted_length);
        expect_same_console(quick, quick_terminal, formatted, formatted_terminal);
    }
}

// A panel row that runs over the screen's edge, rings and ends its line.
#define PANEL_ROW_TEXT "\xB3  TARGET \xB3\a\r\n"

int panel_row_as_own_format(console::Console& console) {
    // The text has no percent sign, so used as a format it yields its own bytes.
    return console.write_text(PANEL_ROW_TEXT);
}

// The panel row starts at (70, 25) and its 11 glyphs reach column 80, so the last one scrolls the
// screen. The bell then rings, and the line feed on the last row scrolls a second time. Each form
// that runs has to return 14, the 11 glyphs plus three control bytes. The text "100%" checks that
// a percent sign in an argument is not read as a conversion.
const QuickFormCase quick_form_cases[] = {
    {.name = "DigitMidRow", .start = {40, 12}, .bytes = "1"},
    {.name = "BlockGlyph", .start = {2, 25}, .bytes = "\xDB"},
    {.name = "LastColumnWraps", .start = {80, 10}, .bytes = "0"},
    {.name = "BottomRightScrolls", .start = {80, 25}, .bytes = "1"},
    {.name = "CarriageReturn", .start = {40, 12}, .bytes = "\r"},
    {.name = "LineFeedOnLastRow", .start = {40, 25}, .bytes = "\n"},
    {.name = "Backspace", .start = {40, 12}, .bytes = "\b"},
    {.name = "Bell", .start = {40, 12}, .bytes = "\a"},
    {.name = "PercentSignAsData", .start = {40, 12}, .bytes = "100%"},
    {.name = "EmptyText", .start = {40, 12}, .bytes = ""},
    {.name = "PanelRowAcrossTheEdge",
     .start = {70, 25},
     .bytes = PANEL_ROW_TEXT,
     .as_own_format = panel_row_as_own_format},
};

INSTANTIATE_TEST_SUITE_P(Cases, QuickFormatForms, testing::ValuesIn(quick_form_cases),
                         test_support::case_name<QuickFormCase>);

TEST(WriteText, OneCharacterFillsOneCellAndMovesTheCursorOn) {
    console::MemoryTerminal terminal;
    console::Console console(terminal);
    console.clear_screen();
    console.move_to(79, 24);
    EXPECT_EQ(console.write_text("%c", '0'), 1);
    EXPECT_EQ(console.screen().cell({79, 24}).glyph, '0');
    EXPECT_EQ(console.screen().cell({80, 24}).glyph, ' ');
    EXPECT_EQ(console.cursor(), (Position{80, 24}));
}

TEST(WriteText, TextBeforeAnyPlacementGoesToTheUnknownCursor) {
    console::MemoryTerminal terminal;
    console::Console console(terminal);
    console.write_text("ERROR: Incorrect parameters.\r\n");
    EXPECT_EQ(terminal.unplaced_text(), "ERROR: Incorrect parameters.\r\n");
    EXPECT_FALSE(console.cursor().has_value());
}

// Without a screen nothing is drawn: text before the program first clears or
// places the cursor (its start-up messages) goes to the terminal as such
// text, for the platform to show where it still can; later text goes nowhere.
TEST(NoConsole, NothingIsDrawnStartUpTextGoesUnplacedAndReadsFail) {
    console::MemoryTerminal terminal({0, 0, 0});
    console::Console console(terminal);
    console.set_text_colour(12);
    console.write_text("message\r\n");
    console.clear_screen();
    console.move_to(1, 1);
    console.write_text("text\a");
    // The console keeps the attribute itself, so it follows the colour even with no screen.
    EXPECT_EQ(console.attribute(), 0x0C);
    EXPECT_EQ(terminal.beeps(), 0);
    EXPECT_FALSE(console.cursor().has_value());
    EXPECT_EQ(terminal.unplaced_text(), "message\r\n");
    EXPECT_EQ(console.read_key(), -1);
    // Answers 1 although read_key fails, so a loop that polls until a key is in comes to an end.
    EXPECT_EQ(console.key_waiting(), 1);
}

}  // namespace
