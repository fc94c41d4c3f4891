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
// way again: what the terminal shows there from the screen's column 1, and
// the colours and character set in effect (empty: unknown).
struct ShownRow {
    std::span<const KnownCell> cells;
    std::optional<std::uint8_t> attribute;
    std::optional<bool> alt_charset;
};

// Takes the terminal's cursor where the next output needs it in the fewest
// bytes: an address (or home), relative moves, or the cells on the way sent
// again. Positions are the screen's, 1-based, within `width` by `height`; in
// a larger window the screen stands at an origin, and its moves are the same
// but for the addresses, which the origin shifts. The sequences are built once
// and kept, for the screen's cells only, so a window of any size costs no
// more memory than the screen.
class CursorMotion {
public:
    // `glyphs` says how each cell goes out, and must outlive the motion.
    CursorMotion(const Capabilities& capabilities, const GlyphTable& glyphs, int width, int height);

    // Where the screen's first cell now stands on the terminal, in the
    // terminal's own positions.
    void set_origin(console::Position origin);

    // Sends what moves the cursor from `from` (empty: where it is is unknown,
    // or in a margin; else on the screen or just after its last column) to
    // `to`, on the screen; nothing when it is there already. `row` is the row
    // of `to`.
    void move(const std::optional<console::Position>& from, console::Position to,
              const ShownRow& row, OutputSink& sink);
    // Sends the cursor to the terminal's first cell, a margin's corner in a
    // larger window.
    void move_home(OutputSink& sink) const;

private:
    enum class Direction { right, left, up, down };
    struct CachedSequence {
        std::string bytes;  // empty when the terminal has no such move
        bool filled = false;
    };

    const std::string& address(console::Position target);
    std::string build_address(console::Position target) const;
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
    console::Position origin_;
    console::Position terminal_home_{1, 1};   // the terminal's first cell, as the screen's
    std::vector<std::string> address_cache_;  // by position on the screen
    std::array<std::vector<CachedSequence>, 4> relative_cache_;  // by Direction, then count
};

}  // namespace vt
