/*
 * Turns a one-byte attribute, foreground in the low four bits and background in the high four,
 * into SGR sequences. The constructor builds a full sequence for each attribute; change() picks
 * one of these or composes a shorter one from the state its caller passes in. Below eight colours
 * the table stays empty and no bytes are produced.
 */
#include "vt/terminal_colours.h"

#include "vt/ansi_colour.h"

namespace vt {
namespace {

constexpr std::string_view default_colours = "\x1b[0m";

std::string foreground_code(std::uint8_t attribute) {
    const int base = (attribute & 0x08) != 0 ? 90 : 30;
    return std::to_string(base + ansi_colour(attribute & 0x07));
}

std::string background_code(std::uint8_t attribute) {
    // The top bit selects a bright background, not blinking: 0x9F gives 100 + ansi_colour(1).
    const int base = (attribute & 0x80) != 0 ? 100 : 40;
    return std::to_string(base + ansi_colour((attribute >> 4) & 0x07));
}

}  // namespace

TerminalColours::TerminalColours(int colours) : in_colour_(colours >= 8) {
    if (!in_colour_) return;
    for (int value = 0; value < 256; ++value) {
        const auto attribute = static_cast<std::uint8_t>(value);
        // The leading 0 drops whatever rendition was active, so the result doesn't depend on the
        // earlier state.
        from_unknown_[attribute] =
            attribute == console::start_up_attribute
                ? std::string(default_colours)
                : "\x1b[0;" + foreground_code(attribute) + ';' + background_code(attribute) + 'm';
    }
}

console::Cell TerminalColours::shown(console::Cell cell) const {
    if (in_colour_) return cell;
    const bool glyph_invisible = (cell.attribute & 0x0F) == (cell.attribute >> 4);
    return console::Cell{glyph_invisible ? static_cast<std::uint8_t>(' ') : cell.glyph,
                         console::start_up_attribute};
}

std::uint8_t TerminalColours::shown(std::uint8_t attribute) const {
    return in_colour_ ? attribute : console::start_up_attribute;
}

std::string TerminalColours::change(std::optional<std::uint8_t> from, std::uint8_t to) const {
    if (!in_colour_ || from == to) return {};
    if (to == console::start_up_attribute || !from) return from_unknown_[to];
    // The terminal's default colours need not match any palette entry, so both halves must be
    // sent.
    if (*from == console::start_up_attribute)
        return "\x1b[" + foreground_code(to) + ';' + background_code(to) + 'm';
    // The attributes differ here, so at least one half is added; an empty list would make the
    // sequence a reset. From 0x1E to 0x1F only the foreground goes out.
    std::string parameters;
    if ((*from & 0x0F) != (to & 0x0F)) parameters = foreground_code(to);
    if ((*from & 0xF0) != (to & 0xF0)) {
        if (!parameters.empty()) parameters += ';';
        parameters += background_code(to);
    }
    return "\x1b[" + parameters + 'm';
}

std::string_view TerminalColours::reset() const {
    return in_colour_ ? default_colours : std::string_view{};
}

}  // namespace vt
