// The command-line front end as a user meets it: exit statuses, round trips
// through list and build, files replaced whole or not at all, and `show` against
// the screen of a whole program run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "app/target_panel.h"
#include "console/key_event.h"
#include "console/memory_terminal.h"
#include "console/screen.h"
#include "testing/support/case_name.h"
#include "testing/support/directory_bytes.h"
#include "testing/support/in_process_run.h"
#include "testing/support/keys.h"
#include "testing/support/temp_directory.h"
#include "tests/tools/hostsdat_test_support.h"
#include "tools/hostsdat/cp437_text.h"

namespace {

using hostsdat_test::CommandResult;
using hostsdat_test::run_tool;
using test_support::PrintTo;

// Binary mode keeps line ends and 0x1A as they are on disk. A file that cannot be opened reads as
// an empty string, so a missing output shows up as a failed comparison.
std::string read_bytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string sample_source() {
    return read_bytes(HOSTSDAT_SAMPLE_SOURCE);
}

// Text after the last line feed is dropped: "a\nb" gives just "a". Output compared through this
// function must therefore end each line with a line feed.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// The search goes on after the inserted text, so a replacement that contains the pattern is not
// replaced again. The pattern must not be empty, or the loop would never end.
std::string replace_all(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// --- exit statuses ---------------------------------------------------------------

struct CommandCase {
    const char* name;
    std::vector<std::string> arguments;  // "{dir}" stands for a directory of fixtures
    int status;
    const char* out = "";  // expected within standard output ("" for anything)
    const char* err = "";  // expected within standard error ("" for anything)
};

class CommandLine : public testing::TestWithParam<CommandCase> {
protected:
    // A new fixture is constructed for each case, so the four files are written afresh and a
    // new.dat made by one build case is not there for the next.
    CommandLine() {
        files.write_file("good.txt", "[ABCD]\n|hello\n");
        // One character more than the 35 an info line holds. The bar is column 1, so the surplus
        // 36th character is at column 37, which is the position the error in the table names.
        files.write_file("bad.txt", "[ABCD]\n|" + std::string(36, 'x') + "\n");
        files.write_file("good.dat", hostsdat_test::built_directory("[ABCD]\n|hello\n"));
        // The count byte says 2 but one record follows, which makes the file malformed while its
        // only record stays readable.
        files.write_file("bad.dat", test_support::directory(2, {test_support::record("ABCD", {})}));
    }

    // The table is set up before any temporary directory exists, so its paths are completed here,
    // when the test runs.
    std::vector<std::string> arguments() const {
        std::vector<std::string> arguments;
        for (const std::string& argument : GetParam().arguments)
            arguments.push_back(replace_all(argument, "{dir}", files.path().string()));
        return arguments;
    }

    test_support::TempDirectory files;
};

TEST_P(CommandLine, EndsWithItsStatus) {
    const CommandResult result = run_tool(arguments());
    EXPECT_EQ(result.status, GetParam().status) << result.err;
    EXPECT_NE(result.out.find(GetParam().out), std::string::npos) << result.out;
    EXPECT_NE(result.err.find(GetParam().err), std::string::npos) << result.err;
    // Success must leave standard error empty, and a misused command line must leave standard
    // output empty, so that scripts reading the output never take an error text for a result.
    if (result.status == 0) {
        EXPECT_EQ(result.err, "");
    }
    if (result.status == 2) {
        EXPECT_EQ(result.out, "");
    }
}

// Status 2 is for a misused command line, a code that is not four characters of the code page
// among it, and status 1 for files that cannot be opened or have faults. Some misuse cases name
// sources that do not exist and still expect 2, so the arguments are judged before any file is
// opened. Listing a malformed directory succeeds and prints the problem in the listing, while
// checking the same file fails.
const CommandCase command_cases[] = {
    {.name = "NoArguments",
     .arguments = {},
     .status = 2,
     .err = "a command is needed\nUsage: hostsdat build"},
    {.name = "UnknownCommand",
     .arguments = {"convert"},
     .status = 2,
     .err = "unknown command convert"},
    {.name = "Help", .arguments = {"--help"}, .status = 0, .out = "Source format"},
    {.name = "HelpAfterACommand", .arguments = {"check", "--help"}, .status = 0, .out = "[CODE]"},
    {.name = "Version",
     .arguments = {"--version"},
     .status = 0,
     .out = "hostsdat " HOSTSDAT_EXPECTED_VERSION "\n"},
    {.name = "BuildWithoutOutput",
     .arguments = {"build", "{dir}/good.txt"},
     .status = 2,
     .err = "needs -o FILE"},
    {.name = "BuildOutputWithoutFile",
     .arguments = {"build", "{dir}/good.txt", "-o"},
     .status = 2,
     .err = "-o needs a FILE"},
    {.name = "BuildTwoSources",
     .arguments = {"build", "a", "b", "-o", "c"},
     .status = 2,
     .err = "one SOURCE"},
    {.name = "BuildUnknownOption",
     .arguments = {"build", "-x", "a", "-o", "c"},
     .status = 2,
     .err = "unknown option -x"},
    {.name = "Build", .arguments = {"build", "-o", "{dir}/new.dat", "{dir}/good.txt"}, .status = 0},
    {.name = "BuildSourceAfterDoubleDash",
     .arguments = {"build", "-o", "{dir}/new.dat", "--", "{dir}/good.txt"},
     .status = 0},
    {.name = "BuildFaultySource",
     .arguments = {"build", "{dir}/bad.txt", "-o", "{dir}/new.dat"},
     .status = 1,
     .err = "/bad.txt:2:37: error: the info line is 36 characters long"},
    {.name = "BuildMissingSource",
     .arguments = {"build", "{dir}/absent.txt", "-o", "{dir}/new.dat"},
     .status = 1,
     .err = "cannot open"},
    {.name = "ListExtraOperand",
     .arguments = {"list", "{dir}/good.dat", "x"},
     .status = 2,
     .err = "one FILE"},
    {.name = "ListMissingFile",
     .arguments = {"list", "{dir}/absent.dat"},
     .status = 1,
     .err = "cannot open"},
    {.name = "ListMalformed",
     .arguments = {"list", "{dir}/bad.dat"},
     .status = 0,
     .out = "# problem: the count is 2"},
    {.name = "CheckWellFormed",
     .arguments = {"check", "{dir}/good.dat"},
     .status = 0,
     .out = "good.dat: well-formed, 1 target, count byte 1, 146 bytes\n"},
    {.name = "CheckMalformed",
     .arguments = {"check", "{dir}/bad.dat"},
     .status = 1,
     .out = "problem: the count is 2 but the file holds only 1 record"},
    {.name = "CheckFaultyTextSource",
     .arguments = {"check", "{dir}/bad.txt"},
     .status = 1,
     .out = "bad.txt: a text source, not a directory file; hostsdat build makes one"},
    {.name = "ShowShortCode",
     .arguments = {"show", "{dir}/good.dat", "ABC"},
     .status = 2,
     .err = "four characters"},
    {.name = "ShowCodeOutsideCodePage",
     .arguments = {"show", "{dir}/good.dat", "AB\u20ACD"},
     .status = 2,
     .err = "four characters of code page 437"},
    {.name = "ShowMissingFile",
     .arguments = {"show", "{dir}/absent.dat", "ABCD"},
     .status = 1,
     .err = "cannot open"},
    {.name = "Show",
     .arguments = {"show", "{dir}/good.dat", "abcd"},
     .status = 0,
     .out = "\u2502hello "},
};

INSTANTIATE_TEST_SUITE_P(Cases, CommandLine, testing::ValuesIn(command_cases),
                         test_support::case_name<CommandCase>);

// --- builds replace the output whole or not at all --------------------------------

class OutputFile : public testing::Test {
protected:
    // Sorted because a directory iterator gives names in no fixed order. Comparing the whole list
    // also reveals a temporary file that a build left behind.
    std::vector<std::string> directory_entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(files.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    test_support::TempDirectory files;
    // Initialized from the temporary directory, so it must stay declared after it.
    std::string output = (files.path() / "hosts.dat").string();
};

// The fault is in the last line, a code of two characters, after a complete and correct target.
// The earlier output must survive with its old content, and no half-made file may remain beside
// it.
TEST_F(OutputFile, IsLeftAsItWasWhenTheSourceHasErrors) {
    files.write_file("hosts.dat", "previous");
    const std::string source = files.write_file("hosts.txt", "[ABCD]\n|ok\n[AB]\n");
    EXPECT_EQ(run_tool({"build", source, "-o", output}).status, 1);
    EXPECT_EQ(read_bytes(output), "previous");
    EXPECT_EQ(directory_entries(), (std::vector<std::string>{"hosts.dat", "hosts.txt"}));
}

TEST_F(OutputFile, IsNotWrittenAfterEveryErrorIsReported) {
    const int targets = 60;
    const std::string source = files.write_file(
        "hosts.txt",
        replace_all(hostsdat_test::numbered_source(targets), "| second", "|\u2013 second"));
    const CommandResult result = run_tool({"build", source, "-o", output});
    EXPECT_EQ(result.status, 1);
    std::vector<std::string> expected;
    for (int line = 3; line <= 3 * targets; line += 3)
        expected.push_back(source + ":" + std::to_string(line) +
                           ":2: error: '\u2013' (U+2013) has no code page 437 byte; write a "
                           "hyphen (-) instead");
    expected.push_back("hostsdat: " + output + " not written");
    // The whole of standard error is compared: all 60 errors in source order and then the closing
    // line. A limit on the number of reported errors, or a stop at the first, would fail here.
    EXPECT_EQ(lines_of(result.err), expected);
    EXPECT_EQ(directory_entries(), std::vector<std::string>{"hosts.txt"});
}

TEST_F(OutputFile, IsReplacedWholeByASuccessfulBuild) {
    // The old file is far longer than the 146 bytes of the new one, so writing over it without
    // cutting it off would leave some of the old bytes at the end.
    files.write_file("hosts.dat", std::string(5000, 'x'));
    const std::string source = files.write_file("hosts.txt", "[ABCD]\n|ok\n");
    EXPECT_EQ(run_tool({"build", source, "-o", output}).status, 0);
    EXPECT_EQ(read_bytes(output), hostsdat_test::built_directory("[ABCD]\n|ok\n"));
    EXPECT_EQ(directory_entries(), (std::vector<std::string>{"hosts.dat", "hosts.txt"}));
}

TEST_F(OutputFile, IsNotCreatedInADirectoryThatDoesNotExist) {
    const std::string source = files.write_file("hosts.txt", "[ABCD]\n");
    // The path becomes hosts.dat.d/hosts.dat, in a directory that is not there. The build must
    // fail and must not create that directory.
    const CommandResult result = run_tool({"build", source, "-o", output + ".d/hosts.dat"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("cannot create"), std::string::npos) << result.err;
    EXPECT_EQ(directory_entries(), std::vector<std::string>{"hosts.txt"});
}

TEST_F(OutputFile, NamesAddedFillerAndFoldedCodesOnStandardError) {
    const std::string source =
        files.write_file("hosts.txt", "[orca]\n" + hostsdat_test::numbered_source(11) + "[ORCA]\n");
    const CommandResult result = run_tool({"build", source, "-o", output});
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.err.find("hosts.txt:35:2: warning: [ORCA] matches the same typed codes as "
                              "[orca] on line 1"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("13 targets would make the count byte 0x0D"), std::string::npos);
    EXPECT_NE(result.err.find("filler record that never matches (count 14)"), std::string::npos);
    EXPECT_EQ(read_bytes(output)[0], 14);
}

// --- list prints a source that builds back to the same bytes ----------------------

struct RoundTripCase {
    const char* name;
    std::function<std::string()> source;
};

class RoundTrip : public testing::TestWithParam<RoundTripCase> {};

// Builds a directory, lists it, builds the listing and compares the two directories. The bytes are
// compared and not the source texts, since a listing may differ in form from the source it stems
// from.
TEST_P(RoundTrip, BuildListBuildGivesTheSameBytes) {
    test_support::TempDirectory files;
    const std::string source = files.write_file("first.txt", GetParam().source());
    const std::string first = (files.path() / "first.dat").string();
    const std::string second = (files.path() / "second.dat").string();
    const CommandResult build = run_tool({"build", source, "-o", first});
    // Fatal, because a failed first build leaves nothing to list and the later failures would hide
    // its cause.
    ASSERT_EQ(build.status, 0) << build.err;

    const CommandResult listing = run_tool({"list", first});
    ASSERT_EQ(listing.status, 0);
    const std::string listed = files.write_file("listed.txt", listing.out);
    const CommandResult rebuild = run_tool({"build", listed, "-o", second});
    ASSERT_EQ(rebuild.status, 0) << rebuild.err;

    EXPECT_EQ(read_bytes(second), read_bytes(first)) << listing.out;
}

// With thirteen targets the first build adds a filler record. The listing must lead to the same 14
// records again, with the filler neither lost nor doubled. The glyph case covers blanks at the
// start and end of lines, an empty info line, accented letters and characters whose code page
// bytes are control codes.
const RoundTripCase round_trip_cases[] = {
    {.name = "Sample", .source = sample_source},
    {.name = "ThirteenTargetsWithFiller",
     .source = [] { return hostsdat_test::numbered_source(13); }},
    {.name = "GlyphsBlanksAndEmptyLines",
     .source =
         [] {
             return "[a b ]\n|   \u263A leading blanks kept\n|\n|trailing   \n"
                    "[\u00C9t\u00E9!]\n|\u2554\u2550\u2557 \u00BD \u03C0 \u2302\n"
                    "|\u2022 a bell glyph\n[ \u2591\u2592 ]\n";
         }},
};

INSTANTIATE_TEST_SUITE_P(Sources, RoundTrip, testing::ValuesIn(round_trip_cases),
                         test_support::case_name<RoundTripCase>);

TEST(Listing, ShowsRecordsBeyondTheCountCommentedOut) {
    test_support::TempDirectory files;
    std::string bytes = hostsdat_test::built_directory("[ABCD]\n|one\n[EFGH]\n|two\n");
    // Lowering the count byte to 1 leaves the second record in the file, at offset 1 + 145 = 146,
    // but outside what the program reads.
    bytes[0] = 1;
    const CommandResult result = run_tool({"list", files.write_file("hosts.dat", bytes)});
    EXPECT_NE(result.out.find("# record 1 at offset 146: beyond the count, never read\n"
                              "# [EFGH]\n# |two\n"),
              std::string::npos)
        << result.out;
}

// --- show draws what the program draws --------------------------------------------

// A terminal that photographs the panel rows of the screen it is handed the
// first time the program waits for a key: the target panel is complete then.
class PanelCamera : public console::MemoryTerminal {
public:
    // Keeps a pointer and not a copy, so the screen handed over must still exist when raw input is
    // entered. The photo then shows the screen as it is at that moment.
    void present(const console::Screen& screen) override {
        MemoryTerminal::present(screen);
        last_ = &screen;
    }
    // The photo is taken before the call is passed on, and once only: when it is no longer empty,
    // later waits for a key leave it alone. Without a screen presented so far there is nothing to
    // take.
    bool enter_raw_input() override {
        if (photo_.empty() && last_ != nullptr) take_photo(*last_);
        return MemoryTerminal::enter_raw_input();
    }
    const std::vector<std::string>& photo() const { return photo_; }

private:
    void take_photo(const console::Screen& screen) {
        for (int row = app::TargetPanelBox::top_row; row <= app::TargetPanelBox::bottom_row;
             ++row) {
            std::string glyphs;
            for (const console::Cell& cell : screen.row(row))
                glyphs += static_cast<char>(cell.glyph);
            // Cuts off the blanks at the end of the row. For a row of blanks the search returns
            // npos, and adding 1 wraps it to 0, so the whole row is erased.
            glyphs.erase(glyphs.find_last_not_of(' ') + 1);
            photo_.push_back(hostsdat::screen_glyphs_to_utf8(glyphs));
        }
    }

    const console::Screen* last_ = nullptr;
    std::vector<std::string> photo_;
};

// Runs the program in memory with the given directory and code, and returns the panel rows seen by
// the camera. The photo is fixed at the first entry into raw input, so whatever the run does with
// its four keys afterwards does not alter it.
std::vector<std::string> panel_of_a_program_run(const std::string& directory,
                                                const std::string& code) {
    PanelCamera camera;
    const console::KeyEvent key = test_support::letter('a');
    test_support::play_run(camera, {.arguments = {"2", "15", "10", "1", code},
                                    .directory_path = directory,
                                    .keys = {key, key, key, key}});
    return camera.photo();
}

struct PanelCase {
    const char* name;
    std::function<std::string()> directory;
    std::string code;  // as the program receives it: code page 437 bytes
};

class ShowPanel : public testing::TestWithParam<PanelCase> {};

// The program's own screen is the expected value, so a change in how the program draws the panel
// must be matched by the show command or this test fails.
TEST_P(ShowPanel, MatchesTheProgramsScreen) {
    test_support::TempDirectory files;
    const std::string directory = files.write_file("hosts.dat", GetParam().directory());
    const std::vector<std::string> expected = panel_of_a_program_run(directory, GetParam().code);
    // A complete panel has six rows, the two borders and four info lines. An empty photo means
    // that the run never got as far as waiting for a key.
    ASSERT_EQ(expected.size(), 6u);

    const std::string typed = hostsdat::field_to_utf8(GetParam().code);
    const CommandResult result = run_tool({"show", directory, typed});
    ASSERT_EQ(result.status, 0) << result.err;
    // The photo has no blanks at the ends of its rows, so the command's lines must not have any
    // either.
    EXPECT_EQ(lines_of(result.out), expected);
}

std::string sample_directory() {
    return hostsdat_test::built_directory(sample_source());
}

const std::string full_line(35, '=');

// Several entries are directories that a build would not make, put together record by record to
// see that the command follows the program there too. Where two records match, the second is drawn
// over full lines of the first with shorter, NUL-padded ones, so what stays visible from the first
// must agree as well. Others have a line feed as the 35th byte of the last line, a count of 3 with
// one record behind it, or a bell and a backspace among the text.
const PanelCase panel_cases[] = {
    {.name = "SampleCodeStoredInLowerCase", .directory = sample_directory, .code = "ORCA"},
    {.name = "SampleTargetWithThreeLines", .directory = sample_directory, .code = "aura"},
    {.name = "UnknownCodeAsTyped", .directory = sample_directory, .code = "zq9\x82"},
    {.name = "LaterMatchDrawsOverEarlier",
     .directory =
         [] {
             return test_support::directory(
                 2, {test_support::record("ABCD", {full_line, full_line, full_line, full_line}),
                     test_support::record("abcd", {"short", "er", "", "lines"},
                                          test_support::Padding::nuls)});
         },
     .code = "AbCd"},
    {.name = "LineFeedEndingTheLastLine",
     .directory =
         [] {
             return test_support::directory(
                 1, {test_support::record(
                        "ABCD", {full_line, full_line, full_line, std::string(34, '-') + "\n"})});
         },
     .code = "ABCD"},
    {.name = "CountLargerThanTheRecords",
     .directory =
         [] {
             return test_support::directory(
                 3, {test_support::record("ABCD", {"one", "two", "three", "four"})});
         },
     .code = "abcd"},
    {.name = "BellAndBackspaceInTheLines",
     .directory =
         [] {
             return test_support::directory(
                 1, {test_support::record("ABCD", {"one", "two", "three\x07", "f\x08our"})});
         },
     .code = "ABCD"},
};

INSTANTIATE_TEST_SUITE_P(Directories, ShowPanel, testing::ValuesIn(panel_cases),
                         test_support::case_name<PanelCase>);

// Compares with a fixed text, where the table tests compare with a program run, so it also catches
// a change that alters both alike. The box starts after 23 blanks and is 37 columns wide: 35 for
// the info line and one for each border.
TEST(ShowPanel, PrintsThePanelRowsAsUtf8Text) {
    test_support::TempDirectory files;
    const std::string directory = files.write_file("hosts.dat", sample_directory());
    const CommandResult result = run_tool({"show", directory, "Orca"});
    const std::string indent(23, ' ');
    EXPECT_EQ(result.out, indent + "┌───────────────────────────────────┐\n" + indent +
                              "│    ORBITAL RELAY CONTROL ARRAY    │\n" + indent +
                              "│ Geostationary slot 112° east      │\n" + indent +
                              "│ Operator: Tethys Comms Consortium │\n" + indent +
                              "│ Uplink 14.2 GHz ─ encrypted       │\n" + indent +
                              "└───────────────────────────────────┘\n");
}

// --- the bundled sample -----------------------------------------------------------

TEST(SampleDirectory, BuildsCleanlyIntoAWellFormedDirectory) {
    test_support::TempDirectory files;
    const std::string output = (files.path() / "hosts.dat").string();
    const CommandResult build = run_tool({"build", HOSTSDAT_SAMPLE_SOURCE, "-o", output});
    EXPECT_EQ(build.status, 0);
    // Empty standard error means that the sample gives no warning about codes that fold together
    // and needs no filler record.
    EXPECT_EQ(build.err, "");
    const CommandResult check = run_tool({"check", output});
    EXPECT_EQ(check.status, 0) << check.out;
    // The count byte is read as unsigned, and at(0) throws if the build left an empty file. The
    // bounds allow targets to be added or removed within a small range without changing the test.
    const int targets = static_cast<unsigned char>(read_bytes(output).at(0));
    EXPECT_GE(targets, 4);
    EXPECT_LE(targets, 6);
}

TEST(SampleDirectory, SourceHandedToCheckIsToldInOneLine) {
    const CommandResult check = run_tool({"check", HOSTSDAT_SAMPLE_SOURCE});
    EXPECT_EQ(check.status, 1);
    // The complete output is compared, so a text source must get this one line and not a list of
    // problems found by reading its characters as records.
    EXPECT_EQ(check.out, std::string(HOSTSDAT_SAMPLE_SOURCE) +
                             ": a text source, not a directory file; hostsdat build makes one "
                             "from it\n");
    EXPECT_EQ(check.err, "");
}

}  // namespace
