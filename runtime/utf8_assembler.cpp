/*
 * Assembles a multi-byte UTF-8 character: start() takes the first bits and the number of bytes due
 * from the lead byte, and add() checks each further byte against the allowed range before shifting
 * in its six bits.
 */
#include "runtime/utf8_assembler.h"

namespace runtime {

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
    // With no byte due, as before the first start() or after a completed or refused character, any
    // byte is invalid until start() accepts a new lead.
    if (remaining_ == 0 || byte < next_low_ || byte > next_high_) {
        remaining_ = 0;
        return Step::invalid;
    }
    code_point_ = (code_point_ << 6) | (byte & 0x3Fu);
    next_low_ = 0x80;
    next_high_ = 0xBF;
    return --remaining_ == 0 ? Step::complete : Step::incomplete;
}

}  // namespace runtime
