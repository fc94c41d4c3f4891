#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "console/cell.h"

namespace console {

// The one screen of a console: the cells, the cursor and its shape that the
// program's operations change. A platform is handed it at every frame and
// brings its display up to it; it keeps nothing of it but what its display
// shows.
//
// Besides the picture it records what a display cannot learn from a picture:
// which cells the program has drawn at all (the rest is whatever the terminal
// showed before), and running counts of clears, scrolls and bells, so that a
// platform can clear or scroll its display rather than redraw it, and ring
// each bell once. Positions outside the grid are ignored by every operation.
class Screen {
public:
    Screen(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    bool contains(Position position) const {
        return position.column >= 1 && position.column <= width_ && position.row >= 1 &&
               position.row <= height_;
    }

    const Cell& cell(Position position) const;
    std::span<const Cell> row(int row) const;
    // Every cell, row by row.
    std::span<const Cell> cells() const { return cells_; }
    // Whether the program has put anything in the cell.
    bool drawn(Position position) const { return contains(position) && drawn_[index_of(position)]; }
    // Empty until the program first places the cursor: then it stands wherever
    // the terminal's own text left it.
    std::optional<Position> cursor() const { return cursor_; }
    // Empty while the shape is the one the console was found with.
    std::optional<CursorShape> cursor_shape() const { return shape_; }

    // Running counts since the screen was made, and the cell the last clear
    // filled the screen with and the attribute the last scroll blanked its
    // bottom row in.
    std::uint32_t clears() const { return clears_; }
    Cell clear_cell() const { return clear_cell_; }
    std::uint32_t scrolls() const { return scrolls_; }
    std::uint8_t scroll_attribute() const { return scroll_attribute_; }
    std::uint32_t bells() const { return bells_; }

    // One cell at a position on the screen (the caller has checked `contains`).
    void put_cell(Position position, Cell cell) {
        cells_[index_of(position)] = cell;
        drawn_[index_of(position)] = true;
    }
    // Puts a run of cells on one row from `start`, clipped at the row's end.
    void put_cells(Position start, std::span<const Cell> cells);
    void clear(Cell cell);
    // Every row moves up one; the bottom row becomes blanks in `attribute`.
    void scroll_up(std::uint8_t attribute);
    void set_cursor(Position position) { cursor_ = position; }
    void set_cursor_shape(CursorShape shape) { shape_ = shape; }
    void ring_bell() { ++bells_; }

private:
    std::size_t index_of(Position position) const {
        return static_cast<std::size_t>(position.row - 1) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(position.column - 1);
    }

    int width_;
    int height_;
    std::vector<Cell> cells_;
    std::vector<bool> drawn_;
    std::optional<Position> cursor_;
    std::optional<CursorShape> shape_;
    std::uint32_t clears_ = 0;
    Cell clear_cell_{};
    std::uint32_t scrolls_ = 0;
    std::uint8_t scroll_attribute_ = 0;
    std::uint32_t bells_ = 0;
};

}  // namespace console
