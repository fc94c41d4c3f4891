/*
 * Fills a Capabilities with fixed ANSI escape sequences; fields not assigned here keep the
 * struct's defaults, so the alternate character set strings stay empty and glyph_table falls back
 * to plain ASCII when utf8 is false.
 */
#include "vt/capabilities.h"

namespace vt {
namespace {

std::string csi(int number, char final_byte) {
    return "\x1b[" + std::to_string(number) + final_byte;
}

}  // namespace

Capabilities ansi_capabilities(bool utf8) {
    Capabilities ansi;
    ansi.cursor_address = [](int row, int column) {
        // The arguments count from 0 but the sequence counts from 1, so (0, 0) gives ESC[1;1H.
        return "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(column + 1) + 'H';
    };
    ansi.cursor_up = [](int count) { return csi(count, 'A'); };
    ansi.cursor_down = [](int count) { return csi(count, 'B'); };
    ansi.cursor_right = [](int count) { return csi(count, 'C'); };
    ansi.cursor_left = [](int count) { return csi(count, 'D'); };
    ansi.cursor_home = "\x1b[H";
    ansi.clear_screen = "\x1b[H\x1b[2J";
    ansi.erase_characters = [](int count) { return csi(count, 'X'); };
    ansi.cursor_invisible = "\x1b[?25l";
    ansi.cursor_normal = "\x1b[?25h";
    ansi.cursor_very_visible = "\x1b[?25h";
    ansi.utf8 = utf8;
    return ansi;
}

}  // namespace vt
