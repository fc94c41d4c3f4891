/*
 * Pins down how a directory stream delivers bytes and lines: limits, line feeds, the end, seeks,
 * and text mode against plain mode. A test first calls open, which builds the stream on a file
 * holding the given bytes; until then the optional is empty and must not be read. Byte reads, line
 * reads and seeks share one position, so each expectation depends on the calls before it.
 */
#include "app/directory_stream.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "testing/support/directory_bytes.h"

namespace {

using namespace std::string_literals;

class DirectoryStreamTest : public testing::Test {
protected:
    app::DirectoryStream& open(std::string_view bytes, bool text_mode = true) {
        file = test_support::open_bytes(directory, bytes);
        stream.emplace(file.get(), text_mode);
        return *stream;
    }

    // Everything the stream delivers until it reports the end.
    std::string read_all() {
        std::string delivered;
        // A zero byte is delivered like the rest; only a negative value ends the loop.
        for (int byte; (byte = stream->read_byte()) >= 0;)
            delivered += static_cast<char>(byte);
        return delivered;
    }

    // Destroyed in reverse order, so the stream goes before the file whose raw pointer it was
    // given.
    test_support::TempDirectory directory;
    test_support::OpenFile file;
    std::optional<app::DirectoryStream> stream;
    // Filled with a marker so a read that stores nothing is visible.
    std::array<char, 8> buffer{'o', 'l', 'd', '\0', '#', '#', '#', '#'};
};

TEST_F(DirectoryStreamTest, LineReadStoresAtMostOneByteLessThanItsLimit) {
    open("ABCDEFG");
    // A limit of 5 leaves room for four bytes and the terminator, so seven bytes arrive as four
    // and then three.
    EXPECT_TRUE(stream->read_line(buffer.data(), 5));
    EXPECT_EQ(std::string(buffer.data()), "ABCD");
    EXPECT_TRUE(stream->read_line(buffer.data(), 5));
    EXPECT_EQ(std::string(buffer.data()), "EFG") << "the rest, cut short by the end";
}

TEST_F(DirectoryStreamTest, LineReadStopsAfterALineFeedAndKeepsIt) {
    open("AB\nCD");
    EXPECT_TRUE(stream->read_line(buffer.data(), 8));
    EXPECT_EQ(std::string(buffer.data()), "AB\n");
    EXPECT_TRUE(stream->read_line(buffer.data(), 8));
    EXPECT_EQ(std::string(buffer.data()), "CD");
}

TEST_F(DirectoryStreamTest, LineReadAtTheEndStoresNothingNotEvenATerminator) {
    open("");
    // The whole array is compared, so a write into the # tail shows as well.
    const auto before = buffer;
    EXPECT_FALSE(stream->read_line(buffer.data(), 5));
    EXPECT_EQ(buffer, before);
}

TEST_F(DirectoryStreamTest, EndMetInsideALineKeepsReportingTheEnd) {
    open("XY");
    EXPECT_TRUE(stream->read_line(buffer.data(), 5));
    // Comparing three bytes checks the terminator too; the s suffix keeps the zero inside the
    // expected string.
    EXPECT_EQ(std::string(buffer.data(), 3), "XY\0"s);
    EXPECT_FALSE(stream->read_line(buffer.data(), 5));
    EXPECT_EQ(std::string(buffer.data(), 3), "XY\0"s) << "the previous text stays";
}

TEST_F(DirectoryStreamTest, LineReadWithRoomOnlyForTheTerminatorStoresIt) {
    open("AB");
    EXPECT_TRUE(stream->read_line(buffer.data(), 1));
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(stream->read_byte(), 'A') << "nothing was consumed";
}

TEST_F(DirectoryStreamTest, SeekGoesToARawOffsetAndClearsTheEnd) {
    open("0123456789");
    EXPECT_EQ(read_all(), "0123456789");
    stream->seek(7);
    EXPECT_EQ(read_all(), "789");
    stream->seek(0);
    EXPECT_EQ(stream->read_byte(), '0');
}

TEST_F(DirectoryStreamTest, SeekBeyondTheEndSucceedsAndReadsReportTheEnd) {
    open("0123");
    stream->seek(100);
    EXPECT_EQ(stream->read_byte(), -1);
    EXPECT_FALSE(stream->read_line(buffer.data(), 5));
    EXPECT_EQ(std::string(buffer.data()), "old");
    stream->seek(2);
    EXPECT_EQ(read_all(), "23");
}

TEST_F(DirectoryStreamTest, TextModeDropsCarriageReturnsButSeeksCountThem) {
    open("A\rB\r\r\nC");
    EXPECT_EQ(read_all(), "AB\nC");
    // Counted in delivered characters, position 3 would be the C; the raw count lands before the
    // line feed instead.
    stream->seek(3);  // raw offset 3 is the second 0x0D
    EXPECT_EQ(read_all(), "\nC");
}

TEST_F(DirectoryStreamTest, TextModeEndOfTextByteReadsAsTheEndUntilTheNextSeek) {
    // Split literals stop the \x1A escape from taking C and D as further hex digits.
    open(
        "AB\x1A"
        "CD");
    EXPECT_TRUE(stream->read_line(buffer.data(), 8));
    EXPECT_EQ(std::string(buffer.data()), "AB");
    EXPECT_EQ(stream->read_byte(), -1);
    EXPECT_EQ(stream->read_byte(), -1) << "still at the end, not past the 0x1A";
    stream->seek(3);
    EXPECT_EQ(read_all(), "CD");
}

TEST_F(DirectoryStreamTest, PlainModeDeliversEveryByte) {
    open(
        "A\rB\x1A"
        "C",
        false);
    EXPECT_EQ(read_all(),
              "A\rB\x1A"
              "C");
}

}  // namespace
