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

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseInt,
    testing::Values(ParseCase{"12abc", 12}, ParseCase{"\t\n  42", 42}, ParseCase{"\v\f\r 9", 9},
                    ParseCase{"- 5", 0}, ParseCase{"+-5", 0}, ParseCase{"+5", 5},
                    ParseCase{"-5", -5}, ParseCase{"0x1F", 0}, ParseCase{"007", 7},
                    ParseCase{"-0", 0}, ParseCase{"", 0}, ParseCase{"abc", 0},
                    ParseCase{"\xA0"
                              "5",
                              0},
                    ParseCase{"\x85"
                              "5",
                              0},
                    ParseCase{"2147483647", 2147483647}, ParseCase{"2147483648", INT32_MIN},
                    ParseCase{"4294967295", -1}, ParseCase{"4294967296", 0},
                    ParseCase{"-2147483648", INT32_MIN}, ParseCase{"99999999999", 1215752191},
                    ParseCase{"16 7", 16}));

}  // namespace
