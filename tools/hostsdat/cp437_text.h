#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hostsdat {

// What the directory reader and the panel make of a byte that is not simply shown.
enum class ByteEffect {
    shown,             // its code page 437 glyph appears
    ends_text,         // NUL: the text stops there
    line_feed,         // ends a field read early; the fields after it shift
    dropped,           // 0x0D: the reader skips it; the bytes after it shift
    ends_file,         // 0x1A: the reader sees the end of the file there
    beeps,             // 0x07: the console beeps instead of showing a glyph
    moves_cursor_back  // 0x08: the console moves left instead of showing a glyph
};

ByteEffect effect_of(std::uint8_t byte);

// Whether the directory can hold the byte at all: a well-formed directory never
// holds a byte that ends text, ends a field, is dropped or ends the file.
bool is_forbidden_in_field(std::uint8_t byte);

// A few words on what the byte does, for messages ("the reader skips it").
std::string_view describe_effect(ByteEffect effect);

// C0 controls and DEL: in a text source they are layout, never glyphs.
bool is_control_character(char32_t code_point);

// The code page 437 byte that shows `code_point` on screen. The low glyphs
// (U+263A for 0x01 and so on) are found through the screen's own table.
std::optional<std::uint8_t> cp437_byte_for(char32_t code_point);

// Field bytes for reading by a person: glyphs as the screen shows them, and the
// bytes that never show a glyph in the directory as control pictures (U+2400 for
// NUL, U+240A, U+240D, U+241A), which no code page 437 byte produces, so a listing
// can never be mistaken for a well-formed field.
std::string field_to_utf8(std::string_view bytes);

// Screen cells as UTF-8 text: every byte shows its glyph; an empty cell is a blank.
std::string screen_glyphs_to_utf8(std::string_view glyphs);

// "U+20AC" and "0x1A" for messages.
std::string code_point_name(char32_t code_point);
std::string hex_byte(std::uint8_t byte);

}  // namespace hostsdat
