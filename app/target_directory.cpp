/*
 * Looks a code up by walking the directory record by record, comparing codes and passing the info
 * lines of each match straight to the callback. The scan goes on after a match, so a later record
 * with the same code replaces the earlier result.
 */
#include "app/target_directory.h"

namespace app {
namespace {

constexpr unsigned char fold_ascii_letter(unsigned char byte) {
    return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - ('a' - 'A')) : byte;
}

}  // namespace

bool codes_match(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const unsigned char left = fold_ascii_letter(static_cast<unsigned char>(*a));
        const unsigned char right = fold_ascii_letter(static_cast<unsigned char>(*b));
        if (left != right) return false;
        if (left == '\0') return true;
    }
}

TargetLookup find_target(DirectoryStream& stream, int count, const char* target_code,
                         const ShowInfoLine& show_info_line) {
    TargetLookup lookup;
    // Both buffers start empty and keep their content between reads: a read that
    // meets the end of the file stores nothing.
    std::array<char, TargetRecord::code_length + 1> code{};
    std::array<char, TargetRecord::info_line_length + 1> line{};

    for (int remaining = count; remaining > 0;) {
        // The limit of 5 reads the four code bytes and leaves room for the terminator.
        stream.read_line(code.data(), static_cast<int>(code.size()));
        if (codes_match(target_code, code.data())) {
            for (int i = 0; i < TargetRecord::info_line_count; ++i) {
                stream.read_line(line.data(), static_cast<int>(line.size()));
                show_info_line(TargetRecord::first_info_row + i, line.data());
            }
            lookup.found = true;
            lookup.matched_code = code;
        }
        --remaining;
        // Steps over whatever was not read, 141 bytes after a mismatch and one after a match. With
        // one record done the offset is 1 + 145 = 146.
        stream.seek(TargetDirectory::record_offset(count - remaining));
    }
    return lookup;
}

}  // namespace app
