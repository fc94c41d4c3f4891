#include "app/target_directory.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "testing/case_name.h"
#include "testing/directory_bytes.h"

namespace {

using namespace std::string_literals;
using test_support::directory;
using test_support::record;

struct MatchCase {
    const char* name;
    std::string a;
    std::string b;
    bool equal;
};

void PrintTo(const MatchCase& c, std::ostream* os) {
    *os << c.name;
}

class CodesMatch : public testing::TestWithParam<MatchCase> {};

TEST_P(CodesMatch, FoldsOnlyAsciiLetters) {
    EXPECT_EQ(app::codes_match(GetParam().a.c_str(), GetParam().b.c_str()), GetParam().equal);
    EXPECT_EQ(app::codes_match(GetParam().b.c_str(), GetParam().a.c_str()), GetParam().equal);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CodesMatch,
    testing::Values(MatchCase{"same_bytes", "AB12", "AB12", true},
                    MatchCase{"lower_and_upper_case", "abcz", "ABCZ", true},
                    MatchCase{"mixed_case", "aBcD", "AbCd", true},
                    MatchCase{"one_byte_differs", "ABCD", "ABCE", false},
                    MatchCase{"shorter_code", "ABC", "ABCD", false},
                    MatchCase{"nul_inside_the_code", "ABC\0"s, "ABCD", false},
                    MatchCase{"both_empty", "", "", true},
                    // Neighbours of the letter ranges: @ [ ` { differ by 0x20 but are no letters.
                    MatchCase{"at_sign_and_grave_accent", "@AAA", "`AAA", false},
                    MatchCase{"brackets_and_braces", "[AAA", "{AAA", false},
                    // Code page 437: 0x82 is e acute, 0x90 is E acute.
                    MatchCase{"accented_case_pair",
                              "\x82"
                              "BCD",
                              "\x90"
                              "BCD",
                              false},
                    MatchCase{"same_accented_byte",
                              "\x82"
                              "bcd",
                              "\x82"
                              "BCD",
                              true},
                    MatchCase{"high_bytes_do_not_fold_by_0x20",
                              "\xE1"
                              "BCD",
                              "\xC1"
                              "BCD",
                              false}),
    test_support::case_name<MatchCase>);

// The lookup as a reader sees it, with every info line it hands out noted down.
class FindTarget : public testing::Test {
protected:
    app::TargetLookup find(std::string_view file_bytes, const char* target_code) {
        file = test_support::open_bytes(temp, file_bytes);
        app::DirectoryStream stream(file.get());
        const int count = stream.read_byte();
        const auto note = [this](int row, const char* text) { shown.emplace_back(row, text); };
        return app::find_target(stream, count, target_code, note);
    }

    using Shown = std::vector<std::pair<int, std::string>>;
    test_support::TempDirectory temp;
    test_support::OpenFile file;
    Shown shown;
};

TEST_F(FindTarget, EveryMatchingRecordShowsItsLinesInFileOrderAndTheLastWins) {
    const auto lookup = find(directory(3, {record("abcd", {"1a", "1b", "1c", "1d"}),
                                           record("XXXX", {"2a", "2b", "2c", "2d"}),
                                           record("ABcD", {"3a", "3b", "3c", "3d"})}),
                             "ABCD");
    Shown rows_and_starts;
    for (const auto& [row, text] : shown)
        rows_and_starts.emplace_back(row, text.substr(0, 2));
    const Shown expected{{11, "1a"}, {12, "1b"}, {13, "1c"}, {14, "1d"},
                         {11, "3a"}, {12, "3b"}, {13, "3c"}, {14, "3d"}};
    EXPECT_EQ(rows_and_starts, expected);
    EXPECT_TRUE(lookup.found);
    EXPECT_STREQ(lookup.matched_code.data(), "ABcD") << "as stored, not as looked up";
}

TEST_F(FindTarget, ReadsAMatchingRecordsLinesOneFieldEach) {
    const auto lookup =
        find(directory(1, {record("WXYZ", {"one", "two", "three", "four"})}), "wxyz");
    const Shown expected{{11, "one" + std::string(32, ' ')},
                         {12, "two" + std::string(32, ' ')},
                         {13, "three" + std::string(30, ' ')},
                         {14, "four" + std::string(31, ' ')}};
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(lookup.found);
    EXPECT_STREQ(lookup.matched_code.data(), "WXYZ");
}

TEST_F(FindTarget, ExtraPassesAfterAMatchRepeatTheLastLineRead) {
    const auto lookup = find(directory(3, {record("ABCD", {"a", "b", "c", "last"})}), "ABCD");
    ASSERT_EQ(shown.size(), 12u);
    for (std::size_t i = 4; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].first, 11 + static_cast<int>(i % 4));
        EXPECT_EQ(shown[i].second, "last" + std::string(31, ' '));
    }
    EXPECT_STREQ(lookup.matched_code.data(), "ABCD");
}

TEST_F(FindTarget, ExtraPassesAfterAMissChangeNothing) {
    const auto lookup = find(directory(200, {record("ABCD", {"a", "b", "c", "d"}),
                                             record("QQQQ", {"e", "f", "g", "h"})}),
                             "ABCD");
    EXPECT_EQ(shown.size(), 4u) << "only the first record matched";
    EXPECT_TRUE(lookup.found);
}

TEST_F(FindTarget, CountSmallerThanTheRecordsLeavesTheRestUnread) {
    const auto lookup = find(
        directory(1, {record("QQQQ", {"a", "b", "c", "d"}), record("ABCD", {"e", "f", "g", "h"})}),
        "ABCD");
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(lookup.found);
}

TEST_F(FindTarget, FileEndingInsideALineShowsWhatWasReadThenRepeatsIt) {
    const std::string whole = directory(1, {record("ABCD", {"first", "second line", "", ""})});
    const std::string cut = whole.substr(0, 1 + 4 + 35 + 6);  // six bytes into line 2
    find(cut, "ABCD");
    const Shown expected{
        {11, "first" + std::string(30, ' ')}, {12, "second"}, {13, "second"}, {14, "second"}};
    EXPECT_EQ(shown, expected);
}

TEST_F(FindTarget, LineFeedInACodeMakesItShortAndTheNextRecordIsStillFound) {
    const auto lookup = find(
        directory(2, {record("AB\nD", {"a", "b", "c", "d"}), record("ABCD", {"e", "f", "g", "h"})}),
        "ABCD");
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].second, "e" + std::string(34, ' '));
    EXPECT_TRUE(lookup.found);
}

TEST_F(FindTarget, LineFeedInAnInfoLineEndsItAndTheNextReadStartsBehindIt) {
    find(directory(1, {record("ABCD", {"top\nnext", "2", "3", "4"})}), "ABCD");
    ASSERT_EQ(shown.size(), 4u);
    // Every later read is shifted by the four bytes the first one left unread.
    EXPECT_EQ(shown[0].second, "top\n");
    EXPECT_EQ(shown[1].second, "next" + std::string(27, ' ') + "2   ");
    EXPECT_EQ(shown[2].second, std::string(31, ' ') + "3   ");
}

TEST_F(FindTarget, NoPositiveCountReadsNothing) {
    // The stream of an empty file gives the count -1.
    EXPECT_FALSE(find("", "ABCD").found);
    EXPECT_FALSE(find(directory(0, {record("ABCD", {"a", "b", "c", "d"})}), "ABCD").found);
    EXPECT_TRUE(shown.empty());
}

}  // namespace
