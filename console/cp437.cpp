#include "console/cp437.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

namespace console {
namespace {

using namespace std::string_view_literals;

// Glyphs of the bytes 0x00..0x1F, as the screen shows them (0x00 shows nothing),
// sixteen to a line.
constexpr std::u32string_view control_glyphs =
    U"\0☺☻♥♦♣♠•◘○◙♂♀♪♫☼"    // 00
    U"►◄↕‼¶§▬↨↑↓→←∟↔▲▼"sv;  // 10

constexpr char32_t delete_glyph = U'⌂';  // for 0x7F

// Characters of the bytes 0x80..0xFF: accented letters, box drawing, Greek and
// mathematical signs, sixteen to a line; the last is a no-break space.
constexpr std::u32string_view upper_half =
    U"ÇüéâäàåçêëèïîìÄÅ"          // 80
    U"ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"          // 90
    U"áíóúñÑªº¿⌐¬½¼¡«»"          // A0
    U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"          // B0
    U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧"          // C0
    U"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"          // D0
    U"αßΓπΣσµτΦΘΩδ∞φε∩"          // E0
    U"≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0"sv;  // F0

static_assert(control_glyphs.size() == 0x20 && upper_half.size() == 0x80);

using ReverseEntry = std::pair<char32_t, std::uint8_t>;

// The upper half sorted by character, built at compile time, for a binary search.
constexpr std::array<ReverseEntry, 0x80> make_reverse_table() {
    std::array<ReverseEntry, 0x80> table{};
    for (std::size_t i = 0; i < upper_half.size(); ++i) {
        table[i] = {upper_half[i], static_cast<std::uint8_t>(0x80 + i)};
    }
    std::sort(table.begin(), table.end());
    return table;
}

constexpr std::array<ReverseEntry, 0x80> reverse_table = make_reverse_table();

}  // namespace

char32_t cp437_to_unicode(std::uint8_t byte) {
    if (byte < 0x20) return control_glyphs[byte];
    if (byte == 0x7F) return delete_glyph;
    if (byte < 0x80) return byte;
    return upper_half[byte - 0x80];
}

std::optional<std::uint8_t> unicode_to_cp437(char32_t code_point) {
    if (code_point < 0x80) return static_cast<std::uint8_t>(code_point);
    auto found =
        std::lower_bound(reverse_table.begin(), reverse_table.end(), ReverseEntry{code_point, 0});
    if (found == reverse_table.end() || found->first != code_point) return std::nullopt;
    return found->second;
}

}  // namespace console
