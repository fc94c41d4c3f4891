#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/cell.h"
#include "vt/capabilities.h"
#include "vt/cursor_motion.h"
#include "vt/glyph_table.h"
#include "vt/output_sink.h"

namespace vt {

// Turns the console's screen operations into terminal bytes, a frame at a time.
// Cell updates only change the wanted screen (the back buffer); present() sends
// the cells whose wanted content differs from what the terminal shows (the
// front buffer), so a cell written several times between frames goes out once
// and a cell written back to what it showed goes out not at all. Everything
// else (scrolling, teletype text, the bell, the cursor shape) first presents
// what is pending, so the terminal sees the operations in the console's order.
// Cursor moves are deferred until output or a sync point needs them, and take
// the fewest bytes available.
//
// The screen keeps its own size whatever the terminal's: a larger terminal
// frames it in the middle of its window, whose margins keep the terminal's own
// colours; a smaller one shows its top-left part. Positions are the screen's.
class Renderer {
public:
    Renderer(Capabilities capabilities, int width, int height, OutputSink& sink);

    void put_cells(console::Position start, std::span<const console::Cell> cells);
    void fill_screen(console::Cell cell);
    // Sends the frame: what changed in the wanted screen since the last one.
    void present();
    void scroll_up(std::uint8_t attribute);
    // Text for a cursor the program never placed: a teletype at the shell's cursor.
    void write_at_unknown_cursor(std::string_view bytes, std::uint8_t attribute);
    // Only noted: the move is made when output or a wait needs it. Inline, as
    // the rain places the cursor on every step.
    void set_cursor_position(console::Position position) { wanted_cursor_ = position; }
    void set_cursor_shape(console::CursorShape shape);
    void beep();

    // Before a wait or the end: shows a visible cursor where it belongs.
    void place_cursor();
    // The terminal's real size, when it differs from the screen's fixed size:
    // where the screen stands on it and how much of it shows.
    void set_terminal_size(int width, int height);
    // Shows the wanted screen again on a terminal whose content is lost.
    void repaint();
    // After another program used the terminal: nothing about its state is known.
    void recover_after_resume();
    // Default colours and character set, as a shell expects them.
    void reset_attributes();
    // The bytes that reset_attributes may send, for a signal handler that cannot
    // ask the renderer.
    std::string reset_sequence() const;
    const Capabilities& capabilities() const { return capabilities_; }
    // What the renderer takes the terminal to show in a cell of the screen once
    // the frame is presented, in the colours it can show; empty while that is
    // unknown. For checks.
    std::optional<console::Cell> known_cell(console::Position position) const;
    // What the terminal shows in a cell now, as far as the frames sent say;
    // empty while unknown or outside the terminal. For checks.
    std::optional<console::Cell> terminal_cell(console::Position position) const;
    bool on_terminal(console::Position position) const { return visible(position); }

private:
    void build_colour_sequences();
    std::uint8_t attribute_in_terminal_colours(std::uint8_t attribute) const;
    console::Cell cell_in_terminal_colours(console::Cell cell) const;
    bool visible(console::Position position) const;
    bool framed() const;
    bool off_corner() const;
    std::size_t index_of(console::Position position) const;
    bool screen_known() const;
    bool screen_unseen() const;
    void mark_all_rows_dirty();

    void draw_cell(console::Position position, console::Cell cell);
    void present_row(int row);
    void emit_cell(console::Position position, console::Cell cell);
    void emit_glyph(const Glyph& glyph);
    void set_alt_charset(bool on);
    void send_cursor_shape(console::CursorShape shape);
    void set_attribute(std::uint8_t attribute);
    void move_cursor_to(console::Position target);
    void send_clear(std::uint8_t attribute);
    void erase_screen(std::uint8_t attribute);

    Capabilities capabilities_;
    int width_;
    int height_;
    OutputSink& sink_;
    int terminal_width_;
    int terminal_height_;
    int left_margin_ = 0;            // the window's columns left of the screen
    int top_margin_ = 0;             // and rows above it
    int right_edge_column_;          // the screen's column at the terminal's right edge
    std::vector<KnownCell> wanted_;  // the back buffer: the console's screen as shown
    std::vector<KnownCell> shown_;   // the front buffer: what the terminal shows now
    std::vector<bool> dirty_rows_;   // rows whose wanted cells changed since the last frame
    std::optional<std::uint8_t> pending_clear_;  // a clear to send first, in this attribute
    GlyphTable glyphs_;
    std::array<std::string, 256> colour_from_unknown_{};
    CursorMotion cursor_motion_;
    // Where the terminal's cursor is, as a position of the screen; empty:
    // unknown, as after the last column, or in a margin.
    std::optional<console::Position> terminal_cursor_;
    std::optional<console::Position> wanted_cursor_;
    std::optional<std::uint8_t> terminal_attribute_;
    std::optional<bool> alt_charset_ = false;
    bool alt_charset_enabled_ = false;
    std::optional<console::CursorShape> shape_;
};

}  // namespace vt
