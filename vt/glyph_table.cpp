#include "vt/glyph_table.h"

#include "console/cp437.h"
#include "runtime/utf8.h"

namespace vt {
namespace {

// How a code page 437 line or block glyph looks without Unicode: its letter in
// the terminal's line-drawing set, and a plain ASCII stand-in.
struct LineDrawing {
    std::uint8_t byte;
    char alt_letter;
    char ascii;
};

constexpr LineDrawing line_drawings[] = {
    {0xB3, 'x', '|'}, {0xBA, 'x', '|'}, {0xC4, 'q', '-'}, {0xCD, 'q', '='}, {0xDA, 'l', '+'},
    {0xC9, 'l', '+'}, {0xD5, 'l', '+'}, {0xD6, 'l', '+'}, {0xBF, 'k', '+'}, {0xBB, 'k', '+'},
    {0xB8, 'k', '+'}, {0xB7, 'k', '+'}, {0xC0, 'm', '+'}, {0xC8, 'm', '+'}, {0xD4, 'm', '+'},
    {0xD3, 'm', '+'}, {0xD9, 'j', '+'}, {0xBC, 'j', '+'}, {0xBE, 'j', '+'}, {0xBD, 'j', '+'},
    {0xC3, 't', '+'}, {0xCC, 't', '+'}, {0xC6, 't', '+'}, {0xC7, 't', '+'}, {0xB4, 'u', '+'},
    {0xB9, 'u', '+'}, {0xB5, 'u', '+'}, {0xB6, 'u', '+'}, {0xC2, 'w', '+'}, {0xCB, 'w', '+'},
    {0xD1, 'w', '+'}, {0xD2, 'w', '+'}, {0xC1, 'v', '+'}, {0xCA, 'v', '+'}, {0xCF, 'v', '+'},
    {0xD0, 'v', '+'}, {0xC5, 'n', '+'}, {0xCE, 'n', '+'}, {0xD7, 'n', '+'}, {0xD8, 'n', '+'},
    {0xDB, '0', '#'}, {0xB0, 'a', '#'}, {0xB1, 'a', '#'}, {0xB2, 'a', '#'}, {0xDC, 0, '#'},
    {0xDD, 0, '#'},   {0xDE, 0, '#'},   {0xDF, 0, '#'},   {0xF8, 'f', 'o'}, {0xF1, 'g', '#'},
    {0xF3, 'y', '<'}, {0xF2, 'z', '>'}, {0xE3, '{', '?'}, {0x9C, '}', '?'}, {0xFA, '~', '.'},
    {0xF9, '~', '.'}, {0xFE, '~', '#'},
};

const LineDrawing* line_drawing_of(std::uint8_t byte) {
    for (const LineDrawing& drawing : line_drawings)
        if (drawing.byte == byte) return &drawing;
    // A byte such as 0x80 has no entry, and glyph_table then shows it as '?'.
    return nullptr;
}

// The character the terminal shows a line-drawing letter as, from pairs of
// (letter, terminal character); 0 when the terminal has none.
char alt_charset_character(std::string_view pairs, char letter) {
    // The first matching pair wins, and an odd letter left at the end is ignored: "xxq" answers
    // for 'x' but not for 'q'.
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2)
        if (pairs[i] == letter) return pairs[i + 1];
    return 0;
}

}  // namespace

GlyphTable glyph_table(const Capabilities& capabilities) {
    GlyphTable glyphs{};
    const bool alt_charset = !capabilities.enter_alt_charset.empty();
    // Counts in an int because a std::uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int value = 0; value < 256; ++value) {
        const auto byte = static_cast<std::uint8_t>(value);
        Glyph& glyph = glyphs[byte];
        if (capabilities.utf8) {
            const char32_t code_point = byte == 0 ? U' ' : console::cp437_to_unicode(byte);
            glyph.length = static_cast<std::uint8_t>(runtime::encode_utf8(code_point, glyph.bytes));
            continue;
        }
        glyph.length = 1;
        if (byte == 0) {
            glyph.bytes[0] = ' ';
        } else if (byte < 0x20 || byte == 0x7F) {
            // Sent raw, these bytes would be control codes to the terminal instead of filling a
            // cell.
            glyph.bytes[0] = '?';
        } else if (byte < 0x7F) {
            glyph.bytes[0] = static_cast<char>(byte);
        } else if (const LineDrawing* drawing = line_drawing_of(byte)) {
            const char shown = alt_charset ? alt_charset_character(capabilities.alt_charset_pairs,
                                                                   drawing->alt_letter)
                                           : 0;
            // The flag and the byte must agree, since the byte means something else in the other
            // set. For 0xC4, a pair 'q','Q' gives 'Q' with the flag set; with no pair for 'q' it
            // gives '-' with the flag clear.
            glyph.alt_charset = drawing->alt_letter != 0 && shown != 0;
            glyph.bytes[0] = glyph.alt_charset ? shown : drawing->ascii;
        } else {
            glyph.bytes[0] = '?';
        }
    }
    return glyphs;
}

}  // namespace vt
