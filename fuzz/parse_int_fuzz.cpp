// Parses arbitrary bytes as a command-line number and checks the result against
// what the reading rule gives when worked out another way: the digits that follow
// the white space and the sign, weighed by their place from the right, modulo
// 2^32. Short numbers must also agree with the C library, and whatever follows
// the number must not matter. The sanitizers catch any signed overflow on the way.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_checking.h"
#include "runtime/parse_int.h"

namespace {

using fuzz_checking::check;

bool is_space(char byte) {
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\v' || byte == '\f' ||
           byte == '\r';
}

bool is_digit(char byte) {
    return byte >= '0' && byte <= '9';
}

// Where the number's parts lie in a zero-terminated text.
struct NumberSpan {
    std::size_t sign = std::string::npos;  // npos: no sign
    std::size_t digits_begin = 0;
    std::size_t digits_end = 0;
};

NumberSpan find_number(const std::string& text) {
    NumberSpan span;
    std::size_t at = 0;
    while (is_space(text[at]))
        ++at;
    if (text[at] == '+' || text[at] == '-') span.sign = at++;
    span.digits_begin = at;
    while (is_digit(text[at]))
        ++at;
    span.digits_end = at;
    return span;
}

// Each digit times its power of ten, all modulo 2^32, from the last digit back.
std::uint32_t value_from_the_right(const std::string& text, const NumberSpan& span) {
    std::uint32_t value = 0;
    std::uint32_t place = 1;
    for (std::size_t at = span.digits_end; at > span.digits_begin; --at) {
        value += static_cast<std::uint32_t>(text[at - 1] - '0') * place;
        place *= 10u;
    }
    const bool negative = span.sign != std::string::npos && text[span.sign] == '-';
    return negative ? ~value + 1u : value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // As an argument arrives: the bytes up to the first zero byte.
    std::string text(reinterpret_cast<const char*>(data), size);
    text.resize(text.find('\0') == std::string::npos ? size : text.find('\0'));
    const std::int32_t parsed = runtime::parse_int(text.c_str());

    const NumberSpan span = find_number(text);
    check(static_cast<std::uint32_t>(parsed) == value_from_the_right(text, span));

    const std::string number_only = text.substr(0, span.digits_end);
    check(runtime::parse_int(number_only.c_str()) == parsed);

    const std::size_t digit_count = span.digits_end - span.digits_begin;
    if (digit_count > 0 && digit_count <= 9) {
        const std::size_t start = span.sign == std::string::npos ? span.digits_begin : span.sign;
        const std::string plain = text.substr(start, span.digits_end - start);
        check(std::strtol(plain.c_str(), nullptr, 10) == parsed);
    }
    if (digit_count == 0) check(parsed == 0);
    return 0;
}
