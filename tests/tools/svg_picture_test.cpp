/*
 * Checks the SVG text that the picture renderer writes, by comparing whole lines and fixed
 * fragments of it. The row cases put a few cells in a one-row picture, render it and filter the
 * output by line prefix, so that the text and the rectangles are compared apart. The remaining
 * tests cover the document's frame, the position of a lower row, and the visibility of the frames
 * in an animated image. The expected values are exact strings, so the order of attributes, the
 * number format and the line breaks all count.
 */
#include "tools/screenshots/svg_picture.h"
#include "testing/support/case_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using screenshots::PictureCell;
using screenshots::ScreenPicture;
using test_support::PrintTo;

// Palette indices in the ANSI order, where blue is 4, not 1 as in a PC text attribute. The
// expected fills below depend on them: 2 gives #00aa00, 4 gives #0000aa, 7 gives #aaaaaa and 15
// gives #ffffff.
constexpr int light_grey = 7;
constexpr int green = 2;
constexpr int blue = 4;
constexpr int white = 15;

// Green by default, so that a run in a default cell is told apart from the light grey the renderer
// uses for a cell without a foreground.
PictureCell cell(char32_t glyph, std::optional<int> foreground = green,
                 std::optional<int> background = std::nullopt) {
    return PictureCell{glyph, foreground, background};
}

ScreenPicture one_row(const std::vector<PictureCell>& cells) {
    ScreenPicture picture(static_cast<int>(cells.size()), 1);
    // Replaces the whole grid. Its size still fits because the width was taken from the same
    // vector and the height is 1.
    picture.cells = cells;
    return picture;
}

// The lines of the image that start with `prefix`, in order.
std::vector<std::string> lines_starting(const std::string& svg, const std::string& prefix) {
    std::vector<std::string> found;
    std::size_t start = 0;
    while (start < svg.size()) {
        std::size_t end = svg.find('\n', start);
        // The last line may lack a newline; it then runs to the end of the text.
        if (end == std::string::npos) end = svg.size();
        const std::string line = svg.substr(start, end - start);
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a starts-with test.
        if (line.rfind(prefix, 0) == 0) found.push_back(line);
        // Steps over the newline. After a last line without one, start lies past the size and the
        // loop ends.
        start = end + 1;
    }
    return found;
}

// Both lists are compared whole, so an empty one demands that no such line is written. The name
// becomes part of the test's name and must be made of letters, digits or underscores.
struct RowCase {
    std::string name;
    std::vector<PictureCell> cells;
    std::vector<std::string> text;   // the row's <text> line, if any
    std::vector<std::string> rects;  // the rectangles after the whole-screen one
};

class SvgRow : public testing::TestWithParam<RowCase> {};

TEST_P(SvgRow, DrawsTheRowAsExpected) {
    const RowCase& row_case = GetParam();
    const std::string svg = screenshots::render_svg(one_row(row_case.cells), "t");

    EXPECT_EQ(lines_starting(svg, "<text"), row_case.text);
    // The rectangle behind the whole screen begins with its width and has no x, so this prefix
    // leaves it out.
    std::vector<std::string> rects = lines_starting(svg, "<rect x=");
    EXPECT_EQ(rects, row_case.rects);
}

// A cell is 10 wide and 20 high, and a run lists one x for each character. In the case with blanks
// around a run, A, the blank and B stand in columns 2 to 4 and so get x 10, 20 and 30; the blue
// blank does not split the run, since a blank shows no foreground. Two equal backgrounds give one
// rectangle of width 2 * 10 = 20, while background 0 gives none, because the screen behind it is
// already black.
INSTANTIATE_TEST_SUITE_P(
    Cells, SvgRow,
    testing::Values(
        RowCase{
            .name = "EqualColoursShareOneRun",
            .cells = {cell('0'), cell('1'), cell('1')},
            .text =
                {"<text y=\"16\" data-row=\"1\"><tspan x=\"0 10 20\" fill=\"#00aa00\">011</tspan>"
                 "</text>"},
            .rects = {}},
        RowCase{.name = "AColourChangeStartsARun",
                .cells = {cell('0'), cell('1', blue)},
                .text = {"<text y=\"16\" data-row=\"1\"><tspan x=\"0\" fill=\"#00aa00\">0</tspan>"
                         "<tspan x=\"10\" fill=\"#0000aa\">1</tspan></text>"},
                .rects = {}},
        RowCase{
            .name = "BlanksInsideARunStayAndBlanksAroundItGo",
            .cells = {cell(' '), cell('A'), cell(' ', blue), cell('B'), cell(' ')},
            .text =
                {"<text y=\"16\" data-row=\"1\"><tspan x=\"10 20 30\" fill=\"#00aa00\">A B</tspan>"
                 "</text>"},
            .rects = {}},
        RowCase{.name = "ABlankBeforeAnotherColourEndsTheRun",
                .cells = {cell('A'), cell(' '), cell('B', blue)},
                .text = {"<text y=\"16\" data-row=\"1\"><tspan x=\"0\" fill=\"#00aa00\">A</tspan>"
                         "<tspan x=\"20\" fill=\"#0000aa\">B</tspan></text>"},
                .rects = {}},
        RowCase{.name = "MarkupCharactersAreEscaped",
                .cells = {cell('<'), cell('&'), cell('>')},
                .text = {"<text y=\"16\" data-row=\"1\"><tspan x=\"0 10 20\" fill=\"#00aa00\">"
                         "&lt;&amp;&gt;</tspan></text>"},
                .rects = {}},
        RowCase{.name = "CharactersBeyondAsciiAreReferences",
                .cells = {cell(U'\u250C'), cell(U'\u00B0')},
                .text = {"<text y=\"16\" data-row=\"1\"><tspan x=\"0 10\" fill=\"#00aa00\">"
                         "&#x250C;&#xB0;</tspan></text>"},
                .rects = {}},
        RowCase{
            .name = "DefaultColoursAreLightGreyOnBlack",
            .cells = {cell('x', std::nullopt, std::nullopt)},
            .text =
                {"<text y=\"16\" data-row=\"1\"><tspan x=\"0\" fill=\"#aaaaaa\">x</tspan></text>"},
            .rects = {}},
        RowCase{.name = "ABlankRowHasNoText",
                .cells = {cell(' '), cell(' ', blue)},
                .text = {},
                .rects = {}},
        RowCase{.name = "EqualBackgroundsShareOneRectangle",
                .cells = {cell(' ', green, blue), cell(' ', green, blue), cell(' ', green, 0)},
                .text = {},
                .rects = {"<rect x=\"0\" y=\"0\" width=\"20\" height=\"20\" fill=\"#0000aa\"/>"}},
        RowCase{.name = "AFullBlockIsARectangleInItsForeground",
                .cells = {cell(U'\u2588', white), cell(U'\u2588', white)},
                .text = {},
                .rects = {"<rect x=\"0\" y=\"0\" width=\"20\" height=\"20\" fill=\"#ffffff\"/>"}},
        RowCase{
            .name = "AColourOutsideThePaletteIsTheDefault",
            .cells = {cell('x', 200, 300)},
            .text =
                {"<text y=\"16\" data-row=\"1\"><tspan x=\"0\" fill=\"#aaaaaa\">x</tspan></text>"},
            .rects = {}}),
    test_support::case_name<RowCase>);

// 80 columns of 10 pixels make the width 800, and 25 rows of 20 make the height 500.
TEST(SvgPicture, CoversTheScreenInTenByTwentyPixelCellsUnderItsTitle) {
    const std::string svg =
        screenshots::render_svg(ScreenPicture(80, 25), "decrypt: <the> panel & more");

    EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"800\" height=\"500\" "
                        "viewBox=\"0 0 800 500\"",
                        0),
              0u);
    // One search for both lines also shows that the background directly follows the title, and so
    // lies beneath whatever is drawn later.
    EXPECT_NE(svg.find("<title>decrypt: &lt;the&gt; panel &amp; more</title>\n"
                       "<rect width=\"800\" height=\"500\" fill=\"#000000\"/>\n"),
              std::string::npos);
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

TEST(SvgPicture, PlacesEachRowOnItsOwnBaseline) {
    ScreenPicture picture(2, 3);
    // Column first, then row, both counted from 1. Column 2 starts at x = 10, and row 3 has its
    // baseline at 2 * 20 + 16 = 56. The blank rows above it give no text line.
    picture.at(2, 3) = cell('z', light_grey);

    EXPECT_EQ(lines_starting(screenshots::render_svg(picture, "t"), "<text"),
              std::vector<std::string>{"<text y=\"56\" data-row=\"3\"><tspan x=\"10\" "
                                       "fill=\"#aaaaaa\">z</tspan></text>"});
}

screenshots::TimedPicture frame_showing(char32_t glyph, int milliseconds) {
    return {one_row({cell(glyph)}), milliseconds};
}

TEST(AnimatedSvg, ShowsEachFrameForItsShareOfTheLoop) {
    const std::string svg = screenshots::render_animated_svg(
        {frame_showing('a', 1000), frame_showing('b', 2000), frame_showing('c', 1000)}, "t");

    // The loop lasts 1000 + 2000 + 1000 = 4000 ms, so the frames change at 0.25 and 0.75. The
    // first frame needs no leading hidden value and the last no trailing one, because the loop's
    // own ends bound them.
    const std::vector<std::string> expected{
        "<animate attributeName=\"visibility\" values=\"visible;hidden\" keyTimes=\"0;0.2500\" "
        "dur=\"4.000s\" calcMode=\"discrete\" repeatCount=\"indefinite\"/>",
        "<animate attributeName=\"visibility\" values=\"hidden;visible;hidden\" "
        "keyTimes=\"0;0.2500;0.7500\" dur=\"4.000s\" calcMode=\"discrete\" "
        "repeatCount=\"indefinite\"/>",
        "<animate attributeName=\"visibility\" values=\"hidden;visible\" keyTimes=\"0;0.7500\" "
        "dur=\"4.000s\" calcMode=\"discrete\" repeatCount=\"indefinite\"/>"};
    EXPECT_EQ(lines_starting(svg, "<animate"), expected);
}

// A viewer that plays no animation still shows a picture: the first frame.
TEST(AnimatedSvg, OnlyTheFirstFrameIsVisibleWithoutPlaying) {
    const std::string svg = screenshots::render_animated_svg(
        {frame_showing('a', 500), frame_showing('b', 500), frame_showing('c', 500)}, "t");

    EXPECT_EQ(lines_starting(svg, "<g "),
              (std::vector<std::string>{"<g visibility=\"visible\">", "<g visibility=\"hidden\">",
                                        "<g visibility=\"hidden\">"}));
    // Each frame holds one glyph of its own, so the place of that glyph gives the order of the
    // frames in the document.
    EXPECT_LT(svg.find(">a</tspan>"), svg.find(">b</tspan>"));
    EXPECT_LT(svg.find(">b</tspan>"), svg.find(">c</tspan>"));
}

}  // namespace
