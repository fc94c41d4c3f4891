/*
 * Turns the text source of a directory into targets and diagnostics, one line at a time. The first
 * byte of a line picks its kind, split_characters() cuts the rest into characters, and convert()
 * maps each of these to one code page 437 byte or reports why it has none. The targets and
 * diagnostics gather in one result, and an info line joins the target pushed last, so lines must
 * be handled in source order. A fault doesn't stop the parse: the faulty field stays empty and the
 * next line is read as usual. The message helpers at the top only build text.
 */
#include "tools/hostsdat/source_parser.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/target_directory.h"
#include "console/cp437.h"
#include "runtime/utf8.h"
#include "tools/hostsdat/cp437_text.h"
#include "tools/hostsdat/source_characters.h"

namespace hostsdat {
namespace {

constexpr std::size_t max_targets = 255;  // the count is a single byte
constexpr std::size_t code_length = app::TargetRecord::code_length;
constexpr std::size_t line_length = app::TargetRecord::info_line_length;
constexpr std::size_t max_info_lines = app::TargetRecord::info_line_count;
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
constexpr char comment_start = '#';
constexpr char code_line_start = '[';
constexpr char info_line_start = '|';

// Decides whether a byte that is allowed but not simply shown earns a warning: in an info line it
// does, in a code it passes silently.
enum class FieldKind { code, info_line };

using Characters = std::vector<SourceCharacter>;

bool is_printable_ascii(std::uint8_t byte) {
    return byte >= 0x20 && byte < 0x7F;
}

bool is_layout_byte(char byte) {
    return byte == '\t' || byte == '\n' || byte == '\r';
}

// An empty line counts as blank too, which lets parse_line() read the first byte of whatever is
// left.
bool is_blank(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// Gives the character as written and then its code points, since two different characters can look
// alike in a message.
std::string quoted(const SourceCharacter& character) {
    std::string names;
    for (const char32_t code_point : character.code_points)
        names += (names.empty() ? "" : " ") + code_point_name(code_point);
    return "'" + std::string(character.bytes) + "' (" + names + ")";
}

std::string quoted(char32_t code_point) {
    std::string text;
    runtime::append_utf8(text, code_point);
    return "'" + text + "' (" + code_point_name(code_point) + ")";
}

struct StandIn {
    char32_t character;
    std::string_view instead;  // what to write, as the message names it
};

// Editors and word processors put in typographic dashes, quotes and ellipses on
// their own; code page 437 has only the plain forms of a typewriter.
constexpr std::array stand_ins{
    StandIn{0x2010, "a hyphen (-)"},  // hyphen
    StandIn{0x2011, "a hyphen (-)"},  // non-breaking hyphen
    StandIn{0x2012, "a hyphen (-)"},  // figure dash
    StandIn{0x2013, "a hyphen (-)"},  // en dash
    StandIn{0x2014, "a hyphen (-)"},  // em dash
    StandIn{0x2015, "a hyphen (-)"},  // horizontal bar
    StandIn{0x2212, "a hyphen (-)"},  // minus sign
    StandIn{0x2018, "a straight apostrophe (')"},
    StandIn{0x2019, "a straight apostrophe (')"},
    StandIn{0x201A, "a straight apostrophe (')"},
    StandIn{0x201B, "a straight apostrophe (')"},
    StandIn{0x201C, "a straight double quote (\")"},
    StandIn{0x201D, "a straight double quote (\")"},
    StandIn{0x201E, "a straight double quote (\")"},
    StandIn{0x201F, "a straight double quote (\")"},
    StandIn{0x2026, "three full stops (...)"},
};

// Nothing means there is no plain form to suggest, and the caller then reports the bare fault.
std::optional<std::string_view> stand_in_for(char32_t character) {
    const auto found =
        std::find_if(stand_ins.begin(), stand_ins.end(),
                     [character](const StandIn& s) { return s.character == character; });
    if (found == stand_ins.end()) return std::nullopt;
    return found->instead;
}

bool is_variation_selector(char32_t code_point) {
    return code_point >= 0xFE00 && code_point <= 0xFE0F;
}

// A glyph followed by a variation selector, as phones and some editors write
// the card suits and faces to ask for an emoji picture: the glyph alone has a
// byte.
std::optional<char32_t> glyph_under_selectors(const std::u32string& code_points) {
    // Needs at least one code point. A lone one would pass this test as well, because nothing
    // follows it; without_byte() has already dealt with that case.
    if (!std::all_of(code_points.begin() + 1, code_points.end(), is_variation_selector))
        return std::nullopt;
    if (!cp437_byte_for(code_points.front())) return std::nullopt;
    return code_points.front();
}

// Adds the most helpful advice it can find. A lone U+2013 gets "write a hyphen (-) instead";
// U+2665 followed by U+FE0F gets the advice to write U+2665 alone; anything else gets only the
// statement of the fault.
std::string without_byte(const SourceCharacter& character) {
    const std::string fault = quoted(character) + " has no code page 437 byte";
    const std::u32string& code_points = character.code_points;
    if (code_points.size() == 1) {
        if (const auto instead = stand_in_for(code_points.front()))
            return fault + "; write " + std::string(*instead) + " instead";
    } else if (const auto glyph = glyph_under_selectors(code_points)) {
        return fault + "; write " + quoted(*glyph) +
               " alone, without the invisible variation selector after it";
    }
    return fault;
}

std::string control_character(char32_t code_point) {
    const std::string fault = "control character " + code_point_name(code_point);
    // The tab is tested before the general cases because its advice is to replace it, not to
    // delete it.
    if (code_point == U'\t') return fault + " (a tab) cannot be shown; write spaces instead";
    const auto byte = static_cast<std::uint8_t>(code_point);
    // The glyph is offered only where its byte would really be shown; for any other byte the
    // writer would just swap one fault for another.
    if (effect_of(byte) != ByteEffect::shown) return fault + " cannot be shown; delete it";
    return fault + " cannot be shown; delete it, or write " +
           quoted(console::cp437_to_unicode(byte)) + " to show the glyph of byte " + hex_byte(byte);
}

std::string not_utf8(std::string_view bytes) {
    std::string names;
    for (const char byte : bytes)
        names += (names.empty() ? "" : " ") + hex_byte(static_cast<std::uint8_t>(byte));
    return (bytes.size() == 1 ? "byte " + names + " is" : "bytes " + names + " are") +
           " not valid UTF-8; save the source as UTF-8";
}

// Serves for one text only: parse() moves the result out at its end, so each text needs a new
// parser.
class SourceParser {
public:
    ParsedSource parse(std::string_view text) {
        if (text.starts_with(byte_order_mark)) text.remove_prefix(byte_order_mark.size());
        int line_number = 0;
        while (!text.empty()) {
            // A last line without a line end makes find() return npos, and the minimum turns that
            // into the rest of the text.
            const std::size_t end = std::min(text.find('\n'), text.size());
            std::string_view line = text.substr(0, end);
            // The line end goes too, if there is one. For "ab" the end is 2 and min(3, 2) removes
            // just the two bytes; removing more than the view holds would be undefined. A text
            // that ends in a line end gives no extra blank line after it.
            text.remove_prefix(std::min(end + 1, text.size()));
            if (line.ends_with('\r')) line.remove_suffix(1);
            line_ = ++line_number;
            // Marks where this line's diagnostics begin, so that the sort below leaves those of
            // earlier lines alone.
            const std::size_t first_of_line = result_.diagnostics.size();
            parse_line(line);
            // Checks run in an order of their own: a missing ']' is reported before a bad
            // character to its left. Sorting by column restores reading order, and a stable sort
            // keeps messages for the same column in the order they were made.
            std::stable_sort(
                result_.diagnostics.begin() + static_cast<std::ptrdiff_t>(first_of_line),
                result_.diagnostics.end(),
                [](const Diagnostic& a, const Diagnostic& b) { return a.column < b.column; });
        }
        // A member isn't moved by a plain return, so without std::move the whole result would be
        // copied.
        return std::move(result_);
    }

private:
    // Every fault of the line is reported, not only the first: a line that is
    // too long can hold characters without a byte as well, and a writer fixes
    // them all in one go.
    void parse_line(std::string_view line) {
        // Must come first: substr(1) and front() below need at least one byte.
        if (is_blank(line)) return;
        // The three starts are ASCII, so a line's kind is its first byte, and a
        // mark written right after one stays with the field it belongs to.
        const std::string_view field = line.substr(1);
        switch (line.front()) {
            case comment_start:
                // Comments may hold characters without a code page 437 byte, since they are never
                // converted; only broken UTF-8 is reported. The '#' is column 1, so the field
                // starts at column 2.
                return report_non_utf8(split_characters(field), 2);
            case code_line_start:
                return parse_code_line(split_characters(field));
            case info_line_start:
                return parse_info_line(split_characters(field));
            default:
                break;
        }
        const Characters characters = split_characters(line);
        // When the first character isn't UTF-8, report_non_utf8() already puts an error on column
        // 1, and a second message there would add nothing.
        if (characters.front().is_utf8())
            error(1, "expected [CODE], |info line, # comment or a blank line");
        report_non_utf8(characters, 1);
    }

    void report_non_utf8(const Characters& characters, int first_column) {
        for (std::size_t i = 0; i < characters.size(); ++i) {
            if (!characters[i].is_utf8())
                error(first_column + static_cast<int>(i), not_utf8(characters[i].bytes));
        }
    }

    // `field` is what follows the '['.
    void parse_code_line(const Characters& field) {
        // The target is pushed even so, which makes the size pass 255 and lets this error appear
        // once, at the 256th code line, not at every later one.
        if (result_.targets.size() == max_targets)
            error(1, "more than 255 targets: the count is a single byte");
        // Pushed before the code is checked, so that info lines below a faulty code still find
        // their own target. The code stays empty until it proves good.
        result_.targets.push_back(SourceTarget{{}, {}, line_});
        // The ']' must be the very last character: a blank after it leaves the line unclosed. An
        // earlier ']' belongs to the code.
        const bool closed = !field.empty() && field.back().code_points == U"]";
        // Points just past the end of the line. For "[ABCD" the field has 4 characters in columns
        // 2 to 5, so the error stands at column 6.
        if (!closed) error(static_cast<int>(field.size()) + 2, "a code line ends with ']'");
        const Characters code(field.begin(), field.end() - (closed ? 1 : 0));
        const bool four = code.size() == code_length;
        // Without the closing bracket it isn't clear where the code ends, so its length is judged
        // only when the line is closed.
        if (closed && !four)
            error(2, "a code is exactly four characters between the brackets, found " +
                         std::to_string(code.size()));
        // Runs even after a fault above, so that bad characters in the code are reported as well.
        const std::optional<std::string> bytes = convert(code, 2, FieldKind::code);
        if (closed && four && bytes) {
            result_.targets.back().code = *bytes;
            warn_if_untypable(code, *bytes, 2);
        }
    }

    // The program compares the four bytes typed for a code with the record's, and
    // a UTF-8 terminal types every character outside ASCII as two bytes or more.
    void warn_if_untypable(const Characters& code, const std::string& bytes, int first_column) {
        // Conversion gives one byte for each character, so an index into the bytes is also an
        // index into the characters. Only the first such character is reported: if it is the third
        // of the code, its column is 2 + 2 = 4.
        const auto untypable = std::find_if(bytes.begin(), bytes.end(), [](char byte) {
            return !is_printable_ascii(static_cast<std::uint8_t>(byte));
        });
        if (untypable == bytes.end()) return;
        const std::size_t at = static_cast<std::size_t>(untypable - bytes.begin());
        warning(first_column + static_cast<int>(at),
                quoted(code[at]) + " is not printable ASCII: the program compares the four " +
                    "bytes typed for a code, and a UTF-8 terminal types this character as " +
                    std::to_string(code[at].bytes.size()) +
                    " bytes, so the code cannot be typed there");
    }

    // `text` is what follows the '|'.
    void parse_info_line(const Characters& text) {
        // A null target means the line has nowhere to go; its length and characters are still
        // checked.
        SourceTarget* target = result_.targets.empty() ? nullptr : &result_.targets.back();
        if (!target) {
            error(1, "an info line before the first [CODE]");
        } else if (target->info_lines.size() == max_info_lines) {
            error(1, "a target has at most four info lines");
            target = nullptr;
        }
        const bool fits = text.size() <= line_length;
        if (!fits)
            error(static_cast<int>(line_length) + 2,
                  "the info line is " + std::to_string(text.size()) +
                      " characters long; at most 35 fit between the panel's borders");
        const std::optional<std::string> bytes = convert(text, 2, FieldKind::info_line);
        // A faulty line is kept as an empty one, so it still counts towards the target's limit and
        // a line too many is noticed.
        if (target) target->info_lines.push_back(fits && bytes ? *bytes : "");
    }

    // The field's bytes, or nothing after reporting every character that has none.
    std::optional<std::string> convert(const Characters& text, int first_column, FieldKind kind) {
        // Goes on after a failure to report the remaining characters, but then returns nothing, so
        // a caller never gets a field with characters left out.
        std::string bytes;
        bool failed = false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const int column = first_column + static_cast<int>(i);
            const std::optional<std::uint8_t> byte = convert_character(text[i], column, kind);
            if (!byte) failed = true;
            if (byte) bytes += static_cast<char>(*byte);
        }
        if (failed) return std::nullopt;
        return bytes;
    }

    // The order of the tests picks the message: broken UTF-8, then control characters, then
    // characters without a byte, and last the effect of the byte found.
    std::optional<std::uint8_t> convert_character(const SourceCharacter& character, int column,
                                                  FieldKind kind) {
        if (!character.is_utf8()) {
            error(column, not_utf8(character.bytes));
            return std::nullopt;
        }
        const char32_t code_point = character.code_points.front();
        if (is_control_character(code_point)) {
            error(column, control_character(code_point));
            return std::nullopt;
        }
        // A character of several code points, such as a glyph with a variation selector, has no
        // single byte even if its first code point has one.
        const std::optional<std::uint8_t> byte =
            character.code_points.size() == 1 ? cp437_byte_for(code_point) : std::nullopt;
        if (!byte) {
            error(column, without_byte(character));
            return std::nullopt;
        }
        const ByteEffect effect = effect_of(*byte);
        if (effect == ByteEffect::shown) return byte;
        const std::string consequence = quoted(character) + " is byte " + hex_byte(*byte) + ": " +
                                        std::string(describe_effect(effect));
        if (is_forbidden_in_field(*byte)) {
            error(column, consequence);
            return std::nullopt;
        }
        // This byte is allowed but has an effect other than being shown, so it is kept.
        if (kind == FieldKind::info_line) warning(column, consequence);
        return byte;
    }

    void error(int column, std::string message) {
        result_.diagnostics.push_back({Severity::error, line_, column, std::move(message)});
    }
    void warning(int column, std::string message) {
        result_.diagnostics.push_back({Severity::warning, line_, column, std::move(message)});
    }

    ParsedSource result_;
    // Set by parse() before each line is handled; diagnostics and new targets take their line
    // number from here.
    int line_ = 0;
};

}  // namespace

// Warnings don't count, so a source that has only warnings passes.
bool ParsedSource::has_errors() const {
    return std::any_of(diagnostics.begin(), diagnostics.end(),
                       [](const Diagnostic& d) { return d.severity == Severity::error; });
}

ParsedSource parse_directory_source(std::string_view text) {
    return SourceParser().parse(text);
}

bool looks_like_source_text(std::string_view bytes) {
    // The mark would otherwise be the first byte found below, and it is none of the three starts.
    if (bytes.starts_with(byte_order_mark)) bytes.remove_prefix(byte_order_mark.size());
    // The cast keeps bytes from 0x80 up in the range 0x80 to 0xFF; where char is signed they would
    // otherwise turn into huge code points.
    const bool binary = std::any_of(bytes.begin(), bytes.end(), [](char byte) {
        return !is_layout_byte(byte) && is_control_character(static_cast<std::uint8_t>(byte));
    });
    const std::size_t first = bytes.find_first_not_of(" \t\r\n");
    // An empty or blank text has no first byte to look at, so it must be turned away before the
    // index is used.
    if (binary || first == std::string_view::npos) return false;
    const char start = bytes[first];
    return start == comment_start || start == code_line_start || start == info_line_start;
}

}  // namespace hostsdat
