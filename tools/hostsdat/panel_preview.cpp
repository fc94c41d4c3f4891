/*
 * Draws app::show_target_panel over a directory file onto a console held in memory, then reads the
 * panel's rows back from that console's screen as text. A file that cannot be opened returns an
 * error with no rows, before a console exists.
 */
#include "tools/hostsdat/panel_preview.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/directory_stream.h"
#include "app/target_panel.h"
#include "console/console.h"
#include "console/memory_terminal.h"
#include "runtime/owned_file.h"
#include "tools/hostsdat/cp437_text.h"

namespace hostsdat {
namespace {

std::string row_text(const console::Console& console, int row) {
    std::string glyphs;
    for (const console::Cell& cell : console.screen().row(row))
        glyphs += static_cast<char>(cell.glyph);
    const std::size_t end = glyphs.find_last_not_of(' ');
    // Cuts after the last glyph that is not a space: "AB  " is erased from 2, and a blank row,
    // where nothing is found, from 0.
    glyphs.erase(end == std::string::npos ? 0 : end + 1);
    return screen_glyphs_to_utf8(glyphs);
}

}  // namespace

PanelPreview preview_target_panel(const std::filesystem::path& path, const std::string& code) {
    // Opened and read exactly as the program does: binary, with the stream
    // applying the text-mode rules, the count byte taken by one byte read.
    const runtime::OwnedFile file(std::fopen(path.string().c_str(), "rb"));
    if (!file) return {{}, "cannot open " + path.string() + ": " + std::strerror(errno)};
    app::DirectoryStream stream(file.get());
    // Must come before the panel gets the stream, which this read leaves just past the count byte.
    const int count = stream.read_byte();

    console::MemoryTerminal terminal;
    console::Console console(terminal);
    console.clear_screen();
    app::show_target_panel(console, stream, count, code.c_str());

    PanelPreview preview;
    for (int row = first_panel_row; row <= last_panel_row; ++row)
        preview.rows.push_back(row_text(console, row));
    return preview;
}

}  // namespace hostsdat
