#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace hostsdat {

struct DecodedCharacter {
    char32_t code_point = 0;
    std::size_t length = 0;  // bytes taken from the text
};

// The character that starts at `offset`, or nothing when the bytes there are not
// well-formed UTF-8 (overlong forms, surrogates and values past U+10FFFF included).
std::optional<DecodedCharacter> decode_utf8(std::string_view text, std::size_t offset);

void append_utf8(std::string& text, char32_t code_point);

}  // namespace hostsdat
