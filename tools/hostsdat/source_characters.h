#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hostsdat {

// One character of a source line as its writer sees it in an editor: a letter,
// a letter with the marks that follow it, a whole emoji (a flag is two code
// points, a family several joined together), or a stretch of bytes that is not
// UTF-8. Messages and columns count these, so that one thing on the screen
// gets one message.
struct SourceCharacter {
    std::u32string code_points;  // empty when `bytes` are not UTF-8
    std::string_view bytes;      // as they stand in the line
    bool is_utf8() const { return !code_points.empty(); }
};

// The characters of `line`, in order. Combining marks, variation selectors,
// emoji modifiers and tag characters stay with the character before them, a
// zero width joiner joins the pictograph after it, and regional indicators pair
// up into flags. Bytes that are not UTF-8 make one character for each start of
// a sequence that goes wrong (its longest start that could still have been
// UTF-8), or for each stray byte, as editors show one replacement mark for each.
// Scripts' own marks outside the combining blocks are not joined: they have no
// code page 437 byte either way.
std::vector<SourceCharacter> split_characters(std::string_view line);

}  // namespace hostsdat
