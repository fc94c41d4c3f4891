#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/cell.h"
#include "console/screen.h"
#include "vt/capabilities.h"
#include "vt/cursor_motion.h"
#include "vt/glyph_table.h"
#include "vt/output_sink.h"
#include "vt/terminal_colours.h"
#include "vt/window.h"

namespace vt {

// Brings a terminal up to the console's screen, a frame at a time. It keeps
// what the terminal shows (the front buffer) and sends the cells of the
// handed screen that differ from it, with the cheapest cursor move to each;
// a clear or a scroll since the last frame goes out as the terminal's own
// before the cells. The cursor is placed where the screen has it once the
// cells are out, when it is visible.
//
// The screen keeps its own size whatever the terminal's (see Window); the
// margins round it keep the terminal's own colours. Positions are the screen's.
class Renderer {
public:
    Renderer(Capabilities capabilities, int width, int height, OutputSink& sink);

    // Sends the frame: what differs between `screen` and what the terminal shows.
    void present(const console::Screen& screen);
    // Text for a cursor the program never placed: a teletype at the shell's cursor.
    void write_unplaced(std::string_view bytes, std::uint8_t attribute);

    // The terminal's real size, when it differs from the screen's fixed size:
    // where the screen stands on it and how much of it shows.
    void set_terminal_size(int width, int height);
    // The terminal lost what it showed: the next frame draws the screen whole.
    void forget_shown();
    // After another program used the terminal: nothing about its state is known.
    void forget_terminal_state();
    // Default colours and character set, as a shell expects them.
    void reset_attributes();
    // The bytes that reset_attributes may send, for a signal handler that cannot
    // ask the renderer.
    std::string reset_sequence() const;
    const Capabilities& capabilities() const { return capabilities_; }
    // What the terminal shows in a cell now, as far as the frames sent say;
    // empty while unknown or outside the terminal. For checks.
    std::optional<console::Cell> terminal_cell(console::Position position) const;
    bool on_terminal(console::Position position) const { return window_.shows(position); }

private:
    std::size_t index_of(console::Position position) const;

    void catch_up_clears_and_scrolls(const console::Screen& screen);
    // The cursor may already be on the bottom row, after an earlier scroll,
    // though its column is unknown.
    void scroll_up(std::uint8_t attribute, bool on_bottom_row);
    void draw_differences(const console::Screen& screen);
    void place_cursor(const console::Screen& screen);
    void emit_cell(console::Position position, console::Cell cell);
    void emit_glyph(const Glyph& glyph);
    void set_alt_charset(bool on);
    void send_cursor_shape(console::CursorShape shape);
    void set_attribute(std::uint8_t attribute);
    void move_cursor_to(console::Position target);
    void send_clear(std::uint8_t attribute);
    void erase_screen(std::uint8_t attribute);

    Capabilities capabilities_;
    TerminalColours colours_;
    int width_;
    int height_;
    OutputSink& sink_;
    Window window_;
    std::vector<KnownCell> shown_;  // the front buffer: what the terminal shows now
    GlyphTable glyphs_;
    CursorMotion cursor_motion_;
    // The screen's clears, scrolls and bells the terminal has had.
    std::uint32_t clears_seen_ = 0;
    std::uint32_t scrolls_seen_ = 0;
    std::uint32_t bells_seen_ = 0;
    bool clear_before_redraw_ = false;  // what the terminal showed was lost
    // Where the terminal's cursor is, as a position of the screen; empty:
    // unknown, as after the last column, or in a margin.
    std::optional<console::Position> terminal_cursor_;
    std::optional<std::uint8_t> terminal_attribute_;
    std::optional<bool> alt_charset_ = false;
    bool alt_charset_enabled_ = false;
    std::optional<console::CursorShape> shape_;
};

}  // namespace vt
