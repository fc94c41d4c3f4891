/*
 * Holds the grid as one array of cells, row after row, beside an equally long array of drawn
 * flags. Writes, clears and scrolls change both together, so a flag stays with its cell when rows
 * move. Clears and scrolls are also counted, along with what they filled in.
 */
#include "console/screen.h"

#include <algorithm>

namespace console {

// Negative sizes become 0 before the product is taken, which relies on width_ and height_ being
// declared before cells_.
Screen::Screen(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      cells_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)),
      drawn_(cells_.size()) {}

const Cell& Screen::cell(Position position) const {
    static const Cell outside{};
    return contains(position) ? cells_[index_of(position)] : outside;
}

std::span<const Cell> Screen::row(int row) const {
    if (row < 1 || row > height_) return {};
    return std::span<const Cell>(cells_).subspan(index_of({1, row}),
                                                 static_cast<std::size_t>(width_));
}

void Screen::put_cells(Position start, std::span<const Cell> cells) {
    if (!contains(start)) return;
    // At width 80 a run starting in column 78 has room for 3 cells; the rest are dropped.
    const auto room = static_cast<std::size_t>(width_ - start.column + 1);
    const auto count = static_cast<std::ptrdiff_t>(std::min(room, cells.size()));
    const auto first = static_cast<std::ptrdiff_t>(index_of(start));
    std::copy_n(cells.begin(), count, cells_.begin() + first);
    std::fill_n(drawn_.begin() + first, count, true);
}

void Screen::clear(Cell cell) {
    std::fill(cells_.begin(), cells_.end(), cell);
    std::fill(drawn_.begin(), drawn_.end(), true);
    ++clears_;
    clear_cell_ = cell;
}

void Screen::scroll_up(std::uint8_t attribute) {
    // With no rows, stepping one row in would pass the end.
    if (cells_.empty()) return;
    const auto row_length = static_cast<std::ptrdiff_t>(width_);
    std::copy(cells_.begin() + row_length, cells_.end(), cells_.begin());
    std::fill(cells_.end() - row_length, cells_.end(), Cell{' ', attribute});
    std::copy(drawn_.begin() + row_length, drawn_.end(), drawn_.begin());
    std::fill(drawn_.end() - row_length, drawn_.end(), true);
    ++scrolls_;
    scroll_attribute_ = attribute;
}

}  // namespace console
