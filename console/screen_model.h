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
    bool contains(Position position) const;

    const Cell& cell(Position position) const;
    std::span<const Cell> row(int row) const;

    // Puts a run of cells on one row from `start`, clipped at the row's end.
    void put_cells(Position start, std::span<const Cell> cells);
    void fill(Cell cell);
    // Every row moves up one; the bottom row becomes blanks in `attribute`.
    void scroll_up(std::uint8_t attribute);

private:
    std::size_t index_of(Position position) const;

    int width_;
    int height_;
    std::vector<Cell> cells_;
};

}  // namespace console
