/*
 * Tests how a target code is compared and how the target directory is searched for it. The
 * comparison suite works on plain strings. The lookup suite writes a directory to a temporary
 * file, opens a `DirectoryStream` on it, takes the count byte and hands both to
 * `app::find_target`, whose callback notes each row and line in order. The expected list therefore
 * fixes the number of passes, the order of the lines and what stays in the buffers when a read
 * gets nothing. Many cases concern files whose count, length or bytes do not fit the records.
 */
#include "app/target_directory.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "testing/support/case_name.h"
#include "testing/support/directory_bytes.h"

namespace {

using test_support::PrintTo;
using namespace std::string_literals;
using test_support::directory;
using test_support::record;

struct MatchCase {
    const char* name;
    // Both codes are passed on as C strings, so a NUL inside one ends it there: "ABC\0" reaches
    // the comparison as "ABC".
    std::string a;
    std::string b;
    bool equal;
};

class CodesMatch : public testing::TestWithParam<MatchCase> {};

// Both argument orders are checked, since a comparison that folds or measures only one side could
// pass in one order and fail in the other.
TEST_P(CodesMatch, FoldsOnlyAsciiLetters) {
    EXPECT_EQ(app::codes_match(GetParam().a.c_str(), GetParam().b.c_str()), GetParam().equal);
    EXPECT_EQ(app::codes_match(GetParam().b.c_str(), GetParam().a.c_str()), GetParam().equal);
}

// The equal pairs differ at most in the case of A to Z. The unequal pairs guard the edges of that
// rule: '@' is 0x40 and '`' is 0x60, so a fold that simply ignored bit 0x20 would call them the
// same, as it would 0xC1 and 0xE1.
INSTANTIATE_TEST_SUITE_P(
    Cases, CodesMatch,
    testing::Values(
        MatchCase{.name = "same_bytes", .a = "AB12", .b = "AB12", .equal = true},
        MatchCase{.name = "lower_and_upper_case", .a = "abcz", .b = "ABCZ", .equal = true},
        MatchCase{.name = "mixed_case", .a = "aBcD", .b = "AbCd", .equal = true},
        MatchCase{.name = "one_byte_differs", .a = "ABCD", .b = "ABCE", .equal = false},
        MatchCase{.name = "shorter_code", .a = "ABC", .b = "ABCD", .equal = false},
        MatchCase{.name = "nul_inside_the_code", .a = "ABC\0"s, .b = "ABCD", .equal = false},
        MatchCase{.name = "both_empty", .a = "", .b = "", .equal = true},
        // Neighbours of the letter ranges: @ [ ` { differ by 0x20 but are no letters.
        MatchCase{.name = "at_sign_and_grave_accent", .a = "@AAA", .b = "`AAA", .equal = false},
        MatchCase{.name = "brackets_and_braces", .a = "[AAA", .b = "{AAA", .equal = false},
        // Code page 437: 0x82 is e acute, 0x90 is E acute; X, Y and Z cannot extend a \x escape.
        MatchCase{.name = "accented_case_pair", .a = "\x82XYZ", .b = "\x90XYZ", .equal = false},
        MatchCase{.name = "same_accented_byte", .a = "\x82xyz", .b = "\x82XYZ", .equal = true},
        MatchCase{.name = "high_bytes_do_not_fold_by_0x20",
                  .a = "\xE1XYZ",
                  .b = "\xC1XYZ",
                  .equal = false}),
    test_support::case_name<MatchCase>);

// --- The lookup as a reader sees it, with every info line it hands out noted down.

using Shown = std::vector<std::pair<int, std::string>>;

// Lines as the lookup hands them out, one per panel row from 11 to 14, then
// again from 11.
Shown on_rows(const std::vector<std::string>& texts) {
    Shown shown;
    // Index 0 gives row 11, index 3 gives row 14 and index 4 starts again at row 11, so a second
    // match is expected on the same rows as the first.
    for (std::size_t i = 0; i < texts.size(); ++i)
        shown.emplace_back(11 + static_cast<int>(i % 4), texts[i]);
    return shown;
}

// A whole field: the text and the blanks that fill it.
std::string field(std::string_view text) {
    // Lines read from a complete record arrive with their filling blanks, so the expected text
    // needs them too. A line cut short by the end of the file or a line feed is written in the
    // cases without this helper.
    return test_support::padded(text, test_support::Padding::blanks);
}

struct FindCase {
    const char* name;
    // The raw bytes of the file, starting with the count byte, which may disagree with the number
    // of records that follow.
    std::string file;
    const char* target_code;
    Shown shown;
    const char* matched_code;  // nullptr: no record matched
};

class FindTarget : public testing::TestWithParam<FindCase> {};

// Runs one lookup and checks three results: the lines handed out, whether anything matched, and
// the code kept from the last match.
TEST_P(FindTarget, HandsOutTheLinesOfEveryMatchAndKeepsTheLastCode) {
    const FindCase& c = GetParam();
    test_support::TempDirectory temp;
    const test_support::OpenFile file = test_support::open_bytes(temp, c.file);
    app::DirectoryStream stream(file.get());
    // The count is the first byte of the file and has to be taken before the lookup. It is read as
    // an unsigned value: the case with 200 still expects its lines, which a negative count would
    // not give.
    const int count = stream.read_byte();
    Shown shown;
    // The text is copied into a string during the call, so the recorded lines stay distinct even
    // if the lookup reads the next line into the same buffer.
    const auto note = [&shown](int row, const char* text) { shown.emplace_back(row, text); };
    const app::TargetLookup lookup = app::find_target(stream, count, c.target_code, note);

    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(lookup.found, c.matched_code != nullptr);
    // Without a match the kept code must be the empty string, not a leftover from a record that
    // was read and rejected.
    EXPECT_STREQ(lookup.matched_code.data(), c.matched_code == nullptr ? "" : c.matched_code)
        << "as stored, not as looked up";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindTarget,
    testing::Values(
        FindCase{.name = "EveryMatchingRecordShowsItsLinesInFileOrderAndTheLastWins",
                 .file = directory(3, {record("abcd", {"1a", "1b", "1c", "1d"}),
                                       record("XXXX", {"2a", "2b", "2c", "2d"}),
                                       record("ABcD", {"3a", "3b", "3c", "3d"})}),
                 .target_code = "ABCD",
                 .shown = on_rows({field("1a"), field("1b"), field("1c"), field("1d"), field("3a"),
                                   field("3b"), field("3c"), field("3d")}),
                 .matched_code = "ABcD"},
        FindCase{.name = "ReadsAMatchingRecordsLinesOneFieldEach",
                 .file = directory(1, {record("WXYZ", {"one", "two", "three", "four"})}),
                 .target_code = "wxyz",
                 .shown = on_rows({field("one"), field("two"), field("three"), field("four")}),
                 .matched_code = "WXYZ"},
        // Each later pass seeks past the end: the code and the line read last stay.
        FindCase{.name = "ExtraPassesAfterAMatchRepeatTheLastLineRead",
                 .file = directory(3, {record("ABCD", {"a", "b", "c", "last"})}),
                 .target_code = "ABCD",
                 .shown = on_rows({field("a"), field("b"), field("c"), field("last"), field("last"),
                                   field("last"), field("last"), field("last"), field("last"),
                                   field("last"), field("last"), field("last")}),
                 .matched_code = "ABCD"},
        FindCase{.name = "ExtraPassesAfterAMissChangeNothing",
                 .file = directory(200, {record("ABCD", {"a", "b", "c", "d"}),
                                         record("QQQQ", {"e", "f", "g", "h"})}),
                 .target_code = "ABCD",
                 .shown = on_rows({field("a"), field("b"), field("c"), field("d")}),
                 .matched_code = "ABCD"},
        FindCase{.name = "CountSmallerThanTheRecordsLeavesTheRestUnread",
                 .file = directory(1, {record("QQQQ", {"a", "b", "c", "d"}),
                                       record("ABCD", {"e", "f", "g", "h"})}),
                 .target_code = "ABCD",
                 .shown = {},
                 .matched_code = nullptr},
        // Six bytes into line 2.
        FindCase{.name = "FileEndingInsideALineShowsWhatWasReadThenRepeatsIt",
                 .file = directory(1, {record("ABCD", {"first", "second line", "", ""})})
                             .substr(0, 1 + 4 + 35 + 6),
                 .target_code = "ABCD",
                 .shown = on_rows({field("first"), "second", "second", "second"}),
                 .matched_code = "ABCD"},
        FindCase{.name = "LineFeedInACodeMakesItShortAndTheNextRecordIsStillFound",
                 .file = directory(2, {record("AB\nD", {"a", "b", "c", "d"}),
                                       record("ABCD", {"e", "f", "g", "h"})}),
                 .target_code = "ABCD",
                 .shown = on_rows({field("e"), field("f"), field("g"), field("h")}),
                 .matched_code = "ABCD"},
        // Every later read is shifted by the four bytes the first one left unread.
        FindCase{.name = "LineFeedInAnInfoLineEndsItAndTheNextReadStartsBehindIt",
                 .file = directory(1, {record("ABCD", {"top\nnext", "2", "3", "4"})}),
                 .target_code = "ABCD",
                 .shown = on_rows({"top\n", "next" + std::string(27, ' ') + "2   ",
                                   std::string(31, ' ') + "3   ", std::string(31, ' ') + "4   "}),
                 .matched_code = "ABCD"},
        // The stream of an empty file gives the count -1.
        FindCase{.name = "EmptyFileReadsNothing",
                 .file = "",
                 .target_code = "ABCD",
                 .shown = {},
                 .matched_code = nullptr},
        FindCase{.name = "CountZeroReadsNothing",
                 .file = directory(0, {record("ABCD", {"a", "b", "c", "d"})}),
                 .target_code = "ABCD",
                 .shown = {},
                 .matched_code = nullptr}),
    test_support::case_name<FindCase>);

}  // namespace
