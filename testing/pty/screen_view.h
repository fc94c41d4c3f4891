// What a terminal shows of the bytes written to it, read cell by cell.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

// libvterm's own types, named here so that its header stays with the code
// that calls it.
struct VTerm;
struct VTermScreen;

namespace pty_harness {

// A screen cell as the headless terminal shows it. Colours are palette
// indices, or empty for the terminal's default colour.
struct ScreenCell {
    char32_t glyph = U' ';
    std::optional<int> foreground;
    std::optional<int> background;
};

// A headless terminal emulator (libvterm) fed with a program's output: the
// cells, the cursor and the pen as an xterm-like terminal would show them.
// Positions are 1-based, as on the console.
class ScreenView {
public:
    ScreenView(int columns, int rows);
    ~ScreenView();
    ScreenView(const ScreenView&) = delete;
    ScreenView& operator=(const ScreenView&) = delete;

    // Bytes as the terminal receives them.
    void write(std::string_view bytes);
    void resize(int columns, int rows);

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    ScreenCell cell(int column, int row) const;
    std::string row_text(int row) const;  // UTF-8
    std::pair<int, int> cursor() const;   // column, row
    bool cursor_visible() const { return cursor_visible_; }
    bool pen_has_default_colours() const;

private:
    int columns_;
    int rows_;
    VTerm* terminal_ = nullptr;
    VTermScreen* screen_ = nullptr;
    // Set by the emulator's callback, which holds this member's address.
    bool cursor_visible_ = true;
};

}  // namespace pty_harness
