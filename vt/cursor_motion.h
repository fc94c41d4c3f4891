#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/cell.h"
#include "vt/capabilities.h"
#include "vt/output_sink.h"

namespace vt {

// The cells a cursor moving right along a row passes over, for a move made by
// sending them again.
class RewritableCells {
public:
    // The bytes that show again what the terminal shows at `position`, with no
    // colour or character set change; empty when the cell cannot be sent as it is.
    virtual std::string_view rewrite_bytes(console::Position position) const = 0;

protected:
    ~RewritableCells() = default;
};

// Takes the terminal's cursor where the next output needs it in the fewest
// bytes: an address (or home), relative moves, or the cells on the way sent
// again. Positions are the terminal's own, 1-based, within `width` by `height`.
class CursorMotion {
public:
    CursorMotion(const Capabilities& capabilities, int width, int height);

    // Sends what moves the cursor from `from` (empty: where it is is unknown)
    // to `to`; nothing when it is there already.
    void move(std::optional<console::Position> from, console::Position to,
              const RewritableCells& cells, OutputSink& sink) {
        if (from != to) move_elsewhere(from, to, cells, sink);
    }

private:
    enum class Direction { right, left, up, down };
    struct CachedSequence {
        std::string bytes;  // empty when the terminal has no such move
        bool filled = false;
    };

    void move_elsewhere(std::optional<console::Position> from, console::Position to,
                        const RewritableCells& cells, OutputSink& sink);
    const std::string& address(console::Position target);
    const std::string& relative_move(Direction direction, int count);
    std::size_t relative_cost(console::Position from, console::Position to);
    void send_relative_move(console::Position from, console::Position to, OutputSink& sink);

    Capabilities::TwoNumbers cursor_address_;
    std::array<Capabilities::OneNumber, 4> relative_sequences_;  // by Direction
    std::string cursor_home_;
    int width_;
    std::vector<std::string> address_cache_;
    std::array<std::vector<CachedSequence>, 4> relative_cache_;  // by Direction, then count
};

}  // namespace vt
