/*
 * Translates between Unicode and the code page 437 bytes of a directory, and classifies the bytes
 * that do something other than show a glyph. One small table drives both the classification and
 * the words used in messages. Text going in is looked up one code point at a time, with control
 * characters refused first. Bytes coming out become UTF-8 in two ways, one that marks forbidden
 * bytes with control pictures and one that shows screen cells as they look.
 */
#include "tools/hostsdat/cp437_text.h"

#include <array>

#include "console/control_bytes.h"
#include "console/cp437.h"
#include "runtime/utf8.h"

namespace hostsdat {
namespace {

using console::backspace;
using console::bell;
using console::carriage_return;
using console::del;
using console::end_of_file;
using console::line_feed;
using console::nul;

// Adding the byte value gives its picture: 0x0D becomes U+240D.
constexpr char32_t control_picture_base = 0x2400;  // U+2400 pictures NUL, U+240A LF ...

// The bytes the reader or the console acts on instead of showing their glyph.
// No two share an effect, so a row holds a byte, what becomes of it and the
// words that tell a person so.
struct ActedOnByte {
    std::uint8_t byte;
    ByteEffect effect;
    std::string_view description;
};

// Searched by byte in effect_of and by effect in describe_effect, so both the bytes and the
// effects must stay unique. A byte without a row counts as shown.
constexpr std::array<ActedOnByte, 6> acted_on_bytes{{
    {nul, ByteEffect::ends_text, "the text ends there"},
    {line_feed, ByteEffect::line_feed,
     "the field read stops after it and the fields after it shift"},
    {carriage_return, ByteEffect::dropped, "the reader skips it and the bytes after it shift"},
    {end_of_file, ByteEffect::ends_file, "the reader takes it as the end of the file"},
    {bell, ByteEffect::beeps, "the console beeps instead of showing a glyph"},
    {backspace, ByteEffect::moves_cursor_back,
     "the console moves the cursor back instead of showing a glyph"},
}};

// Bytes whose glyph has no other way in: unicode_to_cp437 keeps control
// characters as controls, so their glyphs are looked up from the screen side.
std::optional<std::uint8_t> low_glyph_byte(char32_t code_point) {
    // NUL is left out of the range, so no code point can be turned into the byte that ends text.
    // DEL lies outside the low range and is tried on its own.
    for (int byte = 0x01; byte < 0x20; ++byte) {
        if (console::cp437_to_unicode(static_cast<std::uint8_t>(byte)) == code_point)
            return static_cast<std::uint8_t>(byte);
    }
    if (console::cp437_to_unicode(del) == code_point) return del;
    return std::nullopt;
}

}  // namespace

ByteEffect effect_of(std::uint8_t byte) {
    for (const ActedOnByte& acted_on : acted_on_bytes)
        if (acted_on.byte == byte) return acted_on.effect;
    return ByteEffect::shown;
}

// The bell and the backspace are not forbidden: they act on the console when drawn but do not
// disturb how the fields are read.
bool is_forbidden_in_field(std::uint8_t byte) {
    const ByteEffect effect = effect_of(byte);
    return effect == ByteEffect::ends_text || effect == ByteEffect::line_feed ||
           effect == ByteEffect::dropped || effect == ByteEffect::ends_file;
}

std::string_view describe_effect(ByteEffect effect) {
    if (effect == ByteEffect::shown) return "it is shown as its glyph";
    for (const ActedOnByte& acted_on : acted_on_bytes)
        if (acted_on.effect == effect) return acted_on.description;
    return "";
}

bool is_control_character(char32_t code_point) {
    return code_point < 0x20 || code_point == del;
}

// The result can be a byte that is_forbidden_in_field refuses, because the low glyphs include
// those of 0x0A, 0x0D and 0x1A; a caller that fills a field has to check for that.
std::optional<std::uint8_t> cp437_byte_for(char32_t code_point) {
    // This must come before the lookup, which would keep a control character as a control byte and
    // let it through as if it were a glyph.
    if (is_control_character(code_point)) return std::nullopt;
    if (const auto byte = console::unicode_to_cp437(code_point)) return byte;
    return low_glyph_byte(code_point);
}

std::string field_to_utf8(std::string_view bytes) {
    std::string text;
    for (const char signed_byte : bytes) {
        // Where char is signed, bytes from 0x80 up are negative, so they are converted before
        // being compared or used in a lookup.
        const auto byte = static_cast<std::uint8_t>(signed_byte);
        if (is_forbidden_in_field(byte))
            runtime::append_utf8(text, control_picture_base + byte);
        else
            runtime::append_utf8(text, console::cp437_to_unicode(byte));
    }
    return text;
}

std::string screen_glyphs_to_utf8(std::string_view glyphs) {
    std::string text;
    for (const char signed_byte : glyphs) {
        const auto byte = static_cast<std::uint8_t>(signed_byte);
        runtime::append_utf8(text, byte == nul ? U' ' : console::cp437_to_unicode(byte));
    }
    return text;
}

std::string code_point_name(char32_t code_point) {
    constexpr std::array<char, 16> digits{'0', '1', '2', '3', '4', '5', '6', '7',
                                          '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
    std::string hex;
    // Digits are taken from the low end and put in front. U+20AC adds C, A, 0 and 2 in turn; the
    // size test pads short values, so 0x1A gives U+001A, and larger values get as many digits as
    // they need.
    for (char32_t rest = code_point; rest != 0 || hex.size() < 4; rest >>= 4)
        hex.insert(hex.begin(), digits[rest & 0xF]);
    return "U+" + hex;
}

std::string hex_byte(std::uint8_t byte) {
    constexpr std::string_view digits = "0123456789ABCDEF";
    // The high four bits come first: 0x1A gives the digits at 1 and 10, "1" and "A".
    return {'0', 'x', digits[byte >> 4], digits[byte & 0xF]};
}

}  // namespace hostsdat
