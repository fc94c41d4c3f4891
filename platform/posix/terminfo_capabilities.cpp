/*
 * Builds the renderer's capabilities by laying the terminal's terminfo entry over a plain ANSI
 * set. If no entry loads, the ANSI set is returned whole; otherwise some fields keep their ANSI
 * value when the entry lacks them, while others are overwritten even with nothing. The
 * parameterised sequences become closures that expand their text at each call.
 */
#include "platform/posix/terminfo_capabilities.h"

#include <string>
#include <string_view>
#include <utility>

#include "platform/posix/terminfo_database.h"

namespace platform {
namespace {

vt::Capabilities::OneNumber one_number(const char* name) {
    std::string raw = terminfo::raw_text(name);
    if (raw.empty()) return {};
    // The closure owns its copy of the raw text, so it outlives this call.
    return [raw = std::move(raw)](int count) { return terminfo::expand(raw, count); };
}

// Keeps the fallback's value where the terminal's description has none.
void take_text(std::string& field, const char* name) {
    std::string value = terminfo::text(name);
    if (!value.empty()) field = std::move(value);
}

}  // namespace

TerminalCapabilities load_terminal_capabilities(int fd, bool utf8, terminfo::Search search) {
    TerminalCapabilities loaded{vt::ansi_capabilities(utf8), true};
    if (!terminfo::load(fd, search)) return loaded;
    loaded.built_in = false;
    vt::Capabilities& capabilities = loaded.capabilities;

    // Without cursor addressing nothing could be placed: keep plain ANSI then.
    if (std::string address = terminfo::raw_text("cup"); !address.empty()) {
        capabilities.cursor_address = [address = std::move(address)](int row, int column) {
            return terminfo::expand(address, row, column);
        };
        // The relative moves are replaced along with cup, even by an empty value: an entry without
        // cuf does not keep the ANSI one.
        capabilities.cursor_right = one_number("cuf");
        capabilities.cursor_left = one_number("cub");
        capabilities.cursor_up = one_number("cuu");
        capabilities.cursor_down = one_number("cud");
        capabilities.cursor_home = terminfo::text("home");
    }
    take_text(capabilities.clear_screen, "clear");
    capabilities.erase_characters = one_number("ech");
    take_text(capabilities.scroll_forward, "ind");
    take_text(capabilities.bell, "bel");
    capabilities.cursor_invisible = terminfo::text("civis");
    capabilities.cursor_normal = terminfo::text("cnorm");
    capabilities.cursor_very_visible = terminfo::text("cvvis");
    capabilities.enable_alt_charset = terminfo::text("enacs");
    capabilities.enter_alt_charset = terminfo::text("smacs");
    capabilities.exit_alt_charset = terminfo::text("rmacs");
    capabilities.alt_charset_pairs = terminfo::raw_text("acsc");
    // Half a pair is dropped, as entering the set with no way out would garble later text.
    if (capabilities.enter_alt_charset.empty() || capabilities.exit_alt_charset.empty()) {
        capabilities.enter_alt_charset.clear();
        capabilities.exit_alt_charset.clear();
    }
    // An entry without this number gives -1, not 0.
    capabilities.colours = terminfo::number("colors");
    capabilities.back_colour_erase = terminfo::flag("bce");
    return loaded;
}

std::string built_in_notice(const char* term) {
    constexpr std::size_t longest_shown = 32;
    std::string shown;
    if (term == nullptr || *term == '\0') {
        shown = "TERM is not set";
    } else {
        shown = "no terminfo entry for TERM=";
        const std::string_view name(term);
        // A 40-character TERM shows its first 32 and "..."; an escape byte becomes '?', so the
        // notice cannot send control sequences.
        for (const char c : name.substr(0, longest_shown)) shown += c >= ' ' && c <= '~' ? c : '?';
        if (name.size() > longest_shown) shown += "...";
    }
    return "decrypt: " + shown + "; used built-in ANSI entry\n";
}

vt::Capabilities load_terminal_capabilities(int fd, bool utf8) {
    // Drops the built_in flag, so callers of this overload cannot tell that the fallback served.
    return load_terminal_capabilities(fd, utf8, terminfo::Search::library).capabilities;
}

}  // namespace platform
