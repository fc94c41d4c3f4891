/*
 * Checks the two directions of the code page 437 conversion against each other and against known
 * characters. The parameterised suite takes single pairs both ways, and the plain tests cover the
 * places where the directions differ: a control byte such as 0x01 decodes to a picture glyph,
 * while encoding gives a control character its own value and refuses the glyph. The last test
 * walks the 256 byte values and looks for characters that clash.
 */
#include "console/cp437.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

namespace console {
namespace {

struct Cp437Case {
    std::uint8_t byte;
    char32_t code_point;
};

// GoogleTest finds this through the argument's namespace, so it must stay beside the struct. The
// int{} makes the byte print as a number, since a uint8_t would be streamed as a character.
void PrintTo(const Cp437Case& c, std::ostream* os) {
    *os << "0x" << std::hex << int{c.byte} << " <-> U+" << std::uppercase
        << static_cast<std::uint32_t>(c.code_point);
}

class Cp437PairTest : public testing::TestWithParam<Cp437Case> {};

TEST_P(Cp437PairTest, MapsBothWays) {
    EXPECT_EQ(cp437_to_unicode(GetParam().byte), GetParam().code_point);
    EXPECT_EQ(unicode_to_cp437(GetParam().code_point), GetParam().byte);
}

// Letters typed on European keyboards, the box glyphs the screens draw, and the
// first and last entries of each block.
INSTANTIATE_TEST_SUITE_P(
    UpperHalf, Cp437PairTest,
    testing::Values(
        Cp437Case{.byte = 0x80, .code_point = U'Ç'}, Cp437Case{.byte = 0x82, .code_point = U'é'},
        Cp437Case{.byte = 0x9C, .code_point = U'£'}, Cp437Case{.byte = 0x9E, .code_point = U'₧'},
        Cp437Case{.byte = 0xA4, .code_point = U'ñ'}, Cp437Case{.byte = 0xB3, .code_point = U'│'},
        Cp437Case{.byte = 0xC4, .code_point = U'─'}, Cp437Case{.byte = 0xDA, .code_point = U'┌'},
        Cp437Case{.byte = 0xDB, .code_point = U'█'}, Cp437Case{.byte = 0xE1, .code_point = U'ß'},
        Cp437Case{.byte = 0xE6, .code_point = U'µ'}, Cp437Case{.byte = 0xF9, .code_point = U'∙'},
        Cp437Case{.byte = 0xFA, .code_point = U'·'}, Cp437Case{.byte = 0xFE, .code_point = U'■'},
        Cp437Case{.byte = 0xFF, .code_point = 0x00A0}));

INSTANTIATE_TEST_SUITE_P(Ascii, Cp437PairTest,
                         testing::Values(Cp437Case{.byte = 0x20, .code_point = U' '},
                                         Cp437Case{.byte = 0x41, .code_point = U'A'},
                                         Cp437Case{.byte = 0x7E, .code_point = U'~'}));

TEST(Cp437Test, ControlBytesShowTheirGlyphs) {
    EXPECT_EQ(cp437_to_unicode(0x00), U'\0');
    EXPECT_EQ(cp437_to_unicode(0x01), U'☺');
    EXPECT_EQ(cp437_to_unicode(0x0D), U'♪');
    EXPECT_EQ(cp437_to_unicode(0x1F), U'▼');
    EXPECT_EQ(cp437_to_unicode(0x7F), U'⌂');
}

TEST(Cp437Test, ControlCharactersMapToThemselvesNotFromTheirGlyphs) {
    EXPECT_EQ(unicode_to_cp437(U'\r'), 0x0D);
    EXPECT_EQ(unicode_to_cp437(U'\x1b'), 0x1B);
    EXPECT_EQ(unicode_to_cp437(U'\x7f'), 0x7F);
    // Byte 0x01 decodes to this glyph, yet encoding the glyph gives nothing, so the pair does not
    // survive a round trip.
    EXPECT_EQ(unicode_to_cp437(U'☺'), std::nullopt);
    EXPECT_EQ(unicode_to_cp437(U'⌂'), std::nullopt);
}

TEST(Cp437Test, CharactersOutsideTheCodePageHaveNoByte) {
    EXPECT_EQ(unicode_to_cp437(U'€'), std::nullopt);
    EXPECT_EQ(unicode_to_cp437(U'©'), std::nullopt);
    EXPECT_EQ(unicode_to_cp437(0x10FFFF), std::nullopt);
}

TEST(Cp437Test, EveryByteHasADistinctCharacterThatMapsBackOutsideTheControlRange) {
    std::set<char32_t> seen;
    for (int byte = 0; byte < 256; ++byte) {
        char32_t code_point = cp437_to_unicode(static_cast<std::uint8_t>(byte));
        // insert reports false when an earlier byte already gave this character.
        EXPECT_TRUE(seen.insert(code_point).second) << "byte " << byte;
        // Bytes such as 0x01 and 0x7F decode to glyphs with no way back, so the control range is
        // left out of the round trip.
        if (byte >= 0x20 && byte != 0x7F) {
            EXPECT_EQ(unicode_to_cp437(code_point), byte) << "byte " << byte;
        }
    }
}

}  // namespace
}  // namespace console
