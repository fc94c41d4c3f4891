/*
 * Checks how a command line is split into arguments, and that the result starts with the program
 * path given by the caller, not with the line's own first word. The table runs lines through the
 * splitter as single bytes; a separate test passes a predicate that marks lead bytes of two-byte
 * characters.
 */
#include "runtime/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Arguments = std::vector<std::string>;

struct SplitCase {
    std::string line;
    Arguments arguments;  // after the program path
};

void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << testing::PrintToString(c.line);
}

class SplitCommandLine : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLine, FollowsTheQuotingRules) {
    Arguments expected{"C:\\bin\\decrypt.exe"};
    expected.insert(expected.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    EXPECT_EQ(runtime::split_command_line(GetParam().line, "C:\\bin\\decrypt.exe"), expected)
        << "line: " << GetParam().line;
}

// Backslashes stay as they are unless a double quote follows them. A quote inside a word switches
// quoting without ending the word, so ab"c d"e gives the one argument abc de. The program path
// ends at its closing quote, so in "C:\odd name"x y the x already starts an argument.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitCommandLine,
    testing::Values(
        SplitCase{.line = "decrypt", .arguments = {}},
        SplitCase{.line = "  decrypt   1 2\t3  ", .arguments = {"1", "2", "3"}},
        SplitCase{.line = "decrypt 1 2 3 4 \"AB C\"", .arguments = {"1", "2", "3", "4", "AB C"}},
        SplitCase{.line = "decrypt ????", .arguments = {"????"}},
        SplitCase{.line = "decrypt AB\\\"C", .arguments = {"AB\"C"}},
        SplitCase{.line = "decrypt \"\" x", .arguments = {"", "x"}},
        SplitCase{.line = "decrypt \"a\tb\" c\td", .arguments = {"a\tb", "c", "d"}},
        SplitCase{.line = "decrypt ab\"c d\"e f", .arguments = {"abc de", "f"}},
        SplitCase{.line = "decrypt \"a\\\"b\"", .arguments = {"a\"b"}},
        SplitCase{.line = "decrypt a\\\\b c\\d", .arguments = {"a\\\\b", "c\\d"}},
        SplitCase{.line = "decrypt \"unterminated x", .arguments = {"unterminated x"}},
        SplitCase{.line = "\"C:\\Program Files\\decrypt.exe\" 1 2", .arguments = {"1", "2"}},
        SplitCase{.line = "\"C:\\odd name\"x y", .arguments = {"x", "y"}},
        SplitCase{.line = "", .arguments = {}}));

TEST(SplitCommandLine, KeepsATwoByteCharacterWhole) {
    // 0x81 leads a two-byte character here; its trail byte is a double quote.
    const auto is_lead = [](unsigned char byte) { return byte == 0x81; };
    // With the predicate the quote is part of the character and the blank splits; without it the
    // quote opens a quoted run, is dropped, and the blank stays in the argument.
    EXPECT_EQ(runtime::split_command_line("p \x81\"x y", "p", is_lead),
              (Arguments{"p", "\x81\"x", "y"}));
    EXPECT_EQ(runtime::split_command_line("p \x81\"x y", "p"), (Arguments{"p", "\x81x y"}));
}

}  // namespace
