#include "tools/hostsdat/file_io.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#endif

namespace hostsdat {
namespace {

using File = runtime::OwnedFile;

std::string last_error() {
    return std::strerror(errno);
}

// A name of our own in the target's directory: the rename stays on one file
// system, and nothing of the caller's path becomes part of a new name.
std::filesystem::path temporary_name(const std::filesystem::path& path, std::mt19937& random) {
    constexpr std::string_view digits = "0123456789abcdef";
    std::string name = ".hostsdat-";
    for (int i = 0; i < 12; ++i)
        name += digits[random() % digits.size()];
    return path.parent_path() / (name + ".tmp");
}

// Opens a file that did not exist before: never someone else's file.
File create_new_file(const std::filesystem::path& path, std::filesystem::path& created) {
    std::mt19937 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        created = temporary_name(path, random);
        File file = create_exclusively(created);
        if (file || errno != EEXIST) return file;
    }
    return nullptr;
}

bool write_all(std::FILE* file, std::string_view bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() &&
           std::fflush(file) == 0;
}

}  // namespace

#ifdef _WIN32
// The C runtime the Windows programs link (msvcrt.dll) knows no "x" in fopen's
// mode: it complains and opens as if the letter were not there, truncating a
// file that has the name. Its low-level open honours _O_EXCL, as CreateFile's
// CREATE_NEW does underneath.
File create_exclusively(const std::filesystem::path& path) {
    const int descriptor =
        _wopen(path.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (descriptor < 0) return nullptr;
    File file(_fdopen(descriptor, "wb"));
    if (!file) {
        const int error = errno;
        _close(descriptor);
        errno = error;
    }
    return file;
}
#else
File create_exclusively(const std::filesystem::path& path) {
    return File(std::fopen(path.string().c_str(), "wbx"));
}
#endif

FileContent read_file(const std::filesystem::path& path, std::size_t limit) {
    File file(std::fopen(path.string().c_str(), "rb"));
    if (!file) return {{}, "cannot open " + path.string() + ": " + last_error()};
    FileContent content;
    std::array<char, 8192> chunk;
    while (const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), file.get())) {
        if (content.bytes.size() + got > limit) {
            content.error = path.string() + " is larger than " + std::to_string(limit) + " bytes";
            return content;
        }
        content.bytes.append(chunk.data(), got);
    }
    if (std::ferror(file.get()))
        content.error = "cannot read " + path.string() + ": " + last_error();
    return content;
}

std::optional<std::string> replace_file(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::path temporary;
    File file = create_new_file(path, temporary);
    if (!file) return "cannot create a file next to " + path.string() + ": " + last_error();
    const bool written = write_all(file.get(), bytes);
    const std::string write_error = written ? "" : last_error();
    const bool closed = std::fclose(file.release()) == 0;
    std::error_code renamed;
    if (written && closed) std::filesystem::rename(temporary, path, renamed);
    if (written && closed && !renamed) return std::nullopt;

    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    if (!written) return "cannot write " + temporary.string() + ": " + write_error;
    if (!closed) return "cannot write " + temporary.string() + ": " + last_error();
    return "cannot replace " + path.string() + ": " + renamed.message();
}

}  // namespace hostsdat
