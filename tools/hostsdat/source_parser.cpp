#include "tools/hostsdat/source_parser.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "app/target_directory.h"
#include "runtime/utf8.h"
#include "tools/hostsdat/cp437_text.h"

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

enum class FieldKind { code, info_line };

bool is_printable_ascii(std::uint8_t byte) {
    return byte >= 0x20 && byte < 0x7F;
}

bool is_layout_byte(char byte) {
    return byte == '\t' || byte == '\n' || byte == '\r';
}

std::string quoted(char32_t code_point) {
    std::string text = "'";
    runtime::append_utf8(text, code_point);
    return text + "' (" + code_point_name(code_point) + ")";
}

class SourceParser {
public:
    ParsedSource parse(std::string_view text) {
        if (text.starts_with(byte_order_mark)) text.remove_prefix(byte_order_mark.size());
        int line_number = 0;
        while (!text.empty()) {
            const std::size_t end = std::min(text.find('\n'), text.size());
            std::string_view line = text.substr(0, end);
            text.remove_prefix(std::min(end + 1, text.size()));
            if (line.ends_with('\r')) line.remove_suffix(1);
            line_ = ++line_number;
            parse_line(line);
        }
        return std::move(result_);
    }

private:
    void parse_line(std::string_view bytes) {
        const std::optional<std::u32string> characters = decode_line(bytes);
        if (!characters) return;
        const std::u32string& line = *characters;
        if (line.empty() || line.front() == comment_start) return;
        if (line.find_first_not_of(U" \t") == std::u32string::npos) return;
        if (line.front() == code_line_start) return parse_code_line(line);
        if (line.front() == info_line_start) return parse_info_line(line);
        error(1, "expected [CODE], |info line, # comment or a blank line");
    }

    std::optional<std::u32string> decode_line(std::string_view bytes) {
        std::u32string characters;
        for (std::size_t offset = 0; offset < bytes.size();) {
            const auto decoded = runtime::decode_utf8(bytes, offset);
            if (!decoded) {
                error(static_cast<int>(characters.size()) + 1, "not valid UTF-8");
                return std::nullopt;
            }
            characters += decoded->code_point;
            offset += decoded->length;
        }
        return characters;
    }

    void parse_code_line(const std::u32string& line) {
        if (result_.targets.size() == max_targets)
            error(1, "more than 255 targets: the count is a single byte");
        result_.targets.push_back(SourceTarget{{}, {}, line_});
        if (line.size() < 2 || line.back() != U']') {
            error(static_cast<int>(line.size()) + 1, "a code line ends with ']'");
            return;
        }
        const std::u32string code = line.substr(1, line.size() - 2);
        if (code.size() != code_length) {
            error(2, "a code is exactly four characters between the brackets, found " +
                         std::to_string(code.size()));
            return;
        }
        if (auto bytes = convert(code, 2, FieldKind::code)) {
            result_.targets.back().code = *bytes;
            warn_if_untypable(code, *bytes, 2);
        }
    }

    // The program compares the four bytes typed for a code with the record's, and
    // a UTF-8 terminal types every character outside ASCII as two bytes or more.
    void warn_if_untypable(const std::u32string& code, const std::string& bytes, int first_column) {
        const auto untypable = std::find_if(bytes.begin(), bytes.end(), [](char byte) {
            return !is_printable_ascii(static_cast<std::uint8_t>(byte));
        });
        if (untypable == bytes.end()) return;
        const std::size_t at = static_cast<std::size_t>(untypable - bytes.begin());
        std::string typed;
        runtime::append_utf8(typed, code[at]);
        warning(first_column + static_cast<int>(at),
                quoted(code[at]) + " is not printable ASCII: the program compares the four " +
                    "bytes typed for a code, and a UTF-8 terminal types this character as " +
                    std::to_string(typed.size()) + " bytes, so the code cannot be typed there");
    }

    void parse_info_line(const std::u32string& line) {
        if (result_.targets.empty()) return error(1, "an info line before the first [CODE]");
        SourceTarget& target = result_.targets.back();
        if (target.info_lines.size() == max_info_lines)
            return error(1, "a target has at most four info lines");
        const std::u32string text = line.substr(1);
        target.info_lines.emplace_back();
        if (text.size() > line_length) {
            error(static_cast<int>(line_length) + 2,
                  "the info line is " + std::to_string(text.size()) +
                      " characters long; at most 35 fit between the panel's borders");
            return;
        }
        if (auto bytes = convert(text, 2, FieldKind::info_line)) target.info_lines.back() = *bytes;
    }

    // The field's bytes, or nothing after reporting every character that has none.
    std::optional<std::string> convert(const std::u32string& text, int first_column,
                                       FieldKind kind) {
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

    std::optional<std::uint8_t> convert_character(char32_t character, int column, FieldKind kind) {
        if (is_control_character(character)) {
            error(column, "control character " + code_point_name(character) +
                              " is not text; write the glyph to show instead");
            return std::nullopt;
        }
        const std::optional<std::uint8_t> byte = cp437_byte_for(character);
        if (!byte) {
            error(column, quoted(character) + " has no code page 437 byte");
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
    int line_ = 0;
};

}  // namespace

bool ParsedSource::has_errors() const {
    return std::any_of(diagnostics.begin(), diagnostics.end(),
                       [](const Diagnostic& d) { return d.severity == Severity::error; });
}

ParsedSource parse_directory_source(std::string_view text) {
    return SourceParser().parse(text);
}

bool looks_like_source_text(std::string_view bytes) {
    if (bytes.starts_with(byte_order_mark)) bytes.remove_prefix(byte_order_mark.size());
    const bool binary = std::any_of(bytes.begin(), bytes.end(), [](char byte) {
        return !is_layout_byte(byte) && is_control_character(static_cast<std::uint8_t>(byte));
    });
    const std::size_t first = bytes.find_first_not_of(" \t\r\n");
    if (binary || first == std::string_view::npos) return false;
    const char start = bytes[first];
    return start == comment_start || start == code_line_start || start == info_line_start;
}

}  // namespace hostsdat
