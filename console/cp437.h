#pragma once

#include <cstdint>
#include <optional>

namespace console {

// The character a code page 437 byte shows on screen. The control bytes show
// their classic glyphs (0x01 is U+263A, 0x7F is U+2302) because the screen holds
// them as characters; 0x00 is U+0000, which the renderer shows as a blank.
char32_t cp437_to_unicode(std::uint8_t byte);

// The code page 437 byte for a character, or nothing when the code page has
// none. The control characters U+0000..U+001F and U+007F map to themselves (not
// via their glyphs), so typed control characters keep their meaning.
std::optional<std::uint8_t> unicode_to_cp437(char32_t code_point);

}  // namespace console
