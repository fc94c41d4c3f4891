#include "vt/cursor_motion.h"

#include <algorithm>
#include <limits>

namespace vt {
namespace {

constexpr std::size_t unavailable = std::numeric_limits<std::size_t>::max();
constexpr int longest_rewrite = 8;  // cells worth re-sending instead of a cursor move

std::size_t byte_count(const std::string& bytes) {
    return bytes.empty() ? unavailable : bytes.size();
}

std::size_t add_costs(std::size_t a, std::size_t b) {
    return a == unavailable || b == unavailable ? unavailable : a + b;
}

// Moving right over cells that already show what the terminal would be sent
// again can be done by sending them, when they are few.
std::size_t rewrite_cost(console::Position from, console::Position to,
                         const RewritableCells& cells) {
    if (from.row != to.row || to.column <= from.column || to.column - from.column > longest_rewrite)
        return unavailable;
    std::size_t cost = 0;
    for (int column = from.column; column < to.column; ++column) {
        const std::string_view bytes = cells.rewrite_bytes({column, from.row});
        if (bytes.empty()) return unavailable;
        cost += bytes.size();
    }
    return cost;
}

void rewrite(console::Position from, console::Position to, const RewritableCells& cells,
             OutputSink& sink) {
    for (int column = from.column; column < to.column; ++column)
        sink.append(cells.rewrite_bytes({column, from.row}));
}

}  // namespace

CursorMotion::CursorMotion(const Capabilities& capabilities, int width, int height)
    : cursor_address_(capabilities.cursor_address ? capabilities.cursor_address
                                                  : ansi_capabilities(true).cursor_address),
      relative_sequences_{capabilities.cursor_right, capabilities.cursor_left,
                          capabilities.cursor_up, capabilities.cursor_down},
      cursor_home_(capabilities.cursor_home),
      width_(width),
      address_cache_(static_cast<std::size_t>(width * height)) {
    for (auto& cache : relative_cache_)
        cache.resize(static_cast<std::size_t>(std::max(width, height) + 1));
}

void CursorMotion::move_elsewhere(std::optional<console::Position> from, console::Position to,
                                  const RewritableCells& cells, OutputSink& sink) {
    const std::string* absolute = &address(to);
    if (to == console::Position{1, 1} && !cursor_home_.empty() &&
        cursor_home_.size() < absolute->size())
        absolute = &cursor_home_;
    const std::size_t absolute_cost = absolute->size();
    if (from) {
        const std::size_t relative = relative_cost(*from, to);
        const std::size_t rewritten = rewrite_cost(*from, to, cells);
        if (rewritten <= relative && rewritten < absolute_cost) {
            rewrite(*from, to, cells, sink);
            return;
        }
        if (relative < absolute_cost) {
            send_relative_move(*from, to, sink);
            return;
        }
    }
    sink.append(*absolute);
}

const std::string& CursorMotion::address(console::Position target) {
    std::string& cached =
        address_cache_[static_cast<std::size_t>((target.row - 1) * width_ + target.column - 1)];
    if (cached.empty()) cached = cursor_address_(target.row - 1, target.column - 1);
    return cached;
}

// Looked up twice for every cursor move the rain makes: the sequence is built
// once, the first time a move of that length is priced.
const std::string& CursorMotion::relative_move(Direction direction, int count) {
    const auto way = static_cast<std::size_t>(direction);
    CachedSequence& cached = relative_cache_[way][static_cast<std::size_t>(count)];
    if (!cached.filled) {
        const Capabilities::OneNumber& sequence = relative_sequences_[way];
        if (sequence) cached.bytes = sequence(count);
        cached.filled = true;
    }
    return cached.bytes;
}

std::size_t CursorMotion::relative_cost(console::Position from, console::Position to) {
    std::size_t cost = 0;
    if (to.row != from.row)
        cost = byte_count(to.row > from.row ? relative_move(Direction::down, to.row - from.row)
                                            : relative_move(Direction::up, from.row - to.row));
    if (to.column != from.column)
        cost = add_costs(cost,
                         byte_count(to.column > from.column
                                        ? relative_move(Direction::right, to.column - from.column)
                                        : relative_move(Direction::left, from.column - to.column)));
    return cost;
}

void CursorMotion::send_relative_move(console::Position from, console::Position to,
                                      OutputSink& sink) {
    if (to.row > from.row) sink.append(relative_move(Direction::down, to.row - from.row));
    if (to.row < from.row) sink.append(relative_move(Direction::up, from.row - to.row));
    if (to.column > from.column)
        sink.append(relative_move(Direction::right, to.column - from.column));
    if (to.column < from.column)
        sink.append(relative_move(Direction::left, from.column - to.column));
}

}  // namespace vt
