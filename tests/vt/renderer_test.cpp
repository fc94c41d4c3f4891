/*
 * Checks byte for byte what vt::Renderer sends to bring a terminal up to a console::Screen. Each
 * case in the table picks a kind of terminal, a set-up step and an action step; the test frames
 * the set-up, throws its bytes away, runs the action and compares what comes out up to the end of
 * the next frame. Steps are closures made by small helpers, and they work on the one screen and
 * renderer held in a Scene. The cursor place, colours and cells that the set-up leaves decide how
 * little the action still has to send.
 */
#include "vt/renderer.h"
#include "testing/support/case_name.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/vt/recording_sink.h"
#include "tests/vt/test_terminals.h"
#include "vt/capabilities.h"

namespace {

using console::Cell;
using console::CursorShape;
using console::Position;
using test_support::PrintTo;
using testing::AllOf;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;
using vt::Capabilities;
using vt::Renderer;
using vt_test::RecordingSink;
using vt_test::utf8_ansi;
using vt_test::with_line_drawing_set;

// A terminal whose line-drawing set sits in G1 and must be designated first.
Capabilities with_shifted_line_drawing_set() {
    Capabilities capabilities = with_line_drawing_set();
    // Puts ASCII in G0 and line drawing in G1. The case that uses it expects this string once,
    // ahead of the first shift, though the set is entered twice.
    capabilities.enable_alt_charset = "\x1b(B\x1b)0";
    // Shift out selects G1 and shift in returns to G0, so the exit byte has to come before
    // ordinary text or its letters would show as line drawing.
    capabilities.enter_alt_charset = "\x0e";
    capabilities.exit_alt_charset = "\x0f";
    return capabilities;
}

// No line-drawing strings are added here, so box glyphs need ASCII substitutes: bytes DA C4 B3 DB
// are expected as +-|# and E9 as a question mark.
Capabilities plain_ascii() {
    return vt::ansi_capabilities(false);
}

// Erased cells do not take the current background here, so colour has to be written out: a scroll
// with attribute 0x1E is expected to end in 80 spaces sent after the colours.
Capabilities without_background_erase() {
    Capabilities capabilities = utf8_ansi();
    capabilities.back_colour_erase = false;
    return capabilities;
}

// Without colours, a glyph in its own background colour would become visible, so a blank is
// expected for it: attribute 0x00 turns four glyphs into four spaces, while 0x19, bright blue on
// blue, still shows its C.
Capabilities monochrome() {
    Capabilities capabilities = utf8_ansi();
    capabilities.colours = 0;
    return capabilities;
}

// A null string stands for a terminal without this sequence; a framed clear then has to send 80
// spaces for a row.
Capabilities without_erasing_characters() {
    Capabilities capabilities = utf8_ansi();
    capabilities.erase_characters = nullptr;
    return capabilities;
}

// The console's screen and the renderer that brings a terminal up to it.
struct Scene {
    console::Screen screen{80, 25};
    Renderer& renderer;
};

using Step = std::function<void(Scene&)>;

// What a frame sends to the terminal after some changes, following a set-up
// and its frame, whose bytes are not part of the expectation.
struct RendererCase {
    std::string name;
    // A function and not a value, so the capabilities are built when the test runs and not while
    // the static table is initialised.
    Capabilities (*capabilities)();
    Step setup;
    // May call the renderer directly as well as change the screen; bytes sent that way come ahead
    // of the second frame's in the comparison.
    Step action;
    // A plain string becomes an equality matcher, so one byte too many fails the case. AllOf with
    // HasSubstr checks only parts of a long frame.
    testing::Matcher<std::string> expected;
};

// Makes one cell of each byte. The length counts and not a terminator, so a zero byte is a glyph
// too if the string was built with an explicit length.
void put(Scene& scene, Position at, std::string_view text, std::uint8_t attribute) {
    std::vector<Cell> cells;
    // The cast keeps glyphs from 0x80 up in range where char is signed: 0xDA would be -38 there.
    for (const char byte : text)
        cells.push_back(Cell{static_cast<std::uint8_t>(byte), attribute});
    scene.screen.put_cells(at, cells);
}

// Owns its text and captures it by copy, because the step runs long after the table row was built;
// a captured view could refer to a temporary that is gone.
Step puts(Position at, std::string text, std::uint8_t attribute) {
    return [=](Scene& scene) { put(scene, at, text, attribute); };
}

// Needed because calling an empty std::function throws, and the test calls both steps
// unconditionally.
Step nothing() {
    return [](Scene&) {};
}

// Copies both steps, so calls can be nested into longer chains. No frame is presented between the
// two, which is why a cell written by both is expected only once.
Step both(Step first, Step second) {
    return [=](Scene& scene) {
        first(scene);
        second(scene);
    };
}

Step terminal_size(int width, int height) {
    return [=](Scene& scene) { scene.renderer.set_terminal_size(width, height); };
}

Step fill(std::uint8_t attribute) {
    return [=](Scene& scene) { scene.screen.clear({' ', attribute}); };
}

// Positions are column first, while the terminal's sequence has the row first: {10, 5} is expected
// as ESC[5;10H.
Step cursor_at(Position position) {
    return [=](Scene& scene) { scene.screen.set_cursor(position); };
}

Step cursor_shape(CursorShape shape) {
    return [=](Scene& scene) { scene.screen.set_cursor_shape(shape); };
}

// The attribute is that of the blank row coming in at the bottom. With the cursor at home, the
// frame needs 24 rows down and then a line feed.
Step scroll(std::uint8_t attribute) {
    return [=](Scene& scene) { scene.screen.scroll_up(attribute); };
}

// What a resize or a resume does before the frame that follows.
Step forget_shown() {
    return [](Scene& scene) { scene.renderer.forget_shown(); };
}

// As a run ends for the shell: the cursor shown, a last drawing, and the
// cursor where the program left it.
Step ending(Step drawing, Position cursor) {
    // Runs shape, drawing and cursor in that order within one frame. With the screen centred in
    // 160 by 50, a cursor at {10, 5} is expected at column 10 + 40 = 50 and row 5 + 12 = 17.
    return both(both(cursor_shape(CursorShape::normal), drawing), cursor_at(cursor));
}

// A blank screen on a terminal smaller than it, 40 by 10.
Step blank_on_small_terminal() {
    // Columns from 41 and rows from 11 are out of sight. A cell put at {50, 5} sends nothing until
    // the terminal grows; row 5 then goes out from column 41, with nine blanks ahead of the cell.
    return both(fill(0x07), terminal_size(40, 10));
}

// A blank screen framed in a terminal of 160 by 50, which puts its first cell
// at column 41 of row 13.
Step blank_on_large_terminal() {
    return both(terminal_size(160, 50), fill(0x07));
}

// 24 more rows of the screen, each erased in the current background.
std::string erase_rows_below() {
    // Erasing characters does not move the cursor, so one row down lands in the same column. The
    // loop starts at 2 because the expectations spell out the first row themselves. The cursor
    // ends 24 rows lower, hence the ESC[24A in the case that brings it back to the first cell.
    std::string rows;
    for (int row = 2; row <= 25; ++row)
        rows += "\x1b[1B\x1b[80X";
    return rows;
}

class RendererTest : public testing::TestWithParam<RendererCase> {};

TEST_P(RendererTest, SendsExpectedBytes) {
    const RendererCase& test_case = GetParam();
    // Made afresh for each case, so no bytes carry over. Declared before the renderer, it is also
    // destroyed after it.
    RecordingSink sink;
    Renderer renderer(test_case.capabilities(), 80, 25, sink);
    Scene scene{.renderer = renderer};
    test_case.setup(scene);
    renderer.present(scene.screen);
    // Taking empties the sink; otherwise the set-up's bytes would stand in front of the action's
    // and spoil the comparison.
    sink.take();
    test_case.action(scene);
    renderer.present(scene.screen);
    EXPECT_THAT(sink.take(), test_case.expected);
}

// Attributes hold the foreground in the low four bits and the background in the high four: 0x1E is
// bright yellow, sent as 93, on blue, sent as 44. Framing halves the spare room and rounds down:
// 161 by 52 leaves 81 columns and 27 rows, so margins of 40 and 13 take cell {80, 25} to column
// 120, row 38. Expected moves and colours start from what the set-up left, so a changed set-up can
// change the expected bytes.
const RendererCase renderer_cases[] = {
    // Colours: the start-up attribute shows in the terminal's own colours, all
    // others as palette colours with red and blue trading places.
    {"StartUpAttributeAsDefaultColours", utf8_ansi, nothing(), puts({1, 1}, "A", 0x07),
     "\x1b[H\x1b[0mA"},
    {"BlueForegroundIsAnsiBlue", utf8_ansi, nothing(), puts({1, 1}, "A", 0x01),
     "\x1b[H\x1b[0;34;40mA"},
    {"RedForegroundIsAnsiRed", utf8_ansi, nothing(), puts({1, 1}, "A", 0x04),
     "\x1b[H\x1b[0;31;40mA"},
    {"IntensityBitsGiveBrightColours", utf8_ansi, nothing(), puts({1, 1}, "A", 0x9E),
     "\x1b[H\x1b[0;93;104mA"},
    {"FromDefaultColoursNoResetNeeded", utf8_ansi, puts({1, 1}, "A", 0x07), puts({2, 1}, "B", 0x1F),
     "\x1b[97;44mB"},
    {"OnlyTheChangedHalfIsSent", utf8_ansi, puts({1, 1}, "A", 0x0A), puts({2, 1}, "B", 0x0C),
     "\x1b[91mB"},
    {"SameAttributeIsNotRepeated", utf8_ansi, puts({1, 1}, "A", 0x0A), puts({2, 1}, "B", 0x0A),
     "B"},
    {"BackToStartUpAttributeResets", utf8_ansi, puts({1, 1}, "A", 0x0A), puts({2, 1}, "B", 0x07),
     "\x1b[0mB"},
    {"MonochromeSendsNoColour", monochrome, nothing(), puts({1, 1}, "AB", 0x1E), "\x1b[HAB"},
    {"MonochromeShowsGlyphsInTheirBackgroundColourAsBlanks", monochrome, nothing(),
     puts({1, 1},
          "\xDB"
          "A"
          "\xDB"
          "B",
          0x00),
     "\x1b[H    "},
    {"MonochromeKeepsBrightOnDarkOfTheSameHue", monochrome, nothing(),
     both(puts({1, 1}, "\xDB", 0x11), puts({2, 1}, "C", 0x19)), "\x1b[H C"},

    // Glyphs.
    {"Utf8BoxDrawing", utf8_ansi, puts({1, 1}, " ", 0x07), puts({2, 1}, "\xDA\xC4\xDB", 0x07),
     "\u250C\u2500\u2588"},
    {"Utf8ControlBytesAsGlyphs", utf8_ansi, puts({1, 1}, " ", 0x07),
     puts({2, 1}, std::string("\x01\x7F\x00", 3), 0x07), "\u263A\u2302 "},
    {"FallbackUsesLineDrawingSet", with_line_drawing_set, puts({1, 1}, " ", 0x07),
     puts({2, 1},
          "\xDA\xC4"
          "A\xB3",
          0x07),
     "\x1b(0lq\x1b(BA\x1b(0x"},
    {"LineDrawingSetEnabledOnceBeforeUse", with_shifted_line_drawing_set, puts({1, 1}, " ", 0x07),
     puts({2, 1},
          "\xDA"
          "A\xC4",
          0x07),
     "\x1b(B\x1b)0\x0el\x0f"
     "A\x0eq"},
    {"FallbackPlainAscii", plain_ascii, puts({1, 1}, " ", 0x07),
     puts({2, 1}, std::string("\xDA\xC4\xB3\xDB\x01\x00\xE9", 7), 0x07), "+-|#? ?"},
    {"ResetLeavesLineDrawingSet", with_line_drawing_set, puts({1, 1}, "\xDA", 0x1E),
     [](Scene& scene) { scene.renderer.reset_attributes(); }, "\x1b(B\x1b[0m"},

    // Cursor moves: only where output needs them, and as short as possible.
    {"MoveOfAHiddenCursorSendsNothing", utf8_ansi, cursor_shape(CursorShape::hidden),
     cursor_at({10, 10}), ""},
    {"MoveRightRelative", utf8_ansi, puts({5, 3}, "A", 0x07), puts({9, 3}, "B", 0x07), "\x1b[3CB"},
    {"MoveUpRelative", utf8_ansi, puts({5, 3}, "A", 0x07), puts({6, 1}, "B", 0x07), "\x1b[2AB"},
    {"FarMoveAbsolute", utf8_ansi, puts({5, 3}, "A", 0x07), puts({70, 20}, "B", 0x07),
     "\x1b[20;70HB"},
    {"ShortGapRewrittenInsteadOfMoved", utf8_ansi, puts({1, 1}, "ABCD", 0x07),
     puts({1, 1}, "XBCY", 0x07), "\x1b[HXBCY"},
    {"AfterLastColumnReaddressed", utf8_ansi, puts({80, 1}, "A", 0x07), puts({1, 2}, "B", 0x07),
     "\x1b[2;1HB"},
    {"IdenticalCellsSkipped", utf8_ansi, puts({1, 1}, "AB", 0x1E), puts({1, 1}, "AB", 0x1E), ""},

    // Frames: only what differs from the last frame goes out.
    {"CellWrittenTwiceInAFrameSentOnce", utf8_ansi, puts({1, 1}, " ", 0x07),
     both(puts({5, 1}, "A", 0x07), puts({5, 1}, "B", 0x07)), "\x1b[3CB"},
    {"CellWrittenBackInAFrameSendsNothing", utf8_ansi, puts({5, 1}, "A", 0x0A),
     both(puts({5, 1}, "B", 0x0C), puts({5, 1}, "A", 0x0A)), ""},
    {"FrameGoesOutRowByRow", utf8_ansi, puts({1, 1}, " ", 0x07),
     both(puts({3, 2}, "B", 0x07), puts({2, 1}, "A", 0x07)), "A\x1b[1BB"},
    {"VisibleCursorPlacedAfterTheCells", utf8_ansi, puts({1, 1}, "A", 0x07),
     both(puts({2, 1}, "B", 0x07), cursor_at({10, 5})), "B\x1b[5;10H"},
    {"HiddenCursorNotPlaced", utf8_ansi, puts({1, 1}, "A", 0x07),
     both(cursor_shape(CursorShape::hidden), cursor_at({10, 5})), "\x1b[?25l"},
    {"ShapeGoesOutBeforeTheCells", utf8_ansi, puts({1, 1}, "A", 0x07),
     both(puts({2, 1}, "B", 0x07), cursor_shape(CursorShape::hidden)), "\x1b[?25lB"},
    {"UnchangedShapeIsNotSentAgain", utf8_ansi, cursor_shape(CursorShape::hidden),
     cursor_shape(CursorShape::hidden), ""},

    // Whole-screen operations.
    {"FillUsesClearInCurrentBackground", utf8_ansi, nothing(), fill(0x1E),
     "\x1b[0;93;44m\x1b[H\x1b[2J"},
    {"FilledCellsNeedNoRewrite", utf8_ansi, fill(0x1E), puts({40, 12}, "  ", 0x1E), ""},
    {"ClearWipesWhatTheFrameOwedBeforeIt", utf8_ansi, fill(0x07),
     both(puts({5, 5}, "A", 0x0A), fill(0x1E)), "\x1b[93;44m\x1b[H\x1b[2J"},
    {"ScrollFromBottomRow", utf8_ansi, fill(0x07), scroll(0x07), "\x1b[24B\n"},
    {"TwoScrollsInAFrameAreTwoLineFeeds", utf8_ansi, fill(0x07), both(scroll(0x07), scroll(0x07)),
     "\x1b[24B\n\n"},
    {"ScrollWithoutBackgroundEraseRepaintsBottomRow", without_background_erase,
     both(fill(0x07), puts({1, 25}, "A", 0x07)), scroll(0x1E),
     "\n\x1b[25;1H\x1b[93;44m" + std::string(80, ' ')},
    {"RepaintClearsAndRedrawsWhatIsNotBlank", utf8_ansi, both(fill(0x07), puts({3, 2}, "Hi", 0x0C)),
     forget_shown(), "\x1b[0m\x1b[H\x1b[2J\x1b[2;3H\x1b[91;40mHi"},
    {"NothingToRepaintBeforeAnyCellWasDrawn", utf8_ansi,
     [](Scene& scene) { scene.renderer.write_unplaced("text", 0x07); }, forget_shown(), ""},

    // After another program used the terminal.
    {"RepaintsEverythingAfterResumeWithShapeAgain", utf8_ansi,
     both(both(cursor_shape(CursorShape::hidden), fill(0x07)), puts({1, 1}, "X", 0x0A)),
     [](Scene& scene) { scene.renderer.forget_terminal_state(); },
     "\x1b[?25l\x1b[0m\x1b[H\x1b[2J\x1b[92;40mX"},

    // A terminal smaller than the screen.
    {"CellsBeyondASmallerTerminalAreNotSent", utf8_ansi, blank_on_small_terminal(),
     puts({50, 5}, "A", 0x07), ""},
    {"CellsBeyondASmallerTerminalWaitForRepaint", utf8_ansi,
     both(blank_on_small_terminal(), puts({50, 5}, "A", 0x07)),
     both(terminal_size(80, 25), forget_shown()), "\x1b[H\x1b[2J\x1b[5;50HA"},
    // What the grown part shows is unknown: all of it goes out, the cell
    // written while it was hidden among it.
    {"CellsBeyondASmallerTerminalGoOutWithTheFrameAfterItGrows", utf8_ansi,
     both(blank_on_small_terminal(), puts({50, 5}, "A", 0x07)), terminal_size(80, 25),
     AllOf(HasSubstr("\x1b[5;41H" + std::string(9, ' ') + "A"),
           HasSubstr("\x1b[25;1H" + std::string(80, ' ')))},

    // A terminal larger than the screen frames it in the middle of its window,
    // in the terminal's own colours.
    {"LargerTerminalCentresTheScreen", utf8_ansi, blank_on_large_terminal(),
     puts({1, 1}, "A", 0x07), "\x1b[13;41HA"},
    {"OddMarginsRoundDown", utf8_ansi, both(terminal_size(161, 52), fill(0x07)),
     puts({80, 25}, "Z", 0x07), "\x1b[38;120HZ"},
    {"LargerOneWayOnlyCentresThatWay", utf8_ansi, both(terminal_size(100, 20), fill(0x07)),
     puts({1, 1}, "A", 0x07), "\x1b[1;11HA"},
    {"OneLargerEachWayKeepsTheCornerButFrames", utf8_ansi, terminal_size(81, 26), fill(0x1E),
     "\x1b[0m\x1b[H\x1b[2J\x1b[93;44m\x1b[80X" + erase_rows_below()},
    {"FramedClearErasesTheScreenInItsColours", utf8_ansi, terminal_size(160, 50), fill(0x1E),
     "\x1b[0m\x1b[H\x1b[2J\x1b[93;44m\x1b[13;41H\x1b[80X" + erase_rows_below()},
    {"FramedClearInDefaultColoursIsTheWindowsClear", utf8_ansi, terminal_size(160, 50), fill(0x07),
     "\x1b[0m\x1b[H\x1b[2J"},
    {"FramedClearWithoutBackgroundEraseSendsBlanks", without_background_erase,
     terminal_size(160, 50), fill(0x1E),
     AllOf(StartsWith("\x1b[0m\x1b[H\x1b[2J\x1b[13;41H\x1b[93;44m" + std::string(80, ' ')),
           HasSubstr("\x1b[37;41H" + std::string(80, ' ')), Not(HasSubstr("\x1b[80X")))},
    {"FramedClearWithoutErasingCharactersSendsBlanks", without_erasing_characters,
     terminal_size(160, 50), fill(0x1E),
     AllOf(StartsWith("\x1b[0m\x1b[H\x1b[2J\x1b[13;41H\x1b[93;44m" + std::string(80, ' ')),
           HasSubstr("\x1b[37;41H" + std::string(80, ' ')), Not(HasSubstr("\x1b[80X")))},
    {"FramedClearOnMonochromeIsTheWindowsClear", monochrome, terminal_size(160, 50), fill(0x1E),
     "\x1b[H\x1b[2J"},
    {"FramedScrollRepaintsRatherThanScrollingTheWindow", utf8_ansi,
     both(blank_on_large_terminal(), puts({1, 2}, "A", 0x07)), scroll(0x07),
     "\x1b[H\x1b[2J\x1b[13;41HA"},
    {"ShrinkingBelowTheScreenShowsItFromTheCorner", utf8_ansi,
     both(blank_on_large_terminal(), puts({1, 1}, "A", 0x07)),
     both(terminal_size(40, 10), forget_shown()), "\x1b[H\x1b[2JA"},
    {"GrowingBackCentresItAgain", utf8_ansi,
     both(blank_on_small_terminal(), puts({1, 1}, "A", 0x07)),
     both(terminal_size(160, 50), forget_shown()), "\x1b[H\x1b[2J\x1b[13;41HA"},
    // The end of a run: a panel left on the screen keeps the cursor in it; the
    // closing clear in the start-up colours leaves it at the window's corner.
    {"VisibleCursorPlacedInTheFramedScreen", utf8_ansi,
     both(blank_on_large_terminal(), puts({1, 1}, "A", 0x1E)), ending(nothing(), {10, 5}),
     "\x1b[?25h\x1b[17;50H"},
    {"ClosingClearLeavesTheCursorAtTheWindowsCorner", utf8_ansi,
     both(blank_on_large_terminal(), puts({1, 1}, "A", 0x1E)), ending(fill(0x07), {1, 1}),
     "\x1b[?25h\x1b[0m\x1b[H\x1b[2J\x1b[H"},
    {"ScreenBlankInColourKeepsTheCursorOnIt", utf8_ansi, terminal_size(160, 50),
     ending(fill(0x1E), {1, 1}),
     "\x1b[?25h\x1b[0m\x1b[H\x1b[2J\x1b[93;44m\x1b[13;41H\x1b[80X" + erase_rows_below() +
         "\x1b[24A"},

    // Text before the program placed the cursor.
    {"UnplacedTextAsTeletype", utf8_ansi, nothing(),
     [](Scene& scene) { scene.renderer.write_unplaced("OK\x07\r\n\xDA", 0x07); },
     "\x1b[0mOK\a\r\n\u250C"},
    {"BellRingsOnceAfterTheFramesCells", utf8_ansi, puts({1, 1}, "A", 0x07),
     both(puts({2, 1}, "B", 0x07), [](Scene& scene) { scene.screen.ring_bell(); }), "B\a"},
};

// GoogleTest requires unique test names within a suite, so no two cases may yield the same one.
INSTANTIATE_TEST_SUITE_P(Operations, RendererTest, testing::ValuesIn(renderer_cases),
                         test_support::case_name<RendererCase>);

}  // namespace
