#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace runtime {

inline constexpr std::size_t max_utf8_length = 4;

// Writes the UTF-8 form of a code point into `out` and returns how many bytes it
// took. The code point is one Unicode allows: a code page 437 glyph's or one
// decoded here.
std::size_t encode_utf8(char32_t code_point, std::array<char, max_utf8_length>& out);

void append_utf8(std::string& text, char32_t code_point);

struct DecodedCharacter {
    char32_t code_point = 0;
    std::size_t length = 0;  // bytes taken from the text
};

// The character that starts at `offset`, or nothing when the bytes there are not
// well-formed UTF-8 (the rules of Utf8Assembler below).
std::optional<DecodedCharacter> decode_utf8(std::string_view text, std::size_t offset);

// Builds one UTF-8 character from bytes that arrive one at a time. Overlong forms,
// surrogates and values past U+10FFFF are refused at the first byte that shows
// them, so the byte can be read again as the start of something else.
class Utf8Assembler {
public:
    enum class Step : std::uint8_t { incomplete, complete, invalid };

    // Starts a character with a lead byte; false when the byte cannot lead one
    // (ASCII, a continuation byte, 0xC0, 0xC1, 0xF5..0xFF).
    bool start(std::uint8_t lead);
    // Adds the next byte; on `invalid` the byte is not part of the character.
    Step add(std::uint8_t byte);
    // The character, once add() has returned `complete`.
    char32_t code_point() const { return code_point_; }

private:
    char32_t code_point_ = 0;
    std::uint8_t remaining_ = 0;
    std::uint8_t next_low_ = 0x80;   // smallest byte allowed next
    std::uint8_t next_high_ = 0xBF;  // largest byte allowed next
};

}  // namespace runtime
