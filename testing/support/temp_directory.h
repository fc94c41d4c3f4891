/*
 * Gives tests scratch storage tied to an object's lifetime: a directory for input files, and a
 * stream whose contents can be read back. Neither can be copied, so two objects never release the
 * same resource.
 */
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

namespace test_support {

// A private directory that is removed again when the test ends.
class TempDirectory {
public:
    TempDirectory() {
        std::random_device seed;
        path_ = std::filesystem::temp_directory_path() /
                ("decrypt-test-" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(path_);
    }
    ~TempDirectory() {
        // With an error code passed, a failed removal doesn't throw out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

    std::string write_file(const std::string& name, std::string_view bytes) const {
        const auto file = path_ / name;
        // The temporary stream closes at the end of this statement, before the caller gets the
        // path.
        std::ofstream(file, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file.string();
    }

private:
    std::filesystem::path path_;
};

// Everything written to a C stream, read back as a string.
class CapturedStream {
public:
    CapturedStream() : file_(std::tmpfile()) {}
    ~CapturedStream() { std::fclose(file_); }
    CapturedStream(const CapturedStream&) = delete;
    CapturedStream& operator=(const CapturedStream&) = delete;

    std::FILE* file() const { return file_; }
    // Reading stops at the end of the stream, so later writes append and another call returns
    // everything again.
    std::string text() const {
        std::fflush(file_);
        std::string text;
        std::rewind(file_);
        // An int keeps byte 0xFF (255) apart from the negative EOF.
        for (int byte; (byte = std::fgetc(file_)) != EOF;)
            text += static_cast<char>(byte);
        return text;
    }

private:
    std::FILE* file_;
};

}  // namespace test_support
