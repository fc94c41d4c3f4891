/*
 * Draws the target panel on an in-memory 80 by 25 screen and compares the result with pictures of
 * it. The fixture clears the screen in one colour, switches to the panel's colour and lets `show`
 * run the panel over a directory file. The tests then read back the glyphs, the colours, the cells
 * outside the box and the cursor. Glyphs alone cannot tell a written blank from an untouched one,
 * so the colour marks carry that part. One suite covers found targets, with odd bytes and short
 * files among them, and the other covers codes that match no record.
 */
#include "app/target_panel.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/cp437.h"
#include "console/memory_terminal.h"
#include "testing/support/case_name.h"
#include "testing/support/directory_bytes.h"

namespace {

using test_support::PrintTo;
using namespace std::string_literals;
using test_support::directory;
using test_support::Padding;
using test_support::record;
using Rows = std::vector<std::string>;

using Box = app::TargetPanelBox;
constexpr int panel_colour = 14;
// The attribute that colour 14 gives on a black background: the background bits stay 0 and the low
// four bits become 0xE. It must differ from the start-up attribute, or written and untouched cells
// would look alike.
constexpr std::uint8_t panel_attribute = 0x0E;

// Two border characters around 35 columns of content, 37 in all. A picture of another width fails
// in `golden` before the screen comparison.
constexpr std::u32string_view top = U"┌───────────────────────────────────┐";
constexpr std::u32string_view bottom = U"└───────────────────────────────────┘";
constexpr std::u32string_view blank_row = U"│                                   │";
constexpr std::u32string_view unknown_system = U"│       UNKNOWN TARGET SYSTEM       │";
constexpr std::u32string_view unknown_location = U"│      SYSTEM LOCATION UNKNOWN      │";

// Rows written as their screen characters, turned into the code page 437 bytes the
// screen holds.
Rows golden(std::initializer_list<std::u32string_view> rows) {
    // The pictures are UTF-32, so one element is one screen cell and `size()` counts columns. In
    // UTF-8 a border character would take three bytes and the width check would not work.
    Rows bytes;
    for (std::u32string_view row : rows) {
        EXPECT_EQ(row.size(), 37u) << "a golden row spans the panel's 37 columns";
        std::string text;
        for (char32_t character : row) {
            const auto byte = console::unicode_to_cp437(character);
            EXPECT_TRUE(byte.has_value()) << "no code page 437 byte for U+" << std::hex
                                          << static_cast<std::uint32_t>(character);
            // A character without a code page 437 byte has already failed the expectation above.
            // The '?' keeps the row at its full width, so the later comparison still prints
            // something readable.
            text += static_cast<char>(byte.value_or('?'));
        }
        bytes.push_back(text);
    }
    return bytes;
}

// Where each cell's colour came from: 'P' the panel's colour, '.' the cleared screen.
Rows colours(std::initializer_list<std::string_view> rows) {
    return Rows(rows.begin(), rows.end());
}
// Namespace-scope strings are initialised in the order they are written, and the case tables below
// copy this one while they are being built, so it has to stay above them.
const std::string all_panel(37, 'P');

class TargetPanel : public testing::Test {
protected:
    // The screen as the run leaves it for the panel, but cleared in a colour of its
    // own so that cells the panel never reached stand out.
    TargetPanel() {
        // The order matters: clearing fills the screen with the current attribute. If the panel's
        // colour were set first, untouched cells would carry it too and no '.' could ever appear
        // in the colour rows.
        console.clear_screen();
        console.set_text_colour(panel_colour);
    }

    // Writes the bytes to a file, takes the count byte and passes the stream on standing right
    // behind it. An empty file gives a count of -1, which the panel receives unchanged.
    app::TargetLookup show(std::string_view file_bytes, const char* target_code) {
        const auto file = test_support::open_bytes(temp, file_bytes);
        app::DirectoryStream stream(file.get());
        const int count = stream.read_byte();
        return app::show_target_panel(console, stream, count, target_code);
    }

    // The panel's box, as code page 437 bytes.
    Rows panel_rows() const {
        Rows rows;
        for (int row = Box::top_row; row <= Box::bottom_row; ++row) {
            std::string text;
            for (int column = Box::left_column; column <= Box::right_column; ++column)
                text += static_cast<char>(console.screen().cell({column, row}).glyph);
            rows.push_back(text);
        }
        return rows;
    }

    // Same box and order as `panel_rows`, but with one mark per cell for its attribute. A blank
    // marked 'P' was written by the panel; a blank marked '.' was left from the clearing.
    Rows colour_rows() const {
        Rows rows;
        for (int row = Box::top_row; row <= Box::bottom_row; ++row) {
            std::string marks;
            for (int column = Box::left_column; column <= Box::right_column; ++column) {
                const std::uint8_t attribute = console.screen().cell({column, row}).attribute;
                // An attribute that is neither of the two becomes '?', a mark no expected row
                // contains, so a stray colour fails the comparison.
                marks += attribute == panel_attribute               ? 'P'
                         : attribute == console::start_up_attribute ? '.'
                                                                    : '?';
            }
            rows.push_back(marks);
        }
        return rows;
    }

    // The number of cells outside the panel's box that are no longer cleared blanks.
    int cells_changed_outside() const {
        // The pictures cover only the box, so a line that ran past the right border or below the
        // panel would go unnoticed without this count.
        int changed = 0;
        for (int row = 1; row <= 25; ++row)
            for (int column = 1; column <= 80; ++column) {
                const bool inside = row >= Box::top_row && row <= Box::bottom_row &&
                                    column >= Box::left_column && column <= Box::right_column;
                // Glyph and attribute are compared together: a blank written outside in the
                // panel's colour counts as a change too.
                if (!inside && console.screen().cell({column, row}) !=
                                   console::Cell{' ', console::start_up_attribute})
                    ++changed;
            }
        return changed;
    }

    test_support::TempDirectory temp;
    // The console is built from the terminal, so the terminal has to be declared first; members
    // are constructed in this order and destroyed in reverse.
    console::MemoryTerminal terminal{{80, 25, console::start_up_attribute}};
    console::Console console{terminal};
};

// --- A target found ---

using InfoRows = std::array<std::u32string, 4>;

// A row between the borders whose text the panel pads with blanks up to the right
// border.
std::u32string closed(std::u32string_view text) {
    // The content is 35 columns wide. The text may be no longer than that: the subtraction is
    // unsigned and would wrap round to a huge padding length.
    const std::size_t width = Box::right_column - Box::left_column - 1;
    return U"│" + std::u32string(text) + std::u32string(width - text.size(), U' ') + U"│";
}

struct FoundCase {
    const char* name;
    std::string file;
    const char* target_code;
    const char* matched_code;  // as the file spells it
    // Whole rows with their borders, since some lines put the right border in another column or
    // leave it out.
    InfoRows info_rows;        // rows 11 to 14 between the borders
    // Where each cell of rows 11 to 14 took its colour from.
    std::array<std::string, 4> info_colours{all_panel, all_panel, all_panel, all_panel};
    // Only a line holding a bell byte raises this; the bell sounds but takes no cell.
    int beeps = 0;
};

class FoundTarget : public TargetPanel, public testing::WithParamInterface<FoundCase> {};

// The cursor check shows that the bottom border was drawn last and that no line break followed it:
// the cursor stands one column right of the box, still on its bottom row.
TEST_P(FoundTarget, DrawsItsLinesInsideTheBoxAndEndsAfterTheBottomBorder) {
    const FoundCase& c = GetParam();
    const auto lookup = show(c.file, c.target_code);
    const InfoRows& info = c.info_rows;
    EXPECT_EQ(panel_rows(), golden({top, info[0], info[1], info[2], info[3], bottom}));
    const std::array<std::string, 4>& marks = c.info_colours;
    EXPECT_EQ(colour_rows(),
              colours({all_panel, marks[0], marks[1], marks[2], marks[3], all_panel}));
    EXPECT_EQ(cells_changed_outside(), 0);
    EXPECT_EQ(console.cursor(), (console::Position{Box::right_column + 1, Box::bottom_row}));
    EXPECT_TRUE(lookup.found);
    EXPECT_STREQ(lookup.matched_code.data(), c.matched_code);
    EXPECT_EQ(terminal.beeps(), c.beeps);
}

// Fills a line to its full width, so that whatever a shorter, later line fails to cover stays
// visible.
const std::string longer(35, '=');
// Rows that repeat down a box, each beside the colours its cells take.
const std::u32string bare_row = U"││                                   ";
// With no text between them the two borders stand side by side: 2 written cells and 35 untouched
// ones.
const std::string bare = "PP" + std::string(35, '.');
const std::u32string cut_row = U"│cut here│                           ";
// One border, the 8 characters of "cut here" and the second border make 10 written cells, which
// leaves 27 of the 37 untouched.
const std::string cut_short = std::string(10, 'P') + std::string(27, '.');

// The right border follows the text instead of having a fixed column, so its place shows how many
// cells a line took. "short one" covers 9 of the 35 '=' and its border a tenth, leaving 25.
// "BELL\aRINGS" fills 35 bytes with its blanks but only 34 cells, so the border lands one column
// early. "AB\bC" loses two cells, as the backspace takes none and C replaces B. A NUL ends the
// text at once. A line feed in the last line moves the border down a row, where the bottom border
// then covers it.
const FoundCase found_cases[] = {
    {.name = "FullLengthLinesMakeAClosedBox",
     .file = directory(
         1, {record("SRV1", {"HOST: ORBITAL RELAY STATION 7", "LOCATION: GEOSTATIONARY ORBIT",
                             "OPERATOR: UNKNOWN", "SECURITY: LEVEL 5 ENCRYPTION"})}),
     .target_code = "srv1",
     .matched_code = "SRV1",
     .info_rows = {closed(U"HOST: ORBITAL RELAY STATION 7"),
                   closed(U"LOCATION: GEOSTATIONARY ORBIT"), closed(U"OPERATOR: UNKNOWN"),
                   closed(U"SECURITY: LEVEL 5 ENCRYPTION")}},
    {.name = "LaterShorterMatchDrawsOverTheEarlierOne",
     .file = directory(2, {record("ABCD", {longer, longer, longer, longer}),
                           record("abcd", {"short one", "two", "", "fourth line"}, Padding::nuls)}),
     .target_code = "AbCd",
     .matched_code = "abcd",
     .info_rows = {U"│short one│=========================│",
                   U"│two│===============================│",
                   U"││==================================│",
                   U"│fourth line│=======================│"}},
    {.name = "OnlyTheMatchingRecordOfThreeIsShownInItsStoredCase",
     .file = directory(3, {record("ABCE", {"one", "one", "one", "one"}),
                           record("abcd", {"two 1", "two 2", "two 3", "two 4"}),
                           record("ABCF", {"six", "six", "six", "six"})}),
     .target_code = "ABCD",
     .matched_code = "abcd",
     .info_rows = {closed(U"two 1"), closed(U"two 2"), closed(U"two 3"), closed(U"two 4")}},
    {.name = "CountBeyondTheRecordsRepeatsTheLastLineOnEveryRow",
     .file = directory(2, {record("ABCD", {"first", "second", "third", "fourth"})}),
     .target_code = "ABCD",
     .matched_code = "ABCD",
     .info_rows = {closed(U"fourth"), closed(U"fourth"), closed(U"fourth"), closed(U"fourth")}},
    // The one record is its code alone: the file ends before its first line.
    {.name = "RecordEndingAfterItsCodeShowsBareBorders",
     .file = directory(1, {"ABCD"}),
     .target_code = "ABCD",
     .matched_code = "ABCD",
     .info_rows = {bare_row, bare_row, bare_row, bare_row},
     .info_colours = {bare, bare, bare, bare}},
    {.name = "LineFeedOnTheLastRowSendsTheBorderUnderTheBottomBorder",
     .file = directory(1, {record("ABCD", {"1", "2", "3", std::string(34, 'L') + "\n"})}),
     .target_code = "ABCD",
     .matched_code = "ABCD",
     .info_rows = {closed(U"1"), closed(U"2"), closed(U"3"),
                   U"│LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL  "},
     .info_colours = {all_panel, all_panel, all_panel, std::string(35, 'P') + ".."}},
    {.name = "ControlBytesInInfoLinesActAsTheConsoleDefinesThem",
     .file = directory(1, {record("ABCD", {"BELL\aRINGS", "AB\bC", "TEXT\0MORE"s, "END"})}),
     .target_code = "ABCD",
     .matched_code = "ABCD",
     .info_rows = {U"│BELLRINGS                         │ ",
                   U"│AC                               │  ",
                   U"│TEXT│                               ",
                   U"│END                                │"},
     .info_colours = {std::string(36, 'P') + ".", std::string(35, 'P') + "..",
                      "PPPPPP" + std::string(31, '.'), all_panel},
     .beeps = 1},
    {.name = "LastRecordWithoutItsFinalByteIsReadInFull",
     .file = directory(2, {record("QQQQ", {"a", "b", "c", "d"}),
                           record("ABCD", {"one", "two", "three", std::string(35, 'Z')})
                               .substr(0, app::TargetRecord::size - 1)}),
     .target_code = "ABCD",
     .matched_code = "ABCD",
     .info_rows = {closed(U"one"), closed(U"two"), closed(U"three"),
                   closed(U"ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ")}},
    // The file's text-mode bytes as the lookup meets them (their rule is the
    // directory stream's): the first record's code is cut by the end-of-text
    // byte; the seek to the second record reads on, and the byte in its
    // second line leaves the rest of it unread.
    {.name = "EndOfTextByteEndsItsRecordUntilTheNextSeek",
     .file = directory(2, {record("WX\x1AZ", {"a", "b", "c", "d"}),
                           record("ABCD", {"first", "cut here\x1A rest", "third", "fourth"})}),
     .target_code = "ABCD",
     .matched_code = "ABCD",
     .info_rows = {closed(U"first"), cut_row, cut_row, cut_row},
     .info_colours = {all_panel, cut_short, cut_short, cut_short}},
};

// `case_name` builds the test names from the `name` fields, so these have to be unique within the
// table and valid in a test name.
INSTANTIATE_TEST_SUITE_P(Cases, FoundTarget, testing::ValuesIn(found_cases),
                         test_support::case_name<FoundCase>);

// --- A target not found ---

struct UnknownCase {
    const char* name;
    std::string file;
    const char* target_code;
    // The typed code with a blank between its characters, centred: 14 blanks, 7 columns of code
    // and 14 blanks fill the 35 columns.
    std::u32string_view code_row;
};

class UnknownTarget : public TargetPanel, public testing::WithParamInterface<UnknownCase> {};

// The typed code must appear rather than one read from the file, even if records were read before
// the lookup gave up.
TEST_P(UnknownTarget, ShowsTheCodeAsTypedAndTheUnknownRows) {
    const auto lookup = show(GetParam().file, GetParam().target_code);
    EXPECT_EQ(panel_rows(), golden({top, GetParam().code_row, blank_row, unknown_system,
                                    unknown_location, bottom}));
    // All 37 cells of the six rows carry the panel's colour, so the empty row was written as
    // blanks and not merely skipped.
    EXPECT_EQ(colour_rows(), Rows(6, all_panel));
    EXPECT_EQ(cells_changed_outside(), 0);
    EXPECT_EQ(console.cursor(), (console::Position{Box::right_column + 1, Box::bottom_row}));
    EXPECT_FALSE(lookup.found);
}

const std::string abcd_record = record("ABCD", {"a", "b", "c", "d"});
// The code row when ABCD is typed.
constexpr std::u32string_view abcd_typed = U"│              A B C D              │";

// In "code_holding_a_nul" the first info line starts with D, so the bytes after the NUL would
// complete ABCD if the comparison did not stop there. In the last case the file holds 0x90 and the
// typed code 0x82: the other letters match apart from case, but the accented pair does not fold,
// and the row shows the typed é.
const UnknownCase unknown_cases[] = {
    {.name = "empty_file", .file = "", .target_code = "ABCD", .code_row = abcd_typed},
    {.name = "count_byte_zero",
     .file = directory(0, {abcd_record}),
     .target_code = "ABCD",
     .code_row = abcd_typed},
    {.name = "count_smaller_than_records",
     .file = directory(1, {record("QQQQ", {"", "", "", ""}), abcd_record}),
     .target_code = "ABCD",
     .code_row = abcd_typed},
    {.name = "code_holding_a_nul",
     .file = directory(1, {record("ABC\0"s, {"D", "", "", ""})}),
     .target_code = "ABCD",
     .code_row = abcd_typed},
    {.name = "code_as_typed_in_lower_case",
     .file = directory(1, {record("XQ7Y", {"a", "b", "c", "d"})}),
     .target_code = "xq7z",
     .code_row = U"│              x q 7 z              │"},
    {.name = "accented_letter_does_not_fold",
     .file = directory(1, {record("\x90TE1", {"", "", "", ""})}),
     .target_code = "\x82te1",
     .code_row = U"│              é t e 1              │"},
};

INSTANTIATE_TEST_SUITE_P(Cases, UnknownTarget, testing::ValuesIn(unknown_cases),
                         test_support::case_name<UnknownCase>);

}  // namespace
