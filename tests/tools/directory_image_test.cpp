/*
 * Builds directory files from text sources and checks them from two sides: byte by byte against
 * the expected layout, and through the program's own lookup. The layout is one count byte followed
 * by records of equal size. Counts of 13 and 26 must not appear in that byte, so the encoder adds
 * a filler record there, and the lookup tests show that this record is never found while the real
 * targets still are.
 */
#include "tools/hostsdat/directory_image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/directory_stream.h"
#include "app/target_directory.h"
#include "tests/tools/hostsdat_test_support.h"
#include "runtime/owned_file.h"
#include "testing/support/temp_directory.h"
#include "tools/hostsdat/directory_inspection.h"
#include "tools/hostsdat/source_parser.h"

namespace {

using app::TargetRecord;

TEST(DirectoryImage, LaysOutPaddedRecordsAfterTheCountByte) {
    const std::string bytes = hostsdat_test::built_directory("[orca]\n|  Relay\n|\n|x\n[B C ]\n");
    ASSERT_EQ(bytes.size(), 1u + 2u * TargetRecord::size);
    EXPECT_EQ(bytes[0], 2);
    // A record is 4 code bytes, four info lines of 35 and one final byte, 145 in all. The first
    // starts at offset 1 after the count byte and the second at 146. Info lines that the source
    // leaves out become blanks, 4 times 35 being the 140 checked last.
    const std::string blank_line(35, ' ');
    EXPECT_EQ(bytes.substr(1, 145), "orca" + ("  Relay" + std::string(28, ' ')) + blank_line +
                                        ("x" + std::string(34, ' ')) + blank_line +
                                        std::string(1, '\0'));
    EXPECT_EQ(bytes.substr(146, 4), "B C ");
    EXPECT_EQ(bytes.substr(150, 140), std::string(140, ' '));
}

struct CountCase {
    int targets;
    int count_byte;
    bool filler;
};

void PrintTo(const CountCase& c, std::ostream* os) {
    *os << c.targets << " targets";
}

class CountByte : public testing::TestWithParam<CountCase> {};

TEST_P(CountByte, IsNever13Or26) {
    const auto parsed =
        hostsdat::parse_directory_source(hostsdat_test::numbered_source(GetParam().targets));
    const hostsdat::DirectoryImage image = hostsdat::encode_directory(parsed.targets);
    // The cast matters for the largest case: where char is signed, a byte of 255 would compare as
    // -1.
    EXPECT_EQ(static_cast<unsigned char>(image.bytes[0]), GetParam().count_byte);
    EXPECT_EQ(image.count, GetParam().count_byte);
    EXPECT_EQ(image.filler_added, GetParam().filler);
    EXPECT_EQ(image.bytes.size(), 1u + static_cast<std::size_t>(image.count) * TargetRecord::size);
    EXPECT_TRUE(hostsdat::inspect_directory(image.bytes).well_formed());
}

// The counts on both sides of 13 and 26 show that the filler is added at those two values and not
// near them; 14 real targets and 13 with a filler share the count byte 14.
INSTANTIATE_TEST_SUITE_P(
    Cases, CountByte,
    testing::Values(CountCase{.targets = 0, .count_byte = 0, .filler = false},
                    CountCase{.targets = 12, .count_byte = 12, .filler = false},
                    CountCase{.targets = 13, .count_byte = 14, .filler = true},
                    CountCase{.targets = 14, .count_byte = 14, .filler = false},
                    CountCase{.targets = 25, .count_byte = 25, .filler = false},
                    CountCase{.targets = 26, .count_byte = 27, .filler = true},
                    CountCase{.targets = 27, .count_byte = 27, .filler = false},
                    CountCase{.targets = 255, .count_byte = 255, .filler = false}),
    [](const testing::TestParamInfo<CountCase>& param_info) {
        return std::to_string(param_info.param.targets) + "Targets";
    });

// The program's own lookup over the bytes: the rows it would draw and its result.
struct LookupResult {
    app::TargetLookup lookup;
    std::vector<std::string> shown_lines;
};

// The directory is read from a file written once: a temporary file per lookup
// is hundreds of files made and removed in a moment, which a Windows temporary
// directory does not always keep up with.
LookupResult look_up(const std::string& directory_path, const std::string& code) {
    // The file is declared before the stream that reads through it, so it is closed after the
    // stream is gone.
    const runtime::OwnedFile file(std::fopen(directory_path.c_str(), "rb"));
    if (!file) {
        // ADD_FAILURE is used because the fatal ASSERT macros cannot stand in a function that
        // returns a value.
        ADD_FAILURE() << "cannot open " << directory_path;
        return {};
    }
    app::DirectoryStream stream(file.get());
    // The count byte has to be read first: it leaves the stream at the first record, where the
    // lookup begins.
    const int count = stream.read_byte();
    LookupResult result;
    const auto show = [&result](int, const char* text) { result.shown_lines.emplace_back(text); };
    result.lookup = app::find_target(stream, count, code.c_str(), show);
    return result;
}

class FillerRecord : public testing::TestWithParam<int> {};

TEST_P(FillerRecord, NeverMatchesWhileEveryTargetStillDoes) {
    const test_support::TempDirectory scratch;
    const std::string directory = scratch.write_file(
        "hosts.dat", hostsdat_test::built_directory(hostsdat_test::numbered_source(GetParam())));
    for (int i = 0; i < GetParam(); ++i) {
        // Adding 1000 and dropping the first digit pads the number to three places: 7 becomes 1007
        // and then 007. The code is typed with a small t and must match the stored T007.
        const std::string number = std::to_string(1000 + i).substr(1);
        const LookupResult result = look_up(directory, "t" + number);
        ASSERT_TRUE(result.lookup.found) << number;
        EXPECT_EQ(std::string(result.lookup.matched_code.data()), "T" + number);
        ASSERT_EQ(result.shown_lines.size(), 4u);
        EXPECT_EQ(result.shown_lines[0], "Target number " + number + std::string(18, ' '));
    }
    // Every code made of one repeated byte, the blank code among them: the filler's
    // blank info lines and empty code must never surface.
    for (int byte = 1; byte < 256; ++byte) {
        // The real codes are a T and three digits, so none consists of one repeated byte; a match
        // here could come from nothing but the filler.
        const LookupResult result = look_up(directory, std::string(4, static_cast<char>(byte)));
        EXPECT_FALSE(result.lookup.found) << byte;
        EXPECT_TRUE(result.shown_lines.empty()) << byte;
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, FillerRecord, testing::Values(13, 26),
                         [](const testing::TestParamInfo<int>& param_info) {
                             return std::to_string(param_info.param) + "Targets";
                         });

}  // namespace
