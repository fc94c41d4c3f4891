/*
 * Converts between code points and UTF-8 bytes in both directions. Encoding picks the shortest
 * form by comparing the code point with the upper limit of each length. Decoding returns ASCII
 * directly and feeds longer sequences byte by byte to an Utf8Assembler, which holds the partial
 * code point, the number of bytes still due and the range allowed for the next one. start() must
 * accept a lead byte before add() can succeed.
 */
#include "runtime/utf8.h"

namespace runtime {

std::size_t encode_utf8(char32_t code_point, std::array<char, max_utf8_length>& out) {
    if (code_point < 0x80) {
        out[0] = static_cast<char>(code_point);
        return 1;
    }
    if (code_point < 0x800) {
        out[0] = static_cast<char>(0xC0 | (code_point >> 6));
        out[1] = static_cast<char>(0x80 | (code_point & 0x3F));
        return 2;
    }
    // U+2588 takes this branch: 0x2588 >> 12 is 2, giving 0xE2, and the two lower groups of six
    // bits give 0x96 and 0x88.
    if (code_point < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (code_point >> 12));
        out[1] = static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (code_point & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (code_point >> 18));
    out[1] = static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (code_point & 0x3F));
    return 4;
}

void append_utf8(std::string& text, char32_t code_point) {
    std::array<char, max_utf8_length> bytes{};
    // The order in which the arguments are evaluated does not matter: data() points at the same
    // array before and after it is filled, and append reads it last.
    text.append(bytes.data(), encode_utf8(code_point, bytes));
}

std::optional<DecodedCharacter> decode_utf8(std::string_view text, std::size_t offset) {
    if (offset >= text.size()) return std::nullopt;
    const auto lead = static_cast<std::uint8_t>(text[offset]);
    if (lead < 0x80) return DecodedCharacter{lead, 1};
    Utf8Assembler assembler;
    if (!assembler.start(lead)) return std::nullopt;
    for (std::size_t end = offset + 1; end < text.size(); ++end) {
        switch (assembler.add(static_cast<std::uint8_t>(text[end]))) {
            case Utf8Assembler::Step::complete:
                return DecodedCharacter{assembler.code_point(), end + 1 - offset};
            case Utf8Assembler::Step::invalid:
                return std::nullopt;
            case Utf8Assembler::Step::incomplete:
                break;
        }
    }
    return std::nullopt;  // cut short by the end of the text
}

bool Utf8Assembler::start(std::uint8_t lead) {
    next_low_ = 0x80;
    next_high_ = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        remaining_ = 1;
        code_point_ = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        remaining_ = 2;
        code_point_ = lead & 0x0Fu;
        if (lead == 0xE0) next_low_ = 0xA0;   // below is overlong
        if (lead == 0xED) next_high_ = 0x9F;  // above are the surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        remaining_ = 3;
        code_point_ = lead & 0x07u;
        if (lead == 0xF0) next_low_ = 0x90;   // below is overlong
        if (lead == 0xF4) next_high_ = 0x8F;  // above is past U+10FFFF
    } else {
        return false;
    }
    return true;
}

Utf8Assembler::Step Utf8Assembler::add(std::uint8_t byte) {
    if (remaining_ == 0 || byte < next_low_ || byte > next_high_) {
        remaining_ = 0;
        return Step::invalid;
    }
    code_point_ = (code_point_ << 6) | (byte & 0x3Fu);
    // Only the second byte can have a narrowed range, so the full one returns here: after 0xE0
    // 0xA0 the third byte may again be as low as 0x80.
    next_low_ = 0x80;
    next_high_ = 0xBF;
    return --remaining_ == 0 ? Step::complete : Step::incomplete;
}

}  // namespace runtime
