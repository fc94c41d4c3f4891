/*
 * Reads a decimal integer from the start of a NUL-terminated string, stopping at the first byte
 * that doesn't fit.
 */
#include "runtime/parse_int.h"

namespace runtime {
namespace {

bool is_parse_space(unsigned char byte) {
    return byte == ' ' || (byte >= 0x09 && byte <= 0x0D);
}

bool is_digit(unsigned char byte) {
    return byte >= '0' && byte <= '9';
}

}  // namespace

// `text` must not be null. Without digits the result is 0, as for `+-5`, since one sign at most is
// taken.
std::int32_t parse_int(const char* text) {
    const auto* cursor = reinterpret_cast<const unsigned char*>(text);
    while (is_parse_space(*cursor))
        ++cursor;

    bool negative = false;
    if (*cursor == '+' || *cursor == '-') {
        negative = *cursor == '-';
        ++cursor;
    }
    // Unsigned arithmetic gives the required wrap-around without signed overflow.
    std::uint32_t value = 0;
    // Wraps modulo 2^32: 4294967297 gives 1.
    for (; is_digit(*cursor); ++cursor)
        value = value * 10u + (*cursor - '0');
    if (negative) value = 0u - value;
    return static_cast<std::int32_t>(value);
}

}  // namespace runtime
