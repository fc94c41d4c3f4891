/*
 * Feeds small directory sources, written as literals, to parse_directory_source and compares the
 * targets and diagnostics that come back; looks_like_source_text is checked on whole byte strings.
 * For the table-driven suites, an array of cases goes through INSTANTIATE_TEST_SUITE_P to a TEST_P
 * body that reads its case with GetParam(), so a new case needs only a new array element. Sources
 * are UTF-8, while the expected targets hold code page 437 bytes. Lines and columns count from 1,
 * and a column counts characters rather than bytes, with the opening '[' or '|' as column 1. The
 * tests share only constant tables, so they can run in any order.
 */
#include "tools/hostsdat/source_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testing/support/case_name.h"
#include "tests/tools/hostsdat_test_support.h"

namespace {

using hostsdat::Diagnostic;
using hostsdat::looks_like_source_text;
using hostsdat::parse_directory_source;
using hostsdat::ParsedSource;
using hostsdat::Severity;
using test_support::PrintTo;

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
    // The assertions on errors and sizes stop the test here, so the indexing below never reaches
    // past the end of a vector.
    ASSERT_FALSE(parsed.has_errors());
    ASSERT_EQ(parsed.targets.size(), 2u);
    EXPECT_EQ(parsed.targets[0].code, "orca");
    EXPECT_EQ(parsed.targets[0].source_line, 3);
    ASSERT_EQ(parsed.targets[0].info_lines.size(), 2u);
    // U+00B0 takes two bytes in the source and becomes the single byte 0xF8. A hex escape runs on
    // for as long as hex digits follow, so the blank after \xF8 is what ends it before the 'e' of
    // east.
    EXPECT_EQ(parsed.targets[0].info_lines[0], "  Orbital relay, 112\xF8 east");
    EXPECT_EQ(parsed.targets[0].info_lines[1], "\xDA\xC4\xBF \x01 caf\x82");
    // The blank before the bracket belongs to the code and makes up its four characters; trimming
    // it would leave three.
    EXPECT_EQ(parsed.targets[1].code, "A B ");
    EXPECT_EQ(parsed.targets[1].info_lines, std::vector<std::string>{"last line  "});
}

TEST(SourceParser, SkipsAByteOrderMark) {
    // If the three mark bytes were left in, the line would no longer start with '['. The info line
    // also ends without a line feed, which must not lose it or cause an error.
    const ParsedSource parsed = parse_directory_source("\xEF\xBB\xBF[ABCD]\n|x");
    ASSERT_FALSE(parsed.has_errors());
    EXPECT_EQ(parsed.targets.at(0).code, "ABCD");
}

// One source and the first error expected from it. The source is a std::string so that it can hold
// a NUL byte and be put together at run time.
struct ErrorCase {
    const char* name;
    std::string source;
    int line;
    int column;
    // Only a part of the message, so that each case pins the words it is about; the ErrorMessage
    // suite compares whole messages.
    const char* message;
};

class SourceErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(SourceErrors, NameTheLineAndColumn) {
    const ParsedSource parsed = parse_directory_source(GetParam().source);
    ASSERT_TRUE(parsed.has_errors());
    const auto& diagnostics = parsed.diagnostics;
    // Takes the first diagnostic of error severity, passing over warnings. The assertion above has
    // to come first: with no error in the list, find_if would return end() and the checks below
    // would dereference it.
    const auto error =
        std::find_if(diagnostics.begin(), diagnostics.end(),
                     [](const Diagnostic& d) { return d.severity == Severity::error; });
    EXPECT_EQ(error->line, GetParam().line);
    EXPECT_EQ(error->column, GetParam().column);
    EXPECT_NE(error->message.find(GetParam().message), std::string::npos) << error->message;
}

// An error about a code's length points at its first character, column 2; a missing bracket points
// one past the end, so "[ABCD" gives column 6. A line that is too long points at the first
// character over the limit: '|' is column 1, so the 36th character is at 37, even when it is a
// two-byte one. The NUL case passes its length, 6, because the literal would otherwise end at the
// NUL. "\xFF" and "cd" are separate literals because c and d are hex digits. Each numbered target
// takes three lines, so the 256th starts at 256 * 3 - 2 = 766.
const ErrorCase error_cases[] = {
    {.name = "CodeTooShort",
     .source = "[ABC]\n",
     .line = 1,
     .column = 2,
     .message = "exactly four characters between the brackets, found 3"},
    {.name = "CodeTooLong",
     .source = "# c\n[ABCDE]\n",
     .line = 2,
     .column = 2,
     .message = "found 5"},
    {.name = "CodeWithoutClosingBracket",
     .source = "[ABCD",
     .line = 1,
     .column = 6,
     .message = "ends with ']'"},
    {.name = "CodeWithoutCodePage437Byte",
     .source = "[AB\u20ACD]",
     .line = 1,
     .column = 4,
     .message = "'\u20AC' (U+20AC) has no code page 437 byte"},
    {.name = "CodeHoldingTheEndOfFileByte",
     .source = "[A\u2192CD]",
     .line = 1,
     .column = 3,
     .message = "is byte 0x1A: the reader takes it as the end of the file"},
    {.name = "CodeHoldingANul",
     .source = std::string("[AB\0D]", 6),
     .line = 1,
     .column = 4,
     .message = "control character U+0000"},
    {.name = "InfoLineBeforeAnyCode",
     .source = "\n|hello",
     .line = 2,
     .column = 1,
     .message = "before the first [CODE]"},
    {.name = "FifthInfoLine",
     .source = "[ABCD]\n|1\n|2\n|3\n|4\n|5\n",
     .line = 6,
     .column = 1,
     .message = "at most four info lines"},
    {.name = "InfoLineTooLong",
     .source = "[ABCD]\n|" + std::string(36, 'x'),
     .line = 2,
     .column = 37,
     .message = "36 characters long; at most 35"},
    {.name = "InfoLineTooLongInCharactersNotBytes",
     .source = "[ABCD]\n|" + std::string(35, 'x') + "\u00E9",
     .line = 2,
     .column = 37,
     .message = "36 characters long"},
    {.name = "CharacterWithoutCodePage437Byte",
     .source = "[ABCD]\n|price 5\u20AC",
     .line = 2,
     .column = 9,
     .message = "has no code page 437 byte"},
    {.name = "InvalidUtf8",
     .source = "[ABCD]\n|ab\xFF"
               "cd",
     .line = 2,
     .column = 4,
     .message = "not valid UTF-8"},
    {.name = "OverlongUtf8",
     .source = "[ABCD]\n|\xC0\xAF",
     .line = 2,
     .column = 2,
     .message = "not valid UTF-8"},
    {.name = "TruncatedUtf8",
     .source = "[ABCD]\n|abc\xE2\x94",
     .line = 2,
     .column = 5,
     .message = "not valid UTF-8"},
    {.name = "EncodedSurrogate",
     .source = "[ABCD]\n|\xED\xA0\x80",
     .line = 2,
     .column = 2,
     .message = "not valid UTF-8"},
    {.name = "Tab",
     .source = "[ABCD]\n|a\tb",
     .line = 2,
     .column = 3,
     .message = "control character U+0009"},
    {.name = "LineFeedGlyph",
     .source = "[ABCD]\n|a\u25D9b",
     .line = 2,
     .column = 3,
     .message = "is byte 0x0A: the field read stops after it"},
    {.name = "CarriageReturnGlyph",
     .source = "[ABCD]\n|\u266A",
     .line = 2,
     .column = 2,
     .message = "is byte 0x0D: the reader skips it"},
    {.name = "LoneCarriageReturn",
     .source = "[ABCD]\n|a\rb",
     .line = 2,
     .column = 3,
     .message = "control character U+000D"},
    {.name = "UnknownLine",
     .source = "[ABCD]\n  |indented",
     .line = 2,
     .column = 1,
     .message = "expected [CODE], |info line"},
    {.name = "TooManyTargets",
     .source = hostsdat_test::numbered_source(256),
     .line = 256 * 3 - 2,
     .column = 1,
     .message = "more than 255 targets"},
};

// ValuesIn makes one test of each element. gtest requires the names produced by the last argument
// to be unique within the suite and made of letters, digits and underscores, so a new case's name
// has to keep to that.
INSTANTIATE_TEST_SUITE_P(Cases, SourceErrors, testing::ValuesIn(error_cases),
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

// A source whose faults are all on one line, with the complete list of errors expected for it,
// unlike ErrorCase, which looks at the first error only.
struct LineCase {
    const char* name;
    std::string source;
    int line;                           // the one line every error is on
    std::vector<ExpectedError> errors;  // all of them, by column
};

class EveryErrorOfALine : public testing::TestWithParam<LineCase> {};

TEST_P(EveryErrorOfALine, IsReportedOnceInColumnOrder) {
    const ParsedSource parsed = parse_directory_source(GetParam().source);
    const std::vector<ExpectedError>& expected = GetParam().errors;
    // Compares all diagnostics, so an extra error or a warning fails the case as much as a missing
    // one. It is an assertion because the loop indexes both lists by the same i.
    ASSERT_EQ(parsed.diagnostics.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Diagnostic& error = parsed.diagnostics[i];
        EXPECT_EQ(error.severity, Severity::error) << error.message;
        EXPECT_EQ(error.line, GetParam().line) << error.message;
        EXPECT_EQ(error.column, expected[i].column) << error.message;
        EXPECT_NE(error.message.find(expected[i].message), std::string::npos) << error.message;
    }
}

// Two code points that show as one character. It has to stay above line_cases, which uses it in
// its initializers: objects at namespace scope in one file are initialized in the order they are
// defined.
const std::string flag = "\U0001F1EB\U0001F1F7";

// An error about a whole line does not stop the check of its characters: a fifth info line, an
// unknown line and even a comment still have theirs reported. The exception is a line that starts
// with bytes that are not UTF-8, where its kind is not judged and only the bytes are reported. In
// EmojiCountAsOneCharacterOfALine, 33 letters fill columns 2 to 34, the flag is at 35 and the
// thumb at 36; that makes 35 characters, so no length error is expected. CodeHoldingAFlag counts
// 3, not 4, for the same reason.
const LineCase line_cases[] = {
    {.name = "InfoLineTooLongAndCharacterWithoutByte",
     .source = "[ABCD]\n|\u20AC" + std::string(35, 'x'),
     .line = 2,
     .errors = {{2, "'\u20AC' (U+20AC) has no code page 437 byte"}, {37, "36 characters long"}}},
    {.name = "CodeOfThreeCharactersOneWithoutByte",
     .source = "[A\u20ACC]",
     .line = 1,
     .errors = {{2, "found 3"}, {3, "(U+20AC) has no code page 437 byte"}}},
    {.name = "CodeWithoutBracketHoldingATab",
     .source = "[AB\tD",
     .line = 1,
     .errors = {{4, "U+0009"}, {6, "ends with ']'"}}},
    {.name = "SeveralStretchesNotUtf8",
     .source = "[ABCD]\n|a\xFF"
               "b\xE2\x94"
               "c",
     .line = 2,
     .errors = {{3, "not valid UTF-8"}, {5, "not valid UTF-8"}}},
    {.name = "NotUtf8ThenOtherFaults",
     .source = "[ABCD]\n|\xFF\u20AC\t\u25D9",
     .line = 2,
     .errors = {{2, "not valid UTF-8"},
                {3, "(U+20AC) has no code page 437 byte"},
                {4, "U+0009"},
                {5, "is byte 0x0A"}}},
    {.name = "FifthInfoLineWithCharacterWithoutByte",
     .source = "[ABCD]\n|1\n|2\n|3\n|4\n|5\u20AC",
     .line = 6,
     .errors = {{1, "at most four info lines"}, {3, "(U+20AC)"}}},
    {.name = "InfoLineBeforeAnyCodeWithCharacterWithoutByte",
     .source = "|\u20AC",
     .line = 1,
     .errors = {{1, "before the first [CODE]"}, {2, "(U+20AC)"}}},
    {.name = "CommentNotUtf8Twice",
     .source = "# \xFF \xFF",
     .line = 1,
     .errors = {{3, "not valid UTF-8"}, {5, "not valid UTF-8"}}},
    {.name = "UnknownLineNotUtf8",
     .source = "x\xFF",
     .line = 1,
     .errors = {{1, "expected [CODE]"}, {2, "not valid UTF-8"}}},
    {.name = "LineStartingWithBytesNotUtf8IsNotGuessedAt",
     .source = "\xFF[ABCD]",
     .line = 1,
     .errors = {{1, "not valid UTF-8"}}},
    {.name = "FlagIsOneCharacter",
     .source = "[ABCD]\n|a" + flag + "\u20AC",
     .line = 2,
     .errors = {{3, "'" + flag + "' (U+1F1EB U+1F1F7) has no code page 437 byte"},
                {4, "(U+20AC)"}}},
    {.name = "JoinedEmojiIsOneCharacter",
     .source = "[ABCD]\n|\U0001F468\u200D\U0001F4BB done",
     .line = 2,
     .errors = {{2, "(U+1F468 U+200D U+1F4BB) has no code page 437 byte"}}},
    {.name = "EmojiCountAsOneCharacterOfALine",
     .source = "[ABCD]\n|" + std::string(33, 'x') + flag + "\U0001F44D\U0001F3FD",
     .line = 2,
     .errors = {{35, "(U+1F1EB U+1F1F7)"}, {36, "(U+1F44D U+1F3FD)"}}},
    {.name = "CodeHoldingAFlag",
     .source = "[AB" + flag + "]",
     .line = 1,
     .errors = {{2, "found 3"}, {4, "(U+1F1EB U+1F1F7)"}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, EveryErrorOfALine, testing::ValuesIn(line_cases),
                         test_support::case_name<LineCase>);

struct MessageCase {
    const char* name;
    // The error has to be in the second character because the test expects column 3: the '|', one
    // good character, then the faulty one.
    std::string info_line;  // after the '|'; one error, in its second character
    std::string message;    // the whole of it
};

class ErrorMessage : public testing::TestWithParam<MessageCase> {};

TEST_P(ErrorMessage, SaysWhatToWriteInstead) {
    const ParsedSource parsed = parse_directory_source("[ABCD]\n|" + GetParam().info_line + "\n");
    ASSERT_EQ(parsed.diagnostics.size(), 1u);
    EXPECT_EQ(parsed.diagnostics[0].column, 3);
    // Equality rather than a search, so that advice missing from a message, or added where none
    // applies, fails too.
    EXPECT_EQ(parsed.diagnostics[0].message, GetParam().message);
}

const MessageCase message_cases[] = {
    {.name = "EnDash",
     .info_line = "1\u20132",
     .message = "'\u2013' (U+2013) has no code page 437 byte; write a hyphen (-) instead"},
    {.name = "EmDash",
     .info_line = "a\u2014b",
     .message = "'\u2014' (U+2014) has no code page 437 byte; write a hyphen (-) instead"},
    {.name = "OpeningDoubleQuote",
     .info_line = " \u201Cx",
     .message = "'\u201C' (U+201C) has no code page 437 byte; write a straight "
                "double quote (\") instead"},
    {.name = "ClosingDoubleQuote",
     .info_line = "x\u201D",
     .message = "'\u201D' (U+201D) has no code page 437 byte; write a straight "
                "double quote (\") instead"},
    {.name = "OpeningSingleQuote",
     .info_line = " \u2018x",
     .message = "'\u2018' (U+2018) has no code page 437 byte; write a straight "
                "apostrophe (') instead"},
    {.name = "Apostrophe",
     .info_line = "I\u2019m",
     .message = "'\u2019' (U+2019) has no code page 437 byte; write a straight "
                "apostrophe (') instead"},
    {.name = "Ellipsis",
     .info_line = "x\u2026",
     .message = "'\u2026' (U+2026) has no code page 437 byte; write three full "
                "stops (...) instead"},
    {.name = "GlyphAskedForAsAnEmoji",
     .info_line = "I\u2665\uFE0F",
     .message = "'\u2665\uFE0F' (U+2665 U+FE0F) has no code page 437 byte; write "
                "'\u2665' (U+2665) alone, without the invisible variation "
                "selector after it"},
    {.name = "EmojiWithoutStandIn",
     .info_line = "I\u2764\uFE0F",
     .message = "'\u2764\uFE0F' (U+2764 U+FE0F) has no code page 437 byte"},
    {.name = "Tab",
     .info_line = "a\tb",
     .message = "control character U+0009 (a tab) cannot be shown; write spaces instead"},
    {.name = "ControlCharacterWithAGlyph",
     .info_line = "a\x01",
     .message = "control character U+0001 cannot be shown; delete it, or write "
                "'\u263A' (U+263A) to show the glyph of byte 0x01"},
    {.name = "ControlCharacterWhoseByteTheDirectoryCannotHold",
     .info_line = "a\x1A",
     .message = "control character U+001A cannot be shown; delete it"},
    {.name = "StrayByte",
     .info_line = "a\xE9",
     .message = "byte 0xE9 is not valid UTF-8; save the source as UTF-8"},
    {.name = "SequenceCutShort",
     .info_line = "a\xE2\x94",
     .message = "bytes 0xE2 0x94 are not valid UTF-8; save the source as UTF-8"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ErrorMessage, testing::ValuesIn(message_cases),
                         test_support::case_name<MessageCase>);

// The glyphs of bytes 0x07 and 0x08 only draw a warning and stay in the target, while those of
// 0x0A, 0x0D and 0x1A are errors in the tables above. The target's line is checked at the end to
// show that the warned byte was stored.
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

class TypedCodes : public testing::TestWithParam<CodeCase> {};

TEST_P(TypedCodes, WarnWhenACodeCannotBeTypedAsFourBytes) {
    const ParsedSource parsed = parse_directory_source("[" + GetParam().code + "]\n|x\n");
    ASSERT_FALSE(parsed.has_errors());
    // A warning must not cost the target its code.
    EXPECT_FALSE(parsed.targets.at(0).code.empty());
    // Cases without a warning end here, as there is no diagnostic to index and their message is
    // empty.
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

const CodeCase code_cases[] = {
    {.name = "LatinLetter",
     .code = "Z\u00FCr1",
     .column = 3,
     .message = "'\u00FC' (U+00FC) is not printable ASCII: the program compares the four bytes "
                "typed for a code, and a UTF-8 terminal types this character as 2 bytes"},
    {.name = "LowByteGlyph",
     .code = "\u263AABC",
     .column = 2,
     .message = "(U+263A) is not printable ASCII"},
    {.name = "GlyphOfByte7F", .code = "AB\u2302C", .column = 4, .message = "as 3 bytes"},
    {.name = "FirstOfSeveralOnly", .code = "A\u2022\u00FCC", .column = 3, .message = "(U+2022)"},
    {.name = "LettersDigitsAndBlanks", .code = "r2 x", .column = 0, .message = ""},
    {.name = "PrintableAsciiEnds", .code = " ~{}", .column = 0, .message = ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, TypedCodes, testing::ValuesIn(code_cases),
                         test_support::case_name<CodeCase>);

struct TextCase {
    const char* name;
    std::string bytes;
    // Whether the bytes should be taken for source text.
    bool source;
};

class SourceText : public testing::TestWithParam<TextCase> {};

TEST_P(SourceText, IsToldFromOtherFiles) {
    EXPECT_EQ(looks_like_source_text(GetParam().bytes), GetParam().source);
}

// The first line that is not blank decides by how it starts, and the text need not parse: "[AB" is
// accepted, as is a tab in an info line. Other control bytes rule a file out even after a good
// code line, and so does having no line but blank ones. In the last case '#' converts to the int
// 35, so the directory built has 35 targets and its count equals the byte that starts a comment.
const TextCase text_cases[] = {
    {.name = "StartingWithAComment", .bytes = "# targets\n[ABCD]\n|x\n", .source = true},
    {.name = "StartingWithACodeLine", .bytes = "[ABCD]\r\n|a\tb\r\n", .source = true},
    {.name = "StartingWithAnInfoLine", .bytes = "\xEF\xBB\xBF|x", .source = true},
    {.name = "AfterBlankLines", .bytes = "\n \t\r\n[AB", .source = true},
    {.name = "Empty", .bytes = "", .source = false},
    {.name = "OnlyBlankLines", .bytes = "\n  \n", .source = false},
    {.name = "OtherText", .bytes = "hello\n[ABCD]\n", .source = false},
    {.name = "ControlByte", .bytes = "[ABCD]\n|\x01\n", .source = false},
    {.name = "DirectoryWhoseCountIsTheCommentByte",
     .bytes = hostsdat_test::built_directory(hostsdat_test::numbered_source('#')),
     .source = false},
};

INSTANTIATE_TEST_SUITE_P(Cases, SourceText, testing::ValuesIn(text_cases),
                         test_support::case_name<TextCase>);

// The accepting side of two limits whose rejecting side is in error_cases, with 256 targets and 36
// characters. A change to either limit has to change both places.
TEST(SourceParser, AcceptsExactly255TargetsAndThirtyFiveCharacterLines) {
    EXPECT_FALSE(parse_directory_source(hostsdat_test::numbered_source(255)).has_errors());
    const ParsedSource parsed = parse_directory_source("[ABCD]\n|" + std::string(35, '-'));
    EXPECT_TRUE(parsed.diagnostics.empty());
}

}  // namespace
