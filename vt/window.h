#pragma once

#include <algorithm>

#include "console/cell.h"

namespace vt {

// Where the screen stands in the terminal's window: the screen keeps its own
// size whatever the window's, so a larger window frames it in its middle, its
// margins rounded down, and a smaller one shows its top-left part.
// Positions are the screen's, 1-based.
class Window {
public:
    Window(int screen_width, int screen_height)
        : screen_width_(screen_width),
          screen_height_(screen_height),
          width_(screen_width),
          height_(screen_height) {}

    // The window's real size; a size it does not know is taken to be the screen's.
    void resize(int width, int height) {
        width_ = width > 0 ? width : screen_width_;
        height_ = height > 0 ? height : screen_height_;
        left_margin_ = std::max(0, (width_ - screen_width_) / 2);
        top_margin_ = std::max(0, (height_ - screen_height_) / 2);
    }

    int left_margin() const { return left_margin_; }
    int top_margin() const { return top_margin_; }
    // How much of the screen shows.
    int shown_columns() const { return std::min(screen_width_, width_); }
    int shown_rows() const { return std::min(screen_height_, height_); }
    // Margins stand only round a screen smaller than the window, so a cell of
    // the screen is on the terminal unless the window is too small for it.
    bool shows(console::Position position) const {
        return position.column >= 1 && position.row >= 1 && position.column <= shown_columns() &&
               position.row <= shown_rows();
    }
    // The window is larger than the screen one way or the other, and shows
    // some of its own around it.
    bool frames_screen() const { return width_ > screen_width_ || height_ > screen_height_; }
    // The screen does not start at the window's corner: there are margins before it.
    bool off_corner() const { return left_margin_ != 0 || top_margin_ != 0; }
    // The window is shorter than the screen: its own scroll would move other rows.
    bool shorter_than_screen() const { return height_ < screen_height_; }
    // The screen's column at the window's right edge.
    int right_edge_column() const { return width_ - left_margin_; }

private:
    int screen_width_;
    int screen_height_;
    int width_;
    int height_;
    int left_margin_ = 0;  // the window's columns left of the screen
    int top_margin_ = 0;   // and rows above it
};

}  // namespace vt
