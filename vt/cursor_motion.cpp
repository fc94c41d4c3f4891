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

}  // namespace

CursorMotion::CursorMotion(const Capabilities& capabilities, const GlyphTable& glyphs, int width,
                           int height)
    : cursor_address_(capabilities.cursor_address ? capabilities.cursor_address
                                                  : ansi_capabilities(true).cursor_address),
      relative_sequences_{capabilities.cursor_right, capabilities.cursor_left,
                          capabilities.cursor_up, capabilities.cursor_down},
      cursor_home_(capabilities.cursor_home),
      glyphs_(glyphs),
      width_(width),
      address_cache_(static_cast<std::size_t>(width * height)) {
    for (auto& cache : relative_cache_)
        cache.resize(static_cast<std::size_t>(std::max(width, height) + 1));
}

void CursorMotion::set_origin(console::Position origin) {
    if (origin == origin_) return;
    origin_ = origin;
    terminal_home_ = {2 - origin.column, 2 - origin.row};
    std::fill(address_cache_.begin(), address_cache_.end(), std::string());
}

void CursorMotion::move(const std::optional<console::Position>& from, console::Position to,
                        const ShownRow& row, OutputSink& sink) {
    if (from == to) return;
    const std::string* absolute = &address(to);
    if (to == terminal_home_ && !cursor_home_.empty() && cursor_home_.size() < absolute->size())
        absolute = &cursor_home_;
    if (from && !absolute->empty()) {
        const std::size_t relative = relative_cost(*from, to);
        // Sending cells again wins over a relative move of as many bytes, and
        // only a shorter one wins over the address.
        if (rewrite_fits(*from, to, std::min(relative, absolute->size() - 1), row)) {
            rewrite(*from, to, row, sink);
            return;
        }
        if (relative < absolute->size()) {
            send_relative_move(*from, to, sink);
            return;
        }
    }
    sink.append(*absolute);
}

void CursorMotion::move_home(OutputSink& sink) const {
    const std::string address = build_address(terminal_home_);
    sink.append(!cursor_home_.empty() && cursor_home_.size() < address.size() ? cursor_home_
                                                                              : address);
}

// Whether moving right over cells can be done by sending them again in at
// most `most` bytes: only over a few, each shown as the colours and the
// character set in effect would send it. Every cell takes a byte at least, so
// a long way is turned down before any cell is looked at: the rain prices a
// move for every digit it draws.
bool CursorMotion::rewrite_fits(console::Position from, console::Position to, std::size_t most,
                                const ShownRow& row) const {
    if (from.row != to.row || to.column <= from.column || to.column - from.column > longest_rewrite)
        return false;
    if (static_cast<std::size_t>(to.column - from.column) > most) return false;
    if (!row.attribute || !row.alt_charset) return false;
    std::size_t cost = 0;
    for (int column = from.column; column < to.column; ++column) {
        const KnownCell& shown = row.cells[static_cast<std::size_t>(column - 1)];
        const Glyph& glyph = glyphs_[shown.cell.glyph];
        if (!shown.known || shown.cell.attribute != *row.attribute ||
            glyph.alt_charset != *row.alt_charset)
            return false;
        cost += glyph.length;
        if (cost > most) return false;
    }
    return true;
}

void CursorMotion::rewrite(console::Position from, console::Position to, const ShownRow& row,
                           OutputSink& sink) const {
    for (int column = from.column; column < to.column; ++column)
        sink.append(glyphs_[row.cells[static_cast<std::size_t>(column - 1)].cell.glyph].view());
}

const std::string& CursorMotion::address(console::Position target) {
    std::string& cached =
        address_cache_[static_cast<std::size_t>((target.row - 1) * width_ + target.column - 1)];
    if (cached.empty()) cached = build_address(target);
    return cached;
}

std::string CursorMotion::build_address(console::Position target) const {
    return cursor_address_(target.row + origin_.row - 2, target.column + origin_.column - 2);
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
