#include "tools/hostsdat/source_characters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/support/case_name.h"

namespace {

using test_support::PrintTo;
using hostsdat::SourceCharacter;
using hostsdat::split_characters;

struct SplitCase {
    const char* name;
    std::string line;
    std::vector<std::string> characters;  // each one's bytes; "!" before those that are no UTF-8
};

std::vector<std::string> bytes_of(const std::vector<SourceCharacter>& characters) {
    std::vector<std::string> bytes;
    for (const SourceCharacter& character : characters)
        bytes.push_back((character.is_utf8() ? "" : "!") + std::string(character.bytes));
    return bytes;
}

class SplitCharacters : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitCharacters, GivesEachCharacterAReaderSeesOnce) {
    EXPECT_EQ(bytes_of(split_characters(GetParam().line)), GetParam().characters);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitCharacters,
    testing::Values(
        SplitCase{.name = "AsciiAndLatinLetters",
                  .line = "a\u00E9 \u2500",
                  .characters = {"a", "\u00E9", " ", "\u2500"}},
        SplitCase{.name = "FlagOfTwoRegionalIndicators",
                  .line = "a\U0001F1EB\U0001F1F7b",
                  .characters = {"a", "\U0001F1EB\U0001F1F7", "b"}},
        SplitCase{.name = "RegionalIndicatorsPairUpInTurn",
                  .line = "\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA\U0001F1EC",
                  .characters = {"\U0001F1EB\U0001F1F7", "\U0001F1E9\U0001F1EA", "\U0001F1EC"}},
        SplitCase{.name = "FlagOfARegionWithTags",
                  .line = "\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F!",
                  .characters = {"\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067"
                                 "\U000E007F",
                                 "!"}},
        SplitCase{.name = "FamilyJoinedByZeroWidthJoiners",
                  .line = "\U0001F468\u200D\U0001F469\u200D\U0001F467 x",
                  .characters = {"\U0001F468\u200D\U0001F469\u200D\U0001F467", " ", "x"}},
        SplitCase{.name = "RainbowFlagWithSelectorAndJoiner",
                  .line = "\U0001F3F3\uFE0F\u200D\U0001F308",
                  .characters = {"\U0001F3F3\uFE0F\u200D\U0001F308"}},
        SplitCase{.name = "SkinToneModifier",
                  .line = "\U0001F44D\U0001F3FD.",
                  .characters = {"\U0001F44D\U0001F3FD", "."}},
        SplitCase{.name = "Keycap", .line = "1\uFE0F\u20E3", .characters = {"1\uFE0F\u20E3"}},
        SplitCase{.name = "GlyphWithEmojiSelector",
                  .line = "\u2665\uFE0F\u2665",
                  .characters = {"\u2665\uFE0F", "\u2665"}},
        SplitCase{.name = "LetterWithCombiningMarks",
                  .line = "e\u0301\u0323z",
                  .characters = {"e\u0301\u0323", "z"}},
        SplitCase{.name = "JoinerBetweenLettersJoinsNothingAfterIt",
                  .line = "a\u200Db",
                  .characters = {"a\u200D", "b"}},
        SplitCase{.name = "MarkAfterATabIsAMarkOfItsOwn",
                  .line = "\t\u0301",
                  .characters = {"\t", "\u0301"}},
        SplitCase{.name = "StrayBytesOneEach",
                  .line = "a\xFF\x80z",
                  .characters = {"a", "!\xFF", "!\x80", "z"}},
        SplitCase{.name = "CutShortSequenceIsOneCharacter",
                  .line = "\xE2\x94z\xF0\x9F\x87",
                  .characters = {"!\xE2\x94", "z", "!\xF0\x9F\x87"}},
        SplitCase{.name = "OverlongFormBreaksAtItsSecondByte",
                  .line = "\xC0\xAF",
                  .characters = {"!\xC0", "!\xAF"}},
        SplitCase{.name = "MarkNeverJoinsBytesThatAreNoUtf8",
                  .line = "\xFF\u0301",
                  .characters = {"!\xFF", "\u0301"}},
        SplitCase{.name = "Empty", .line = "", .characters = {}}),
    test_support::case_name<SplitCase>);

TEST(SplitCharacters, KeepsTheCodePointsOfEachCharacter) {
    const std::vector<SourceCharacter> characters = split_characters("\U0001F1EB\U0001F1F7\xFF");
    ASSERT_EQ(characters.size(), 2u);
    EXPECT_EQ(characters[0].code_points, U"\U0001F1EB\U0001F1F7");
    EXPECT_TRUE(characters[1].code_points.empty());
}

}  // namespace
