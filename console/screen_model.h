#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "console/cell.h"

namespace console {

// The cells of the whole screen: the single truth for what the screen holds.
// Positions outside the grid are ignored by every operation.
class ScreenModel {
public:
    ScreenModel(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    bool contains(Position position) const {
        return position.column >= 1 && position.column <= width_ && position.row >= 1 &&
               position.row <= height_;
    }

    const Cell& cell(Position position) const;
    std::span<const Cell> row(int row) const;

    // One cell at a position on the screen (the caller has checked `contains`).
    void put_cell(Position position, Cell cell) { cells_[index_of(position)] = cell; }
    // Puts a run of cells on one row from `start`, clipped at the row's end.
    void put_cells(Position start, std::span<const Cell> cells);
    void fill(Cell cell);
    // Every row moves up one; the bottom row becomes blanks in `attribute`.
    void scroll_up(std::uint8_t attribute);

private:
    std::size_t index_of(Position position) const {
        return static_cast<std::size_t>(position.row - 1) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(position.column - 1);
    }

    int width_;
    int height_;
    std::vector<Cell> cells_;
};

}  // namespace console
