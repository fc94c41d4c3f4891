#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/owned_file.h"

namespace hostsdat {

struct FileContent {
    std::string bytes;
    std::string error;  // empty when the whole file was read
};

// The whole file, unless it is larger than `limit` bytes (then an error).
FileContent read_file(const std::filesystem::path& path, std::size_t limit);

// A new file at `path`, open for writing bytes, or nothing (errno EEXIST) when
// something already has that name: a file there is never opened, truncated or
// written, nor a link followed.
runtime::OwnedFile create_exclusively(const std::filesystem::path& path);

// Writes `bytes` to a new file next to `path` and renames it over `path` only once
// everything is written, so `path` is either left as it was or replaced whole.
// Returns an error message, or nothing on success.
std::optional<std::string> replace_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace hostsdat
