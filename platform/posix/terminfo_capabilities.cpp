#include "platform/posix/terminfo_capabilities.h"

#include <string>
#include <utility>

#include "platform/posix/terminfo_database.h"

namespace platform {
namespace {

vt::Capabilities::OneNumber one_number(const char* name) {
    std::string raw = terminfo::raw_text(name);
    if (raw.empty()) return {};
    return [raw = std::move(raw)](int count) { return terminfo::expand(raw, count); };
}

// Keeps the fallback's value where the terminal's description has none.
void take_text(std::string& field, const char* name) {
    std::string value = terminfo::text(name);
    if (!value.empty()) field = std::move(value);
}

}  // namespace

vt::Capabilities load_terminal_capabilities(int fd, bool utf8) {
    vt::Capabilities capabilities = vt::ansi_capabilities(utf8);
    if (!terminfo::load(fd)) return capabilities;

    // Without cursor addressing nothing could be placed: keep plain ANSI then.
    if (std::string address = terminfo::raw_text("cup"); !address.empty()) {
        capabilities.cursor_address = [address = std::move(address)](int row, int column) {
            return terminfo::expand(address, row, column);
        };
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
    if (capabilities.enter_alt_charset.empty() || capabilities.exit_alt_charset.empty()) {
        capabilities.enter_alt_charset.clear();
        capabilities.exit_alt_charset.clear();
    }
    capabilities.colours = terminfo::number("colors");
    capabilities.back_colour_erase = terminfo::flag("bce");
    return capabilities;
}

}  // namespace platform
