/*
 * Checks when `app::describe_self` answers and what it writes. The tests go through `ask`, which
 * runs it into a captured stream and returns the flag together with the text. The parameterised
 * suite feeds it accepted and rejected argument lists: a rejected list has to leave the stream
 * empty, an accepted one has to produce the expected opening or the exact text. A separate test
 * then searches the long help for the topics it must mention.
 */
#include "app/self_description.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/support/case_name.h"
#include "testing/support/temp_directory.h"

namespace {

using test_support::PrintTo;

// What describe_self wrote, and whether it took the arguments as a question.
struct Answer {
    bool answered = false;
    std::string text;
};

Answer ask(const std::vector<std::string>& arguments) {
    test_support::CapturedStream out;
    Answer answer;
    // The manual reference passed here comes back in the help text as "The manual: man 6 decrypt",
    // which the last test looks for.
    answer.answered = app::describe_self(arguments, out.file(), "man 6 decrypt");
    answer.text = out.text();
    return answer;
}

struct QuestionCase {
    const char* name;
    std::vector<std::string> arguments;  // the program path first
    bool answered;
    const char* starts_with = "";
    bool whole = false;  // the text is exactly `starts_with`
};

class SelfDescription : public testing::TestWithParam<QuestionCase> {};

TEST_P(SelfDescription, AnswersOnlyALoneQuestion) {
    const QuestionCase& c = GetParam();
    const Answer answer = ask(c.arguments);
    EXPECT_EQ(answer.answered, c.answered);
    if (!c.answered) {
        EXPECT_EQ(answer.text, "") << "a run keeps its own messages";
        return;
    }
    // `rfind(prefix, 0)` can match only at position 0, so 0u means the text starts with the
    // prefix. Help is tied to its first line this way, while the version line must match to the
    // last byte.
    if (c.whole)
        EXPECT_EQ(answer.text, c.starts_with);
    else
        EXPECT_EQ(answer.text.rfind(c.starts_with, 0), 0u) << answer.text;
}

// "FiveArgumentsStartingWithHelp" matters most: with five arguments after the program path it has
// the shape of a normal run, so `-h` in first place must not turn it into a question.
INSTANTIATE_TEST_SUITE_P(
    Cases, SelfDescription,
    testing::Values(
        QuestionCase{.name = "LongHelp",
                     .arguments = {"decrypt", "--help"},
                     .answered = true,
                     .starts_with = "Usage: decrypt RAIN PANEL LOCK CHANCE CODE\n"},
        QuestionCase{.name = "ShortHelp",
                     .arguments = {"decrypt", "-h"},
                     .answered = true,
                     .starts_with = "Usage: decrypt RAIN PANEL LOCK CHANCE CODE\n"},
        QuestionCase{.name = "Version",
                     .arguments = {"decrypt", "--version"},
                     .answered = true,
                     .starts_with = "decrypt " DECRYPT_VERSION "\n",
                     .whole = true},
        QuestionCase{.name = "NoArguments", .arguments = {"decrypt"}, .answered = false},
        QuestionCase{
            .name = "HelpWithMore", .arguments = {"decrypt", "--help", "x"}, .answered = false},
        QuestionCase{.name = "FiveArgumentsStartingWithHelp",
                     .arguments = {"decrypt", "-h", "1", "1", "1", "ABCD"},
                     .answered = false},
        QuestionCase{.name = "OtherCase", .arguments = {"decrypt", "--HELP"}, .answered = false},
        QuestionCase{.name = "SingleDash", .arguments = {"decrypt", "-help"}, .answered = false}),
    test_support::case_name<QuestionCase>);

TEST(SelfDescription, HelpNamesTheArgumentsTheKeysTheSpeedAndTheManual) {
    const std::string help = ask({"decrypt", "--help"}).text;
    for (const char* part : {"RAIN PANEL LOCK", "CHANCE", "CODE", "Keys:", "DECRYPT_SPEED", "max",
                             "hosts.dat", "The manual: man 6 decrypt\n"})
        EXPECT_NE(help.find(part), std::string::npos) << part;
}

}  // namespace
