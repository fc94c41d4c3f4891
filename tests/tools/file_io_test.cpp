// The directory file is written under a new name and renamed over the output:
// the new name must be a file of hostsdat's own, never one found there.
#include "tools/hostsdat/file_io.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "testing/support/temp_directory.h"

namespace {

using hostsdat::create_exclusively;

std::string read_bytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Line ends and 0x1A as a text mode would change them.
const std::string directory_like_bytes("\x02\r\n\n\x1A\r\x00x", 8);

TEST(CreateExclusively, WritesANewFileByteForByte) {
    test_support::TempDirectory files;
    const std::filesystem::path path = files.path() / "new.tmp";
    runtime::OwnedFile file = create_exclusively(path);
    ASSERT_TRUE(file) << std::strerror(errno);
    ASSERT_EQ(std::fwrite(directory_like_bytes.data(), 1, directory_like_bytes.size(), file.get()),
              directory_like_bytes.size());
    ASSERT_EQ(std::fclose(file.release()), 0);
    EXPECT_EQ(read_bytes(path), directory_like_bytes);
}

TEST(CreateExclusively, LeavesAFileOfThatNameAsItWas) {
    test_support::TempDirectory files;
    const std::filesystem::path path = files.write_file("taken.tmp", "someone else's");
    errno = 0;
    const runtime::OwnedFile file = create_exclusively(path);
    EXPECT_FALSE(file);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(read_bytes(path), "someone else's");
}

#ifndef _WIN32
TEST(CreateExclusively, FollowsNoLinkOfThatName) {
    test_support::TempDirectory files;
    const std::filesystem::path link = files.path() / "link.tmp";
    const std::filesystem::path target = files.path() / "elsewhere";
    std::filesystem::create_symlink(target, link);
    errno = 0;
    const runtime::OwnedFile file = create_exclusively(link);
    EXPECT_FALSE(file);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_FALSE(std::filesystem::exists(target));
}
#endif

}  // namespace
