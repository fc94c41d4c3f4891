/*
 * Converts between UTF-8 bytes and code points, one character at a time. Decoding reads the length
 * from the first byte, gathers six bits from each byte after it, and checks the finished value
 * last. Encoding picks the length from the size of the value and doesn't check it, so callers must
 * pass a valid code point.
 */
#include "tools/hostsdat/utf8.h"

#include <cstdint>

namespace hostsdat {
namespace {

struct LeadByte {
    std::size_t length;
    char32_t payload;
    char32_t smallest;  // below this the form is overlong
};

// The high bits of the first byte give the length. A continuation byte (10xxxxxx) matches no
// pattern, so decoding can't begin in the middle of a character.
std::optional<LeadByte> classify_lead(std::uint8_t byte) {
    if (byte < 0x80) return LeadByte{1, byte, 0};
    if ((byte & 0xE0) == 0xC0) return LeadByte{2, byte & 0x1Fu, 0x80};
    if ((byte & 0xF0) == 0xE0) return LeadByte{3, byte & 0x0Fu, 0x800};
    if ((byte & 0xF8) == 0xF0) return LeadByte{4, byte & 0x07u, 0x10000};
    return std::nullopt;
}

bool is_scalar_value(char32_t code_point) {
    return code_point <= 0x10FFFF && (code_point < 0xD800 || code_point > 0xDFFF);
}

}  // namespace

std::optional<DecodedCharacter> decode_utf8(std::string_view text, std::size_t offset) {
    if (offset >= text.size()) return std::nullopt;
    const auto lead = classify_lead(static_cast<std::uint8_t>(text[offset]));
    // A character cut off by the end of the text is refused before its missing bytes are read.
    if (!lead || offset + lead->length > text.size()) return std::nullopt;
    char32_t code_point = lead->payload;
    for (std::size_t i = 1; i < lead->length; ++i) {
        const auto byte = static_cast<std::uint8_t>(text[offset + i]);
        if ((byte & 0xC0) != 0x80) return std::nullopt;
        // For E2 82 AC the payload 0x2 becomes 0x82 and then 0x20AC.
        code_point = (code_point << 6) | (byte & 0x3Fu);
    }
    // C0 80 decodes to 0, below the 0x80 that two bytes must reach, so it is refused as overlong;
    // F4 90 80 80 gives 0x110000, past the last code point.
    if (code_point < lead->smallest || !is_scalar_value(code_point)) return std::nullopt;
    return DecodedCharacter{code_point, lead->length};
}

void append_utf8(std::string& text, char32_t code_point) {
    const auto put = [&text](char32_t bits) { text += static_cast<char>(bits); };
    if (code_point < 0x80) {
        put(code_point);
    } else if (code_point < 0x800) {
        put(0xC0 | (code_point >> 6));
        put(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        // 0x20AC is written as E2 82 AC: the top four bits, then two groups of six.
        put(0xE0 | (code_point >> 12));
        put(0x80 | ((code_point >> 6) & 0x3F));
        put(0x80 | (code_point & 0x3F));
    } else {
        put(0xF0 | (code_point >> 18));
        put(0x80 | ((code_point >> 12) & 0x3F));
        put(0x80 | ((code_point >> 6) & 0x3F));
        put(0x80 | (code_point & 0x3F));
    }
}

}  // namespace hostsdat
