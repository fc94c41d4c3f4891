#include "tools/hostsdat/source_characters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/support/case_name.h"

namespace {

using hostsdat::SourceCharacter;
using hostsdat::split_characters;
using test_support::PrintTo;

struct SplitCase {
    const char* name;
    // The characters of a line in turn, each one's bytes, with "!" before the bytes of
    // those that are no UTF-8; the line is these bytes one after another.
    std::vector<std::string> characters;
};

// A case's line: its characters' bytes without the marks. A lone "!" is a character
// of the line, not a mark.
std::string line_of(const std::vector<std::string>& characters) {
    std::string line;
    for (const std::string& character : characters)
        line += character.size() > 1 && character[0] == '!' ? character.substr(1) : character;
    return line;
}

std::vector<std::string> bytes_of(const std::vector<SourceCharacter>& characters) {
    std::vector<std::string> bytes;
    for (const SourceCharacter& character : characters)
        bytes.push_back((character.is_utf8() ? "" : "!") + std::string(character.bytes));
    return bytes;
}

class SplitCharacters : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitCharacters, GivesEachCharacterAReaderSeesOnce) {
    EXPECT_EQ(bytes_of(split_characters(line_of(GetParam().characters))), GetParam().characters);
}

// Characters of several code points, named for what they show.
const std::string france = "\U0001F1EB\U0001F1F7";   // regional indicators F and R
const std::string germany = "\U0001F1E9\U0001F1EA";  // D and E
// A black flag, the tags g b e n g and a cancel tag.
const std::string england =
    "\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F";
const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";  // joined by ZWJs
const std::string rainbow_flag = "\U0001F3F3\uFE0F\u200D\U0001F308";      // white flag, VS16, ZWJ

const SplitCase split_cases[] = {
    {.name = "AsciiAndLatinLetters", .characters = {"a", "\u00E9", " ", "\u2500"}},
    {.name = "FlagOfTwoRegionalIndicators", .characters = {"a", france, "b"}},
    {.name = "RegionalIndicatorsPairUpInTurn", .characters = {france, germany, "\U0001F1EC"}},
    {.name = "FlagOfARegionWithTags", .characters = {england, "!"}},
    {.name = "FamilyJoinedByZeroWidthJoiners", .characters = {family, " ", "x"}},
    {.name = "RainbowFlagWithSelectorAndJoiner", .characters = {rainbow_flag}},
    {.name = "SkinToneModifier", .characters = {"\U0001F44D\U0001F3FD", "."}},
    {.name = "Keycap", .characters = {"1\uFE0F\u20E3"}},
    {.name = "GlyphWithEmojiSelector", .characters = {"\u2665\uFE0F", "\u2665"}},
    {.name = "LetterWithCombiningMarks", .characters = {"e\u0301\u0323", "z"}},
    {.name = "JoinerBetweenLettersJoinsNothingAfterIt", .characters = {"a\u200D", "b"}},
    {.name = "MarkAfterATabIsAMarkOfItsOwn", .characters = {"\t", "\u0301"}},
    {.name = "StrayBytesOneEach", .characters = {"a", "!\xFF", "!\x80", "z"}},
    {.name = "CutShortSequenceIsOneCharacter", .characters = {"!\xE2\x94", "z", "!\xF0\x9F\x87"}},
    {.name = "OverlongFormBreaksAtItsSecondByte", .characters = {"!\xC0", "!\xAF"}},
    {.name = "MarkNeverJoinsBytesThatAreNoUtf8", .characters = {"!\xFF", "\u0301"}},
    {.name = "Empty", .characters = {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, SplitCharacters, testing::ValuesIn(split_cases),
                         test_support::case_name<SplitCase>);

TEST(SplitCharacters, KeepsTheCodePointsOfEachCharacter) {
    const std::vector<SourceCharacter> characters = split_characters(france + "\xFF");
    ASSERT_EQ(characters.size(), 2u);
    EXPECT_EQ(characters[0].code_points, U"\U0001F1EB\U0001F1F7");
    EXPECT_TRUE(characters[1].code_points.empty());
}

}  // namespace
