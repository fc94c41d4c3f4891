#pragma once

#include <vector>

#include "testing/pty/screen_view.h"

namespace screenshots {

// A terminal cell as captured: what it shows and its colours as indices of the
// terminal's 16-colour palette, or nothing for the terminal's default colour.
using PictureCell = pty_harness::ScreenCell;

// A captured screen, row by row; positions are 1-based, as on the console.
struct ScreenPicture {
    int columns = 0;
    int rows = 0;
    std::vector<PictureCell> cells;

    ScreenPicture() = default;
    ScreenPicture(int column_count, int row_count)
        : columns(column_count),
          rows(row_count),
          cells(static_cast<std::size_t>(column_count * row_count)) {}

    PictureCell& at(int column, int row) {
        return cells[static_cast<std::size_t>((row - 1) * columns + column - 1)];
    }
    const PictureCell& at(int column, int row) const {
        return cells[static_cast<std::size_t>((row - 1) * columns + column - 1)];
    }
};

}  // namespace screenshots
