#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "console/cell.h"
#include "vt/capabilities.h"
#include "vt/glyph_table.h"
#include "vt/output_sink.h"

namespace vt {

// What the terminal shows in a cell, as far as the bytes sent say.
struct KnownCell {
    console::Cell cell;
    bool known = false;
};

// The row a cursor moves along, for a move made by sending the cells on the
// way again: what the terminal shows there from column `first_column` on (the
// rest of the row counts as unknown), and the colours and character set in
// effect (empty: unknown).
struct ShownRow {
    std::span<const KnownCell> cells;
    std::optional<std::uint8_t> attribute;
    std::optional<bool> alt_charset;
    int first_column = 1;
};

// Takes the terminal's cursor where the next output needs it in the fewest
// bytes: an address (or home), relative moves, or the cells on the way sent
// again. Positions are the terminal's own, 1-based. The sequences for moves
// within the screen, `width` by `height` cells from the terminal position
// `origin`, are built once; the few others (from the window's corner after a
// clear) each time, so a window of any size costs no more memory than the screen.
class CursorMotion {
public:
    // `glyphs` says how each cell goes out, and must outlive the motion.
    CursorMotion(const Capabilities& capabilities, const GlyphTable& glyphs, int width, int height);

    // Where the screen's first cell now stands on the terminal.
    void set_origin(console::Position origin);

    // Sends what moves the cursor from `from` (empty: where it is is unknown)
    // to `to`; nothing when it is there already. `row` is the row of `to`.
    void move(const std::optional<console::Position>& from, console::Position to,
              const ShownRow& row, OutputSink& sink);

private:
    enum class Direction { right, left, up, down };
    struct CachedSequence {
        std::string bytes;  // empty when the terminal has no such move
        bool filled = false;
    };

    const std::string& address(console::Position target);
    const std::string& relative_move(Direction direction, int count);
    std::size_t relative_cost(console::Position from, console::Position to);
    void send_relative_move(console::Position from, console::Position to, OutputSink& sink);
    bool rewrite_fits(console::Position from, console::Position to, std::size_t most,
                      const ShownRow& row) const;
    void rewrite(console::Position from, console::Position to, const ShownRow& row,
                 OutputSink& sink) const;

    Capabilities::TwoNumbers cursor_address_;
    std::array<Capabilities::OneNumber, 4> relative_sequences_;  // by Direction
    std::string cursor_home_;
    const GlyphTable& glyphs_;
    int width_;
    int height_;
    console::Position origin_;
    std::vector<std::string> address_cache_;                     // by position within the screen
    std::array<std::vector<CachedSequence>, 4> relative_cache_;  // by Direction, then count
    // Moves beyond the caches, each used before the next is built.
    std::string uncached_address_;
    std::string uncached_relative_move_;
};

}  // namespace vt
