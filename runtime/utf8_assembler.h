#pragma once

#include <cstdint>

namespace runtime {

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
