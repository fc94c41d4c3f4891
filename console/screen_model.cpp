/*
 * Holds a grid of cells in one array, row after row, addressed by positions that count from 1.
 * Reads outside it give a default cell or an empty span, and runs are clipped to their row.
 * Scrolling shifts the array itself, so row 1 stays at its start.
 */
#include "console/screen_model.h"

#include <algorithm>

namespace console {

ScreenModel::ScreenModel(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      cells_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {}

const Cell& ScreenModel::cell(Position position) const {
    // Static, so the returned reference stays valid after the call.
    static const Cell outside{};
    return contains(position) ? cells_[index_of(position)] : outside;
}

std::span<const Cell> ScreenModel::row(int row) const {
    if (row < 1 || row > height_) return {};
    return std::span<const Cell>(cells_).subspan(index_of({1, row}),
                                                 static_cast<std::size_t>(width_));
}

void ScreenModel::put_cells(Position start, std::span<const Cell> cells) {
    if (!contains(start)) return;
    const auto room = static_cast<std::size_t>(width_ - start.column + 1);
    const auto count = std::min(room, cells.size());
    std::copy_n(cells.begin(), count,
                cells_.begin() + static_cast<std::ptrdiff_t>(index_of(start)));
}

void ScreenModel::fill(Cell cell) {
    std::fill(cells_.begin(), cells_.end(), cell);
}

void ScreenModel::scroll_up(std::uint8_t attribute) {
    if (cells_.empty()) return;
    const auto row_length = static_cast<std::ptrdiff_t>(width_);
    // The destination starts before the source, so this overlapping forward copy is well defined.
    std::copy(cells_.begin() + row_length, cells_.end(), cells_.begin());
    std::fill(cells_.end() - row_length, cells_.end(), Cell{' ', attribute});
}

}  // namespace console
