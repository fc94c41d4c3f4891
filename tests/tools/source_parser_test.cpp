#include "tools/hostsdat/source_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/tools/hostsdat_test_support.h"
#include "testing/support/case_name.h"

namespace {

using hostsdat::Diagnostic;
using hostsdat::looks_like_source_text;
using hostsdat::parse_directory_source;
using hostsdat::ParsedSource;
using hostsdat::Severity;

TEST(SourceParser, ReadsCodesAndLinesAsCodePage437) {
    const ParsedSource parsed = parse_directory_source(
        "# a comment\n"
        "\n"
        "[orca]\n"
        "|  Orbital relay, 112\u00B0 east\n"
        "|\u250C\u2500\u2510 \u263A caf\u00E9\n"
        "   \t\n"
        "[A B ]\r\n"
        "|last line  \r\n");
    ASSERT_FALSE(parsed.has_errors());
    ASSERT_EQ(parsed.targets.size(), 2u);
    EXPECT_EQ(parsed.targets[0].code, "orca");
    EXPECT_EQ(parsed.targets[0].source_line, 3);
    ASSERT_EQ(parsed.targets[0].info_lines.size(), 2u);
    EXPECT_EQ(parsed.targets[0].info_lines[0], "  Orbital relay, 112\xF8 east");
    EXPECT_EQ(parsed.targets[0].info_lines[1], "\xDA\xC4\xBF \x01 caf\x82");
    EXPECT_EQ(parsed.targets[1].code, "A B ");
    EXPECT_EQ(parsed.targets[1].info_lines, std::vector<std::string>{"last line  "});
}

TEST(SourceParser, SkipsAByteOrderMark) {
    const ParsedSource parsed = parse_directory_source("\xEF\xBB\xBF[ABCD]\n|x");
    ASSERT_FALSE(parsed.has_errors());
    EXPECT_EQ(parsed.targets.at(0).code, "ABCD");
}

struct ErrorCase {
    const char* name;
    std::string source;
    int line;
    int column;
    const char* message;
};

void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.name;
}

class SourceErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(SourceErrors, NameTheLineAndColumn) {
    const ParsedSource parsed = parse_directory_source(GetParam().source);
    ASSERT_TRUE(parsed.has_errors());
    const auto& diagnostics = parsed.diagnostics;
    const auto error =
        std::find_if(diagnostics.begin(), diagnostics.end(),
                     [](const Diagnostic& d) { return d.severity == Severity::error; });
    EXPECT_EQ(error->line, GetParam().line);
    EXPECT_EQ(error->column, GetParam().column);
    EXPECT_NE(error->message.find(GetParam().message), std::string::npos) << error->message;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SourceErrors,
    testing::Values(
        ErrorCase{"CodeTooShort", "[ABC]\n", 1, 2,
                  "exactly four characters between the brackets, found 3"},
        ErrorCase{"CodeTooLong", "# c\n[ABCDE]\n", 2, 2, "found 5"},
        ErrorCase{"CodeWithoutClosingBracket", "[ABCD", 1, 6, "ends with ']'"},
        ErrorCase{"CodeWithoutCodePage437Byte", "[AB\u20ACD]", 1, 4,
                  "'\u20AC' (U+20AC) has no code page 437 byte"},
        ErrorCase{"CodeHoldingTheEndOfFileByte", "[A\u2192CD]", 1, 3,
                  "is byte 0x1A: the reader takes it as the end of the file"},
        ErrorCase{"CodeHoldingANul", std::string("[AB\0D]", 6), 1, 4, "control character U+0000"},
        ErrorCase{"InfoLineBeforeAnyCode", "\n|hello", 2, 1, "before the first [CODE]"},
        ErrorCase{"FifthInfoLine", "[ABCD]\n|1\n|2\n|3\n|4\n|5\n", 6, 1, "at most four info lines"},
        ErrorCase{"InfoLineTooLong", "[ABCD]\n|" + std::string(36, 'x'), 2, 37,
                  "36 characters long; at most 35"},
        ErrorCase{"InfoLineTooLongInCharactersNotBytes",
                  "[ABCD]\n|" + std::string(35, 'x') + "\u00E9", 2, 37, "36 characters long"},
        ErrorCase{"CharacterWithoutCodePage437Byte", "[ABCD]\n|price 5\u20AC", 2, 9,
                  "has no code page 437 byte"},
        ErrorCase{"InvalidUtf8",
                  "[ABCD]\n|ab\xFF"
                  "cd",
                  2, 4, "not valid UTF-8"},
        ErrorCase{"OverlongUtf8", "[ABCD]\n|\xC0\xAF", 2, 2, "not valid UTF-8"},
        ErrorCase{"TruncatedUtf8", "[ABCD]\n|abc\xE2\x94", 2, 5, "not valid UTF-8"},
        ErrorCase{"EncodedSurrogate", "[ABCD]\n|\xED\xA0\x80", 2, 2, "not valid UTF-8"},
        ErrorCase{"Tab", "[ABCD]\n|a\tb", 2, 3, "control character U+0009"},
        ErrorCase{"LineFeedGlyph", "[ABCD]\n|a\u25D9b", 2, 3,
                  "is byte 0x0A: the field read stops after it"},
        ErrorCase{"CarriageReturnGlyph", "[ABCD]\n|\u266A", 2, 2,
                  "is byte 0x0D: the reader skips it"},
        ErrorCase{"LoneCarriageReturn", "[ABCD]\n|a\rb", 2, 3, "control character U+000D"},
        ErrorCase{"UnknownLine", "[ABCD]\n  |indented", 2, 1, "expected [CODE], |info line"},
        ErrorCase{"TooManyTargets", hostsdat_test::numbered_source(256), 256 * 3 - 2, 1,
                  "more than 255 targets"}),
    test_support::case_name<ErrorCase>);

TEST(SourceParser, ReportsEveryErrorInOneRun) {
    const ParsedSource parsed = parse_directory_source("[AB]\n|\u20AC\n[ABCD]\n|x\ty\n");
    ASSERT_EQ(parsed.diagnostics.size(), 3u);
    EXPECT_EQ(parsed.diagnostics[0].line, 1);
    EXPECT_EQ(parsed.diagnostics[1].line, 2);
    EXPECT_EQ(parsed.diagnostics[2].line, 4);
}

struct ExpectedError {
    int column;
    std::string message;  // expected within the error's message
};

struct LineCase {
    const char* name;
    std::string source;
    int line;                           // the one line every error is on
    std::vector<ExpectedError> errors;  // all of them, by column
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class EveryErrorOfALine : public testing::TestWithParam<LineCase> {};

TEST_P(EveryErrorOfALine, IsReportedOnceInColumnOrder) {
    const ParsedSource parsed = parse_directory_source(GetParam().source);
    const std::vector<ExpectedError>& expected = GetParam().errors;
    ASSERT_EQ(parsed.diagnostics.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Diagnostic& error = parsed.diagnostics[i];
        EXPECT_EQ(error.severity, Severity::error) << error.message;
        EXPECT_EQ(error.line, GetParam().line) << error.message;
        EXPECT_EQ(error.column, expected[i].column) << error.message;
        EXPECT_NE(error.message.find(expected[i].message), std::string::npos) << error.message;
    }
}

const std::string flag = "\U0001F1EB\U0001F1F7";

INSTANTIATE_TEST_SUITE_P(
    Cases, EveryErrorOfALine,
    testing::Values(
        LineCase{.name = "InfoLineTooLongAndCharacterWithoutByte",
                 .source = "[ABCD]\n|\u20AC" + std::string(35, 'x'),
                 .line = 2,
                 .errors = {{2, "'\u20AC' (U+20AC) has no code page 437 byte"},
                            {37, "36 characters long"}}},
        LineCase{.name = "CodeOfThreeCharactersOneWithoutByte",
                 .source = "[A\u20ACC]",
                 .line = 1,
                 .errors = {{2, "found 3"}, {3, "(U+20AC) has no code page 437 byte"}}},
        LineCase{.name = "CodeWithoutBracketHoldingATab",
                 .source = "[AB\tD",
                 .line = 1,
                 .errors = {{4, "U+0009"}, {6, "ends with ']'"}}},
        LineCase{.name = "SeveralStretchesNotUtf8",
                 .source = "[ABCD]\n|a\xFF"
                           "b\xE2\x94"
                           "c",
                 .line = 2,
                 .errors = {{3, "not valid UTF-8"}, {5, "not valid UTF-8"}}},
        LineCase{.name = "NotUtf8ThenOtherFaults",
                 .source = "[ABCD]\n|\xFF\u20AC\t\u25D9",
                 .line = 2,
                 .errors = {{2, "not valid UTF-8"},
                            {3, "(U+20AC) has no code page 437 byte"},
                            {4, "U+0009"},
                            {5, "is byte 0x0A"}}},
        LineCase{.name = "FifthInfoLineWithCharacterWithoutByte",
                 .source = "[ABCD]\n|1\n|2\n|3\n|4\n|5\u20AC",
                 .line = 6,
                 .errors = {{1, "at most four info lines"}, {3, "(U+20AC)"}}},
        LineCase{.name = "InfoLineBeforeAnyCodeWithCharacterWithoutByte",
                 .source = "|\u20AC",
                 .line = 1,
                 .errors = {{1, "before the first [CODE]"}, {2, "(U+20AC)"}}},
        LineCase{.name = "CommentNotUtf8Twice",
                 .source = "# \xFF \xFF",
                 .line = 1,
                 .errors = {{3, "not valid UTF-8"}, {5, "not valid UTF-8"}}},
        LineCase{.name = "UnknownLineNotUtf8",
                 .source = "x\xFF",
                 .line = 1,
                 .errors = {{1, "expected [CODE]"}, {2, "not valid UTF-8"}}},
        LineCase{.name = "LineStartingWithBytesNotUtf8IsNotGuessedAt",
                 .source = "\xFF[ABCD]",
                 .line = 1,
                 .errors = {{1, "not valid UTF-8"}}},
        LineCase{.name = "FlagIsOneCharacter",
                 .source = "[ABCD]\n|a" + flag + "\u20AC",
                 .line = 2,
                 .errors = {{3, "'" + flag + "' (U+1F1EB U+1F1F7) has no code page 437 byte"},
                            {4, "(U+20AC)"}}},
        LineCase{.name = "JoinedEmojiIsOneCharacter",
                 .source = "[ABCD]\n|\U0001F468\u200D\U0001F4BB done",
                 .line = 2,
                 .errors = {{2, "(U+1F468 U+200D U+1F4BB) has no code page 437 byte"}}},
        LineCase{.name = "EmojiCountAsOneCharacterOfALine",
                 .source = "[ABCD]\n|" + std::string(33, 'x') + flag + "\U0001F44D\U0001F3FD",
                 .line = 2,
                 .errors = {{35, "(U+1F1EB U+1F1F7)"}, {36, "(U+1F44D U+1F3FD)"}}},
        LineCase{.name = "CodeHoldingAFlag",
                 .source = "[AB" + flag + "]",
                 .line = 1,
                 .errors = {{2, "found 3"}, {4, "(U+1F1EB U+1F1F7)"}}}),
    test_support::case_name<LineCase>);

struct MessageCase {
    const char* name;
    std::string info_line;  // after the '|'; one error, in its second character
    std::string message;    // the whole of it
};

void PrintTo(const MessageCase& c, std::ostream* os) {
    *os << c.name;
}

class ErrorMessage : public testing::TestWithParam<MessageCase> {};

TEST_P(ErrorMessage, SaysWhatToWriteInstead) {
    const ParsedSource parsed = parse_directory_source("[ABCD]\n|" + GetParam().info_line + "\n");
    ASSERT_EQ(parsed.diagnostics.size(), 1u);
    EXPECT_EQ(parsed.diagnostics[0].column, 3);
    EXPECT_EQ(parsed.diagnostics[0].message, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorMessage,
    testing::Values(
        MessageCase{
            .name = "EnDash",
            .info_line = "1\u20132",
            .message = "'\u2013' (U+2013) has no code page 437 byte; write a hyphen (-) instead"},
        MessageCase{
            .name = "EmDash",
            .info_line = "a\u2014b",
            .message = "'\u2014' (U+2014) has no code page 437 byte; write a hyphen (-) instead"},
        MessageCase{.name = "OpeningDoubleQuote",
                    .info_line = " \u201Cx",
                    .message = "'\u201C' (U+201C) has no code page 437 byte; write a straight "
                               "double quote (\") instead"},
        MessageCase{.name = "ClosingDoubleQuote",
                    .info_line = "x\u201D",
                    .message = "'\u201D' (U+201D) has no code page 437 byte; write a straight "
                               "double quote (\") instead"},
        MessageCase{.name = "OpeningSingleQuote",
                    .info_line = " \u2018x",
                    .message = "'\u2018' (U+2018) has no code page 437 byte; write a straight "
                               "apostrophe (') instead"},
        MessageCase{.name = "Apostrophe",
                    .info_line = "I\u2019m",
                    .message = "'\u2019' (U+2019) has no code page 437 byte; write a straight "
                               "apostrophe (') instead"},
        MessageCase{.name = "Ellipsis",
                    .info_line = "x\u2026",
                    .message = "'\u2026' (U+2026) has no code page 437 byte; write three full "
                               "stops (...) instead"},
        MessageCase{.name = "GlyphAskedForAsAnEmoji",
                    .info_line = "I\u2665\uFE0F",
                    .message = "'\u2665\uFE0F' (U+2665 U+FE0F) has no code page 437 byte; write "
                               "'\u2665' (U+2665) alone, without the invisible variation "
                               "selector after it"},
        MessageCase{.name = "EmojiWithoutStandIn",
                    .info_line = "I\u2764\uFE0F",
                    .message = "'\u2764\uFE0F' (U+2764 U+FE0F) has no code page 437 byte"},
        MessageCase{
            .name = "Tab",
            .info_line = "a\tb",
            .message = "control character U+0009 (a tab) cannot be shown; write spaces instead"},
        MessageCase{.name = "ControlCharacterWithAGlyph",
                    .info_line = "a\x01",
                    .message = "control character U+0001 cannot be shown; delete it, or write "
                               "'\u263A' (U+263A) to show the glyph of byte 0x01"},
        MessageCase{.name = "ControlCharacterWhoseByteTheDirectoryCannotHold",
                    .info_line = "a\x1A",
                    .message = "control character U+001A cannot be shown; delete it"},
        MessageCase{.name = "StrayByte",
                    .info_line = "a\xE9",
                    .message = "byte 0xE9 is not valid UTF-8; save the source as UTF-8"},
        MessageCase{.name = "SequenceCutShort",
                    .info_line = "a\xE2\x94",
                    .message = "bytes 0xE2 0x94 are not valid UTF-8; save the source as UTF-8"}),
    test_support::case_name<MessageCase>);

TEST(SourceParser, WarnsAboutGlyphsTheConsoleActsOn) {
    const ParsedSource parsed = parse_directory_source("[ABCD]\n|\u2022 item\n|\u25D8");
    ASSERT_FALSE(parsed.has_errors());
    ASSERT_EQ(parsed.diagnostics.size(), 2u);
    EXPECT_EQ(parsed.diagnostics[0].severity, Severity::warning);
    EXPECT_NE(parsed.diagnostics[0].message.find("is byte 0x07: the console beeps"),
              std::string::npos);
    EXPECT_EQ(parsed.diagnostics[1].line, 3);
    EXPECT_NE(parsed.diagnostics[1].message.find("0x08"), std::string::npos);
    EXPECT_EQ(parsed.targets[0].info_lines[0], "\x07 item");
}

struct CodeCase {
    const char* name;
    std::string code;
    int column;           // of the warning; 0 for none
    const char* message;  // expected within the warning
};

void PrintTo(const CodeCase& c, std::ostream* os) {
    *os << c.name;
}

class TypedCodes : public testing::TestWithParam<CodeCase> {};

TEST_P(TypedCodes, WarnWhenACodeCannotBeTypedAsFourBytes) {
    const ParsedSource parsed = parse_directory_source("[" + GetParam().code + "]\n|x\n");
    ASSERT_FALSE(parsed.has_errors());
    EXPECT_FALSE(parsed.targets.at(0).code.empty());
    if (GetParam().column == 0) {
        EXPECT_TRUE(parsed.diagnostics.empty());
        return;
    }
    ASSERT_EQ(parsed.diagnostics.size(), 1u);
    const Diagnostic& warning = parsed.diagnostics[0];
    EXPECT_EQ(warning.severity, Severity::warning);
    EXPECT_EQ(warning.line, 1);
    EXPECT_EQ(warning.column, GetParam().column);
    EXPECT_NE(warning.message.find(GetParam().message), std::string::npos) << warning.message;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TypedCodes,
    testing::Values(
        CodeCase{"LatinLetter", "Z\u00FCr1", 3,
                 "'\u00FC' (U+00FC) is not printable ASCII: the program compares the four bytes "
                 "typed for a code, and a UTF-8 terminal types this character as 2 bytes"},
        CodeCase{"LowByteGlyph", "\u263AABC", 2, "(U+263A) is not printable ASCII"},
        CodeCase{"GlyphOfByte7F", "AB\u2302C", 4, "as 3 bytes"},
        CodeCase{"FirstOfSeveralOnly", "A\u2022\u00FCC", 3, "(U+2022)"},
        CodeCase{"LettersDigitsAndBlanks", "r2 x", 0, ""},
        CodeCase{"PrintableAsciiEnds", " ~{}", 0, ""}),
    test_support::case_name<CodeCase>);

struct TextCase {
    const char* name;
    std::string bytes;
    bool source;
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class SourceText : public testing::TestWithParam<TextCase> {};

TEST_P(SourceText, IsToldFromOtherFiles) {
    EXPECT_EQ(looks_like_source_text(GetParam().bytes), GetParam().source);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SourceText,
    testing::Values(TextCase{"StartingWithAComment", "# targets\n[ABCD]\n|x\n", true},
                    TextCase{"StartingWithACodeLine", "[ABCD]\r\n|a\tb\r\n", true},
                    TextCase{"StartingWithAnInfoLine", "\xEF\xBB\xBF|x", true},
                    TextCase{"AfterBlankLines", "\n \t\r\n[AB", true}, TextCase{"Empty", "", false},
                    TextCase{"OnlyBlankLines", "\n  \n", false},
                    TextCase{"OtherText", "hello\n[ABCD]\n", false},
                    TextCase{"ControlByte", "[ABCD]\n|\x01\n", false},
                    TextCase{"DirectoryWhoseCountIsTheCommentByte",
                             hostsdat_test::built_directory(hostsdat_test::numbered_source('#')),
                             false}),
    test_support::case_name<TextCase>);

TEST(SourceParser, AcceptsExactly255TargetsAndThirtyFiveCharacterLines) {
    EXPECT_FALSE(parse_directory_source(hostsdat_test::numbered_source(255)).has_errors());
    const ParsedSource parsed = parse_directory_source("[ABCD]\n|" + std::string(35, '-'));
    EXPECT_TRUE(parsed.diagnostics.empty());
}

}  // namespace
