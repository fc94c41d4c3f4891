/*
 * Checks UTF-8 encoding and decoding against one shared table: each code point is appended to a
 * text and compared with its bytes, then the same bytes are decoded from the middle of a text. A
 * second table holds byte sequences that must decode to nothing.
 */
#include "runtime/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A code point and its UTF-8 form, at the edges of each length.
struct EncodedCase {
    char32_t code_point;
    std::string bytes;
};

// The stream goes back to decimal at the end because std::hex would otherwise stay in force for
// whatever is printed next.
void PrintTo(const EncodedCase& c, std::ostream* os) {
    *os << "U+" << std::hex << static_cast<unsigned>(c.code_point) << std::dec;
}

class Utf8Forms : public testing::TestWithParam<EncodedCase> {};

TEST_P(Utf8Forms, AppendWritesTheForm) {
    std::string text = "x";
    runtime::append_utf8(text, GetParam().code_point);
    EXPECT_EQ(text, "x" + GetParam().bytes);
}

TEST_P(Utf8Forms, DecodeReadsItBackAtAnOffset) {
    // The x puts the form at offset 1 and the y follows it, so the decoder must start where it is
    // told and count the bytes of one character alone: 3 for U+2591.
    const std::string text = "x" + GetParam().bytes + "y";
    const auto decoded = runtime::decode_utf8(text, 1);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->code_point, GetParam().code_point);
    EXPECT_EQ(decoded->length, GetParam().bytes.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Forms,
    testing::Values(EncodedCase{.code_point = U'A', .bytes = "A"},
                    EncodedCase{.code_point = 0x7F, .bytes = "\x7f"},
                    EncodedCase{.code_point = 0x80, .bytes = "\xc2\x80"},
                    EncodedCase{.code_point = 0x7FF, .bytes = "\xdf\xbf"},
                    EncodedCase{.code_point = 0x800, .bytes = "\xe0\xa0\x80"},
                    EncodedCase{.code_point = 0x2591, .bytes = "\xe2\x96\x91"},
                    EncodedCase{.code_point = 0xFFFF, .bytes = "\xef\xbf\xbf"},
                    EncodedCase{.code_point = 0x10000, .bytes = "\xf0\x90\x80\x80"},
                    EncodedCase{.code_point = 0x10FFFF, .bytes = "\xf4\x8f\xbf\xbf"}));

class Utf8Refused : public testing::TestWithParam<std::string> {};

TEST_P(Utf8Refused, DecodesToNothing) {
    EXPECT_FALSE(runtime::decode_utf8(GetParam(), 0).has_value());
}

// Overlong forms are refused even though their bits yield a code point: C0 AF would give 0x2F,
// which has a one-byte form. ED A0 80 would give 0xD800, and F4 90 80 80 would give 0x110000.
INSTANTIATE_TEST_SUITE_P(Cases, Utf8Refused,
                         testing::Values("",                  // nothing at the offset
                                         "\x80",              // a continuation byte first
                                         "\xc3\x41",          // a continuation missing
                                         "\xe2\x96",          // cut short
                                         "\xc0\xaf",          // overlong, two bytes
                                         "\xe0\x80\xaf",      // overlong, three bytes
                                         "\xf0\x80\x80\xaf",  // overlong, four bytes
                                         "\xed\xa0\x80",      // a surrogate
                                         "\xf4\x90\x80\x80",  // past U+10FFFF
                                         "\xf5\x80\x80\x80",  // a lead byte never used
                                         "\xff"));

}  // namespace
