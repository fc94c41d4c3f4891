/*
 * Checks that a decimal number is read from the start of a text: leading white space and one sign
 * are accepted, reading stops at the first byte that is not a digit, and a text with no digits
 * there gives 0.
 */
#include "runtime/parse_int.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

struct ParseCase {
    std::string text;
    std::int32_t value;
};

void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << testing::PrintToString(c.text) << " -> " << c.value;
}

class ParseInt : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseInt, ReadsTheLeadingNumber) {
    EXPECT_EQ(runtime::parse_int(GetParam().text.c_str()), GetParam().value)
        << "text: \"" << GetParam().text << "\"";
}

// Numbers too large for 32 bits wrap modulo 2^32 and are then taken as signed: 99999999999 less 23
// times 4294967296 is 1215752191, and 4294967295 becomes -1. The bytes 0xA0 and 0x85 do not count
// as white space. Their literals are split because the hex escape would otherwise take the 5 as
// another digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseInt,
    testing::Values(ParseCase{.text = "12abc", .value = 12},
                    ParseCase{.text = "\t\n  42", .value = 42},
                    ParseCase{.text = "\v\f\r 9", .value = 9}, ParseCase{.text = "- 5", .value = 0},
                    ParseCase{.text = "+-5", .value = 0}, ParseCase{.text = "+5", .value = 5},
                    ParseCase{.text = "-5", .value = -5}, ParseCase{.text = "0x1F", .value = 0},
                    ParseCase{.text = "007", .value = 7}, ParseCase{.text = "-0", .value = 0},
                    ParseCase{.text = "", .value = 0}, ParseCase{.text = "abc", .value = 0},
                    ParseCase{.text = "\xA0"
                                      "5",
                              .value = 0},
                    ParseCase{.text = "\x85"
                                      "5",
                              .value = 0},
                    ParseCase{.text = "2147483647", .value = 2147483647},
                    ParseCase{.text = "2147483648", .value = INT32_MIN},
                    ParseCase{.text = "4294967295", .value = -1},
                    ParseCase{.text = "4294967296", .value = 0},
                    ParseCase{.text = "-2147483648", .value = INT32_MIN},
                    ParseCase{.text = "99999999999", .value = 1215752191},
                    ParseCase{.text = "16 7", .value = 16}));

}  // namespace
