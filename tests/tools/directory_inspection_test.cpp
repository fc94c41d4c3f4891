/*
 * Checks the report that inspection gives on a directory file: its findings, split into problems
 * and notes, and the records it reads. Most inputs start from one well-formed directory of three
 * targets and have a single byte, the count or the length changed, so that each case carries one
 * fault. A problem makes the file malformed, while a note leaves it well-formed. Two tables drive
 * the tests, and each entry names a text that the one expected finding must contain.
 */
#include "tools/hostsdat/directory_inspection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "app/target_directory.h"
#include "testing/support/case_name.h"
#include "testing/support/directory_bytes.h"
#include "tests/tools/hostsdat_test_support.h"

namespace {

using hostsdat::DirectoryReport;
using hostsdat::Finding;
using hostsdat::FindingLevel;
using hostsdat::inspect_directory;
using test_support::PrintTo;

constexpr const char* three_targets =
    "[ORCA]\n|Orbital relay\n|Line two\n|Line three\n|Line four\n"
    "[VEGA]\n|Listening post\n"
    "[KELP]\n|Marine station\n";

std::string well_formed() {
    return hostsdat_test::built_directory(three_targets);
}

// Records count from 0 but bytes within a record from 1, as in the messages. Record 2 starts at 1
// + 2 * 145 = 291, so its byte 101 is at offset 391, and a file cut there keeps 100 bytes of the
// record. Byte 145 is the final byte, after the four info lines.
std::size_t code_byte(int record, int byte) {
    return static_cast<std::size_t>(app::TargetDirectory::record_offset(record)) + byte - 1;
}

std::size_t info_byte(int record, int line, int column) {
    return code_byte(record, 1) + app::TargetRecord::code_length +
           (line - 1) * app::TargetRecord::info_line_length + column - 1;
}

// Overwrites one byte and keeps the length, so the other records stay where they were. An offset
// past the end throws from at() and does not pass unnoticed.
std::string with_byte(std::size_t offset, char byte) {
    std::string bytes = well_formed();
    bytes.at(offset) = byte;
    return bytes;
}

std::string with_count(unsigned char count) {
    return with_byte(0, static_cast<char>(count));
}

// Joins the count byte and the records by hand because the regular build would add a filler at 13
// and 26, and those count bytes could then not be tested. Starting at 100 keeps every code at four
// characters.
std::string unfilled_directory(int records) {
    std::string bytes(1, static_cast<char>(records));
    for (int i = 0; i < records; ++i)
        bytes += test_support::record("T" + std::to_string(100 + i), {});
    return bytes;
}

std::vector<std::string> messages(const std::vector<Finding>& findings) {
    std::vector<std::string> texts;
    for (const Finding& finding : findings)
        texts.push_back(finding.message);
    return texts;
}

std::vector<Finding> of_level(const DirectoryReport& report, FindingLevel level) {
    std::vector<Finding> found;
    std::copy_if(report.findings.begin(), report.findings.end(), std::back_inserter(found),
                 [level](const Finding& f) { return f.level == level; });
    return found;
}

// The bytes come from a function, so they are made when the test runs and not while the static
// table is set up. Entries must name their fields in the order declared here, as designated
// initializers require.
struct MalformedCase {
    const char* name;
    std::function<std::string()> bytes;
    std::optional<int> record = std::nullopt;  // none: the file as a whole
    const char* problem;
};

class MalformedDirectory : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedDirectory, IsReportedAsAProblem) {
    const DirectoryReport report = inspect_directory(GetParam().bytes());
    EXPECT_FALSE(report.well_formed());
    const std::vector<Finding> problems = of_level(report, FindingLevel::problem);
    // Exactly one problem is allowed: a single fault must not set off further reports. The check
    // is fatal because the lines below read the first element.
    ASSERT_EQ(problems.size(), 1u) << testing::PrintToString(messages(problems));
    EXPECT_EQ(problems[0].record, GetParam().record);
    EXPECT_NE(problems[0].message.find(GetParam().problem), std::string::npos)
        << problems[0].message;
}

// Records are numbered from 0 in the messages, so with three records and a count of 1 the unread
// ones are 1 to 2. Each control byte has its own consequence in the text: a line feed ends the
// field read, a NUL ends the text, 0x0D is skipped and 0x1A is taken as the end of the file.
const MalformedCase malformed_cases[] = {
    {.name = "EmptyFile", .bytes = [] { return std::string(); }, .problem = "the file is empty"},
    {.name = "CountLargerThanRecords",
     .bytes = [] { return with_count(4); },
     .problem = "the count is 4 but the file holds only 3 records"},
    {.name = "CountSmallerThanRecords",
     .bytes = [] { return with_count(1); },
     .problem = "the file holds 3 records but the count is 1: records 1 to 2 are never read"},
    {.name = "ShortLastRecord",
     .bytes = [] { return well_formed().substr(0, code_byte(2, 101)); },
     .record = 2,
     .problem = "the file ends inside this record, after 100 of its 144 read bytes"},
    {.name = "TrailingBytes",
     .bytes = [] { return well_formed() + "xyz"; },
     .problem = "3 trailing bytes after the last record"},
    {.name = "CountByte13",
     .bytes = [] { return unfilled_directory(13); },
     .problem = "the count byte is 13 (0x0D): the reader skips it"},
    {.name = "CountByte26",
     .bytes = [] { return unfilled_directory(26); },
     .problem = "the count byte is 26 (0x1A): the reader takes it as the end"},
    {.name = "LineFeedInCode",
     .bytes = [] { return with_byte(code_byte(1, 3), '\n'); },
     .record = 1,
     .problem = "a line feed (0x0A) in the code at byte 3: the code is cut short"},
    {.name = "NulInCode",
     .bytes = [] { return with_byte(code_byte(1, 2), '\0'); },
     .record = 1,
     .problem = "a NUL in the code at byte 2: the code is cut short and can never match"},
    {.name = "CarriageReturnInCode",
     .bytes = [] { return with_byte(code_byte(2, 1), '\r'); },
     .record = 2,
     .problem = "byte 0x0D in the code at byte 1: the reader skips it"},
    {.name = "LineFeedInInfoLine",
     .bytes = [] { return with_byte(info_byte(0, 2, 10), '\n'); },
     .record = 0,
     .problem = "a line feed (0x0A) in info line 2 at column 10: the field read stops"},
    {.name = "NulInInfoLine",
     .bytes = [] { return with_byte(info_byte(0, 3, 1), '\0'); },
     .record = 0,
     .problem = "a NUL in info line 3 at column 1: the text ends there"},
    {.name = "CarriageReturnInInfoLine",
     .bytes = [] { return with_byte(info_byte(1, 1, 5), '\r'); },
     .record = 1,
     .problem = "byte 0x0D in info line 1 at column 5: the reader skips it"},
    {.name = "EndOfFileByteInInfoLine",
     .bytes = [] { return with_byte(info_byte(2, 4, 35), '\x1A'); },
     .record = 2,
     .problem = "byte 0x1A in info line 4 at column 35: the reader takes it as the end"},
    {.name = "NulPaddedLine",
     .bytes =
         [] {
             const std::string full(35, '-');
             return test_support::directory(
                 1, {test_support::record("ABCD", {"short", full, full, full},
                                          test_support::Padding::nuls)});
         },
     .record = 0,
     .problem = "a NUL in info line 1 at column 6 (and 29 more)"},
};

INSTANTIATE_TEST_SUITE_P(Cases, MalformedDirectory, testing::ValuesIn(malformed_cases),
                         test_support::case_name<MalformedCase>);

struct WellFormedCase {
    const char* name;
    std::function<std::string()> bytes;
    const char* note = nullptr;  // nullptr: no note expected
};

class WellFormedDirectory : public testing::TestWithParam<WellFormedCase> {};

// Notes are checked apart from problems: an entry without a note demands that there be none, and
// an entry with one demands exactly that one, so a needless remark on a good file fails too.
TEST_P(WellFormedDirectory, HasNoProblem) {
    const DirectoryReport report = inspect_directory(GetParam().bytes());
    EXPECT_TRUE(report.well_formed()) << testing::PrintToString(messages(report.findings));
    const std::vector<Finding> notes = of_level(report, FindingLevel::note);
    if (GetParam().note == nullptr) {
        EXPECT_TRUE(notes.empty()) << testing::PrintToString(messages(notes));
    } else {
        ASSERT_EQ(notes.size(), 1u) << testing::PrintToString(messages(notes));
        EXPECT_NE(notes[0].message.find(GetParam().note), std::string::npos) << notes[0].message;
    }
}

// In the case of codes that fold together, orca and Orca are the same to the lookup, but the two
// codes that differ in the case of an accented letter are not: one note is expected, and a second
// for that pair would fail the test. A last record without its final byte still has all 144 bytes
// that are read.
const WellFormedCase well_formed_cases[] = {
    {.name = "Built", .bytes = well_formed},
    {.name = "NoTargets", .bytes = [] { return test_support::directory(0, {}); }},
    {.name = "LastRecordWithoutItsFinalByte",
     .bytes = [] { return well_formed().substr(0, well_formed().size() - 1); },
     .note = "lacks its final byte"},
    {.name = "FillerRecord",
     .bytes = [] { return hostsdat_test::built_directory(hostsdat_test::numbered_source(13)); },
     .note = "filler record"},
    {.name = "BellInInfoLine",
     .bytes = [] { return with_byte(info_byte(1, 2, 3), '\x07'); },
     .note = "a bell (0x07) in info line 2 at column 3: the console beeps"},
    {.name = "CarriageReturnInFinalByte",
     .bytes = [] { return with_byte(code_byte(0, 145), '\r'); },
     .note = "never read"},
    {.name = "CodesThatFoldTogether",
     .bytes =
         [] { return hostsdat_test::built_directory("[orca]\n[Orca]\n[\u00C9X  ]\n[\u00E9X  ]"); },
     .note = "its code [Orca] matches the same typed codes as record 0 [orca]"},
};

INSTANTIATE_TEST_SUITE_P(Cases, WellFormedDirectory, testing::ValuesIn(well_formed_cases),
                         test_support::case_name<WellFormedCase>);

// The count is lowered to 2 while the bytes of three records remain. The report must still list
// the third record, marked as not counted, and leave it out of the target count.
TEST(DirectoryInspection, ReadsRecordsByOffsetAndMarksThoseBeyondTheCount) {
    const DirectoryReport report = inspect_directory(with_count(2));
    ASSERT_EQ(report.records.size(), 3u);
    EXPECT_EQ(report.count, 2);
    EXPECT_EQ(report.target_count(), 2);
    EXPECT_EQ(report.records[1].offset, 146);
    EXPECT_EQ(report.records[1].code, "VEGA");
    // The text is reported with its padding, 14 characters and 21 blanks making up the 35 of a
    // line.
    EXPECT_EQ(report.records[1].info_lines[0], "Listening post" + std::string(21, ' '));
    EXPECT_TRUE(report.records[1].counted);
    EXPECT_FALSE(report.records[2].counted);
}

}  // namespace
