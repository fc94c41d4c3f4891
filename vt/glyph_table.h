#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "vt/capabilities.h"

namespace vt {

// What the terminal is sent for one code page 437 byte.
struct Glyph {
    std::array<char, 4> bytes{};
    std::uint8_t length = 0;
    bool alt_charset = false;  // the bytes are meant for the terminal's line-drawing set
    std::string_view view() const { return {bytes.data(), length}; }
};

using GlyphTable = std::array<Glyph, 256>;

// Every byte's glyph on a terminal with these capabilities: the Unicode
// character where the terminal takes UTF-8; otherwise printable ASCII as
// itself, a line or block glyph in the line-drawing set or as an ASCII
// stand-in, anything else as '?'. Byte 0 is a blank either way.
GlyphTable glyph_table(const Capabilities& capabilities);

}  // namespace vt
