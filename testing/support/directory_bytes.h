#pragma once

#include <array>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

#include "app/target_directory.h"
#include "runtime/owned_file.h"
#include "testing/support/temp_directory.h"

namespace test_support {

// Directory files built byte by byte, well formed or not, for the program and
// its companion tool to read.

enum class Padding {
    blanks,  // how a directory writer fills short text
    nuls,    // text that ends early but still fills its field
    none,    // the bytes exactly as given: the fields after a short line shift
};

using InfoLines = std::array<std::string_view, app::TargetRecord::info_line_count>;

inline std::string padded(std::string_view text, Padding padding) {
    constexpr std::size_t field_size = app::TargetRecord::info_line_length;
    std::string field(text);
    if (padding != Padding::none && field.size() < field_size)
        field.resize(field_size, padding == Padding::blanks ? ' ' : '\0');
    return field;
}

// A directory record: the code as given, four info lines (padded to 35 bytes unless
// told not to) and the byte that is never read.
inline std::string record(std::string_view code, const InfoLines& lines,
                          Padding padding = Padding::blanks, char unread_byte = '~') {
    std::string bytes(code);
    for (std::string_view line : lines)
        bytes += padded(line, padding);
    bytes += unread_byte;
    return bytes;
}

// A whole directory file: the count byte, then the records back to back.
inline std::string directory(unsigned char count, std::initializer_list<std::string> records) {
    std::string bytes(1, static_cast<char>(count));
    for (const std::string& one : records)
        bytes += one;
    return bytes;
}

// The directory the whole-run tests play on: one target, its code as given
// (the tests spell it in lower case, to see which spelling a panel shows).
inline std::string one_target_directory(std::string_view code) {
    return directory(1, {record(code, {"ORBITAL RELAY", "SECTOR 7", "STATUS: ACTIVE", "NODE 12"})});
}

using OpenFile = runtime::OwnedFile;

// Writes the bytes to a private file and opens it for reading in binary mode, as the
// program opens its directory.
inline OpenFile open_bytes(const TempDirectory& directory, std::string_view bytes) {
    return OpenFile(std::fopen(directory.write_file("hosts.dat", bytes).c_str(), "rb"));
}

}  // namespace test_support
