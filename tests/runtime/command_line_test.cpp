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

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitCommandLine,
    testing::Values(SplitCase{"decrypt", {}}, SplitCase{"  decrypt   1 2\t3  ", {"1", "2", "3"}},
                    SplitCase{"decrypt 1 2 3 4 \"AB C\"", {"1", "2", "3", "4", "AB C"}},
                    SplitCase{"decrypt ????", {"????"}}, SplitCase{"decrypt AB\\\"C", {"AB\"C"}},
                    SplitCase{"decrypt \"\" x", {"", "x"}},
                    SplitCase{"decrypt \"a\tb\" c\td", {"a\tb", "c", "d"}},
                    SplitCase{"decrypt ab\"c d\"e f", {"abc de", "f"}},
                    SplitCase{"decrypt \"a\\\"b\"", {"a\"b"}},
                    SplitCase{"decrypt a\\\\b c\\d", {"a\\\\b", "c\\d"}},
                    SplitCase{"decrypt \"unterminated x", {"unterminated x"}},
                    SplitCase{"\"C:\\Program Files\\decrypt.exe\" 1 2", {"1", "2"}},
                    SplitCase{"\"C:\\odd name\"x y", {"x", "y"}}, SplitCase{"", {}}));

TEST(SplitCommandLine, KeepsATwoByteCharacterWhole) {
    // 0x81 leads a two-byte character here; its trail byte is a double quote.
    const auto is_lead = [](unsigned char byte) { return byte == 0x81; };
    EXPECT_EQ(runtime::split_command_line("p \x81\"x y", "p", is_lead),
              (Arguments{"p", "\x81\"x", "y"}));
    EXPECT_EQ(runtime::split_command_line("p \x81\"x y", "p"), (Arguments{"p", "\x81x y"}));
}

}  // namespace
