#include "tools/hostsdat/source_characters.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "runtime/utf8.h"

namespace hostsdat {
namespace {

struct Range {
    char32_t first;
    char32_t last;
};

bool in_ranges(char32_t code_point, std::initializer_list<Range> ranges) {
    return std::any_of(ranges.begin(), ranges.end(), [code_point](const Range& range) {
        return code_point >= range.first && code_point <= range.last;
    });
}

constexpr char32_t zero_width_joiner = 0x200D;

// What is never a character on its own but part of the one before it.
bool extends_previous(char32_t code_point) {
    return in_ranges(code_point, {
                                     {0x0300, 0x036F},    // combining diacritical marks
                                     {0x1AB0, 0x1AFF},    // their extended block
                                     {0x1DC0, 0x1DFF},    // their supplement
                                     {0x200C, 0x200D},    // zero width non-joiner, joiner
                                     {0x20D0, 0x20FF},    // marks for symbols (the keycap)
                                     {0xFE00, 0xFE0F},    // variation selectors (text, emoji)
                                     {0xFE20, 0xFE2F},    // combining half marks
                                     {0x1F3FB, 0x1F3FF},  // emoji skin tone modifiers
                                     {0xE0020, 0xE007F},  // tags (the flags of regions)
                                     {0xE0100, 0xE01EF},  // variation selectors supplement
                                 });
}

// The pictographs a zero width joiner joins into one emoji (a family, a
// profession, a rainbow flag); a joiner between letters of a script joins
// nothing.
bool is_pictograph(char32_t code_point) {
    return in_ranges(code_point, {
                                     {0x00A9, 0x00A9},
                                     {0x00AE, 0x00AE},
                                     {0x203C, 0x203C},
                                     {0x2049, 0x2049},
                                     {0x2122, 0x2122},
                                     {0x2139, 0x2139},
                                     {0x2194, 0x21AA},
                                     {0x2300, 0x23FF},
                                     {0x25A0, 0x25FF},
                                     {0x2600, 0x27BF},
                                     {0x2B00, 0x2BFF},
                                     {0x3030, 0x3030},
                                     {0x303D, 0x303D},
                                     {0x3297, 0x3297},
                                     {0x3299, 0x3299},
                                     {0x1F000, 0x1FAFF},
                                 });
}

bool is_regional_indicator(char32_t code_point) {
    return code_point >= 0x1F1E6 && code_point <= 0x1F1FF;
}

// Control characters stand alone: a mark after a tab is a mark of its own.
bool is_control(char32_t code_point) {
    return code_point < 0x20 || (code_point >= 0x7F && code_point < 0xA0);
}

bool joins(const SourceCharacter& character, char32_t next) {
    if (!character.is_utf8() || is_control(next)) return false;
    const std::u32string& so_far = character.code_points;
    if (is_control(so_far.front())) return false;
    if (extends_previous(next)) return true;
    if (so_far.back() == zero_width_joiner) return is_pictograph(next);
    return so_far.size() == 1 && is_regional_indicator(so_far.front()) &&
           is_regional_indicator(next);
}

struct Unit {
    char32_t code_point = 0;
    std::size_t length = 0;
    bool utf8 = false;
};

// The code point at `offset`, or the bytes there that are no UTF-8: the start
// of a sequence up to the byte that breaks it, or one stray byte.
Unit next_unit(std::string_view text, std::size_t offset) {
    if (const auto decoded = runtime::decode_utf8(text, offset))
        return {decoded->code_point, decoded->length, true};
    runtime::Utf8Assembler assembler;
    std::size_t length = 1;
    if (assembler.start(static_cast<std::uint8_t>(text[offset]))) {
        while (offset + length < text.size() &&
               assembler.add(static_cast<std::uint8_t>(text[offset + length])) !=
                   runtime::Utf8Assembler::Step::invalid)
            ++length;
    }
    return {0, length, false};
}

}  // namespace

std::vector<SourceCharacter> split_characters(std::string_view line) {
    std::vector<SourceCharacter> characters;
    for (std::size_t offset = 0; offset < line.size();) {
        const Unit unit = next_unit(line, offset);
        if (unit.utf8 && !characters.empty() && joins(characters.back(), unit.code_point)) {
            SourceCharacter& last = characters.back();
            last.code_points += unit.code_point;
            last.bytes = std::string_view(last.bytes.data(), last.bytes.size() + unit.length);
        } else {
            characters.push_back({unit.utf8 ? std::u32string(1, unit.code_point) : U"",
                                  line.substr(offset, unit.length)});
        }
        offset += unit.length;
    }
    return characters;
}

}  // namespace hostsdat
