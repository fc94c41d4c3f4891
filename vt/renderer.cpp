#include "vt/renderer.h"

#include <algorithm>
#include <utility>

#include "vt/ansi_colour.h"

namespace vt {
namespace {

std::string foreground_code(std::uint8_t attribute) {
    const int base = (attribute & 0x08) != 0 ? 90 : 30;
    return std::to_string(base + ansi_colour(attribute & 0x07));
}

std::string background_code(std::uint8_t attribute) {
    const int base = (attribute & 0x80) != 0 ? 100 : 40;
    return std::to_string(base + ansi_colour((attribute >> 4) & 0x07));
}

}  // namespace

Renderer::Renderer(Capabilities capabilities, int width, int height, OutputSink& sink)
    : capabilities_(std::move(capabilities)),
      width_(width),
      height_(height),
      sink_(sink),
      terminal_width_(width),
      terminal_height_(height),
      right_edge_column_(width),
      wanted_(static_cast<std::size_t>(width * height)),
      shown_(static_cast<std::size_t>(width * height)),
      dirty_rows_(static_cast<std::size_t>(height) + 1),
      glyphs_(glyph_table(capabilities_)),
      cursor_motion_(capabilities_, glyphs_, width, height) {
    build_colour_sequences();
}

void Renderer::build_colour_sequences() {
    for (int value = 0; value < 256; ++value) {
        const auto attribute = static_cast<std::uint8_t>(value);
        colour_from_unknown_[attribute] =
            attribute == console::start_up_attribute
                ? std::string("\x1b[0m")
                : "\x1b[0;" + foreground_code(attribute) + ';' + background_code(attribute) + 'm';
    }
}

std::uint8_t Renderer::attribute_in_terminal_colours(std::uint8_t attribute) const {
    return capabilities_.colours >= 8 ? attribute : console::start_up_attribute;
}

// Without colours every cell shows in the terminal's one pair; a glyph drawn
// in its own background colour (the rain's black blocks on black) was meant
// to be invisible, and shows as the blank it looks like in colour.
console::Cell Renderer::cell_in_terminal_colours(console::Cell cell) const {
    if (capabilities_.colours >= 8) return cell;
    const bool glyph_invisible = (cell.attribute & 0x0F) == (cell.attribute >> 4);
    return console::Cell{glyph_invisible ? static_cast<std::uint8_t>(' ') : cell.glyph,
                         console::start_up_attribute};
}

// Margins stand only round a screen smaller than the window, so a cell of
// the screen is on the terminal unless the window is too small for it.
bool Renderer::visible(console::Position position) const {
    return position.column >= 1 && position.row >= 1 &&
           position.column <= std::min(width_, terminal_width_) &&
           position.row <= std::min(height_, terminal_height_);
}

// The window is larger than the screen one way or the other, and shows some
// of its own around it.
bool Renderer::framed() const {
    return terminal_width_ > width_ || terminal_height_ > height_;
}

// The screen does not start at the window's corner: there are margins before it.
bool Renderer::off_corner() const {
    return left_margin_ != 0 || top_margin_ != 0;
}

std::size_t Renderer::index_of(console::Position position) const {
    return static_cast<std::size_t>((position.row - 1) * width_ + position.column - 1);
}

std::optional<console::Cell> Renderer::known_cell(console::Position position) const {
    if (position.column < 1 || position.row < 1 || position.column > width_ ||
        position.row > height_)
        return std::nullopt;
    const KnownCell& wanted = wanted_[index_of(position)];
    return wanted.known ? std::optional<console::Cell>(wanted.cell) : std::nullopt;
}

std::optional<console::Cell> Renderer::terminal_cell(console::Position position) const {
    if (!visible(position)) return std::nullopt;
    const KnownCell& shown = shown_[index_of(position)];
    return shown.known ? std::optional<console::Cell>(shown.cell) : std::nullopt;
}

bool Renderer::screen_known() const {
    return std::all_of(wanted_.begin(), wanted_.end(),
                       [](const KnownCell& cell) { return cell.known; });
}

// Blank in the terminal's own colours: nothing tells the screen from the
// window around it.
bool Renderer::screen_unseen() const {
    const console::Cell blank{' ', console::start_up_attribute};
    return std::all_of(wanted_.begin(), wanted_.end(),
                       [&](const KnownCell& cell) { return cell.known && cell.cell == blank; });
}

void Renderer::mark_all_rows_dirty() {
    std::fill(dirty_rows_.begin(), dirty_rows_.end(), true);
}

void Renderer::put_cells(console::Position start, std::span<const console::Cell> cells) {
    if (start.row < 1 || start.row > height_ || start.column < 1) return;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const console::Position position{start.column + static_cast<int>(i), start.row};
        if (position.column > width_) break;
        draw_cell(position, cell_in_terminal_colours(cells[i]));
    }
}

void Renderer::draw_cell(console::Position position, console::Cell cell) {
    KnownCell& wanted = wanted_[index_of(position)];
    if (wanted.known && wanted.cell == cell) return;
    wanted = {cell, true};
    dirty_rows_[static_cast<std::size_t>(position.row)] = true;
}

void Renderer::fill_screen(console::Cell cell) {
    cell = cell_in_terminal_colours(cell);
    std::fill(wanted_.begin(), wanted_.end(), KnownCell{cell, true});
    mark_all_rows_dirty();
    // A clear wipes whatever an earlier frame still owed the screen.
    if (cell.glyph == ' ' && !capabilities_.clear_screen.empty()) pending_clear_ = cell.attribute;
}

void Renderer::present() {
    if (pending_clear_) {
        send_clear(*pending_clear_);
        pending_clear_.reset();
    }
    for (int row = 1; row <= height_; ++row) {
        if (!dirty_rows_[static_cast<std::size_t>(row)]) continue;
        dirty_rows_[static_cast<std::size_t>(row)] = false;
        present_row(row);
    }
}

void Renderer::present_row(int row) {
    const int last_column = std::min(width_, terminal_width_);
    if (row > terminal_height_) return;
    for (int column = 1; column <= last_column; ++column) {
        const std::size_t index = index_of({column, row});
        const KnownCell& wanted = wanted_[index];
        KnownCell& shown = shown_[index];
        if (!wanted.known || (shown.known && shown.cell == wanted.cell)) continue;
        emit_cell({column, row}, wanted.cell);
        shown = wanted;
    }
}

// The terminal clears the whole window, in the current colours where it erases
// in them and in its own otherwise. Round a framed screen the window keeps its
// own colours, and the screen's cells take the clear's: erased in them where
// the terminal can, or else sent as blanks with the frame, as the cells of a
// terminal that erases in its own colours are.
void Renderer::send_clear(std::uint8_t attribute) {
    const std::uint8_t window_attribute =
        capabilities_.back_colour_erase && !framed() ? attribute : console::start_up_attribute;
    set_attribute(window_attribute);
    sink_.append(capabilities_.clear_screen);
    // It leaves the cursor at the window's corner: in a margin when the screen
    // stands away from it.
    terminal_cursor_ = off_corner() ? std::nullopt : std::optional(console::Position{1, 1});
    for (int row = 1; row <= height_; ++row)
        for (int column = 1; column <= width_; ++column)
            if (visible({column, row}))
                shown_[index_of({column, row})] = {console::Cell{' ', window_attribute}, true};
    if (attribute != window_attribute && capabilities_.back_colour_erase &&
        capabilities_.erase_characters)
        erase_screen(attribute);
}

// Every row of the screen the terminal shows, erased in the attribute's
// background; the cursor stays where each erase starts.
void Renderer::erase_screen(std::uint8_t attribute) {
    const int columns = std::min(width_, terminal_width_);
    const std::string erase = capabilities_.erase_characters(columns);
    set_attribute(attribute);
    for (int row = 1; row <= std::min(height_, terminal_height_); ++row) {
        move_cursor_to({1, row});
        sink_.append(erase);
        for (int column = 1; column <= columns; ++column)
            shown_[index_of({column, row})] = {console::Cell{' ', attribute}, true};
    }
}

void Renderer::scroll_up(std::uint8_t attribute) {
    present();
    attribute = attribute_in_terminal_colours(attribute);
    const console::Cell blank{' ', attribute};
    const auto row_length = static_cast<std::ptrdiff_t>(width_);
    std::move(wanted_.begin() + row_length, wanted_.end(), wanted_.begin());
    std::fill(wanted_.end() - row_length, wanted_.end(), KnownCell{blank, true});
    if (framed() || terminal_height_ < height_) {
        repaint();  // the terminal's own scroll would move a different area
        return;
    }
    std::move(shown_.begin() + row_length, shown_.end(), shown_.begin());
    if (!terminal_cursor_ || terminal_cursor_->row != height_) move_cursor_to({1, height_});
    const std::uint8_t fill =
        capabilities_.back_colour_erase ? attribute : console::start_up_attribute;
    set_attribute(fill);
    sink_.append(capabilities_.scroll_forward);
    terminal_cursor_.reset();  // the line feed may or may not return the carriage
    for (int column = 1; column <= width_; ++column)
        shown_[index_of({column, height_})] = {console::Cell{' ', fill},
                                               visible({column, height_})};
    dirty_rows_[static_cast<std::size_t>(height_)] = true;
}

void Renderer::write_at_unknown_cursor(std::string_view bytes, std::uint8_t attribute) {
    present();
    set_attribute(attribute_in_terminal_colours(attribute));
    for (const char byte : bytes) {
        switch (byte) {
            case '\a':
            case '\b':
            case '\n':
            case '\r':
                sink_.append(std::string_view(&byte, 1));
                break;
            default:
                emit_glyph(glyphs_[static_cast<std::uint8_t>(byte)]);
                break;
        }
    }
    terminal_cursor_.reset();
}

void Renderer::set_cursor_shape(console::CursorShape shape) {
    present();
    shape_ = shape;
    send_cursor_shape(shape);
}

void Renderer::send_cursor_shape(console::CursorShape shape) {
    switch (shape) {
        case console::CursorShape::hidden:
            sink_.append(capabilities_.cursor_invisible);
            break;
        case console::CursorShape::normal:
            sink_.append(capabilities_.cursor_normal);
            break;
        case console::CursorShape::solid:
            sink_.append(capabilities_.cursor_very_visible.empty()
                             ? capabilities_.cursor_normal
                             : capabilities_.cursor_very_visible);
            break;
    }
}

void Renderer::beep() {
    present();
    sink_.append(capabilities_.bell);
}

void Renderer::place_cursor() {
    present();
    if (shape_ == console::CursorShape::hidden || !wanted_cursor_ || !visible(*wanted_cursor_))
        return;
    // After the closing clear the window looks as a clear leaves it, and the
    // cursor goes where a clear leaves it, for the shell's prompt.
    if (off_corner() && *wanted_cursor_ == console::Position{1, 1} && screen_unseen()) {
        cursor_motion_.move_home(sink_);
        terminal_cursor_.reset();  // in a margin
        return;
    }
    move_cursor_to(*wanted_cursor_);
}

// A larger window frames the screen in its middle, its margins rounded down;
// in a smaller one the screen starts at the top-left corner.
void Renderer::set_terminal_size(int width, int height) {
    terminal_width_ = width > 0 ? width : width_;
    terminal_height_ = height > 0 ? height : height_;
    const int left_margin = std::max(0, (terminal_width_ - width_) / 2);
    const int top_margin = std::max(0, (terminal_height_ - height_) / 2);
    if (left_margin != left_margin_ || top_margin != top_margin_) {
        // The screen moved on the terminal: none of its cells shows there yet,
        // and the cursor is no longer where the screen's positions say.
        left_margin_ = left_margin;
        top_margin_ = top_margin;
        cursor_motion_.set_origin({left_margin_ + 1, top_margin_ + 1});
        std::fill(shown_.begin(), shown_.end(), KnownCell{});
        terminal_cursor_.reset();
    }
    right_edge_column_ = terminal_width_ - left_margin_;
    // What a terminal shows beyond its edge is lost to it; whatever comes into
    // view goes out with the next frame.
    for (int row = 1; row <= height_; ++row)
        for (int column = 1; column <= width_; ++column)
            if (!visible({column, row})) shown_[index_of({column, row})] = KnownCell{};
    mark_all_rows_dirty();
}

void Renderer::repaint() {
    const bool anything_drawn = std::any_of(wanted_.begin(), wanted_.end(),
                                            [](const KnownCell& cell) { return cell.known; });
    if (!anything_drawn) return;
    terminal_cursor_.reset();
    std::fill(shown_.begin(), shown_.end(), KnownCell{});
    if (screen_known() && !capabilities_.clear_screen.empty())
        pending_clear_ = console::start_up_attribute;
    mark_all_rows_dirty();
    present();
}

void Renderer::recover_after_resume() {
    terminal_cursor_.reset();
    terminal_attribute_.reset();
    alt_charset_.reset();
    alt_charset_enabled_ = false;
    if (shape_) send_cursor_shape(*shape_);
    repaint();
}

void Renderer::reset_attributes() {
    present();
    set_alt_charset(false);
    if (terminal_attribute_ && *terminal_attribute_ != console::start_up_attribute)
        set_attribute(console::start_up_attribute);
}

std::string Renderer::reset_sequence() const {
    std::string reset = capabilities_.exit_alt_charset;
    if (capabilities_.colours >= 8) reset += "\x1b[0m";
    return reset;
}

void Renderer::emit_cell(console::Position position, console::Cell cell) {
    move_cursor_to(position);
    set_attribute(cell.attribute);
    emit_glyph(glyphs_[cell.glyph]);
    // At the terminal's last column its cursor waits to wrap: never rely on it.
    if (position.column >= right_edge_column_)
        terminal_cursor_.reset();
    else
        terminal_cursor_ = console::Position{position.column + 1, position.row};
}

void Renderer::emit_glyph(const Glyph& glyph) {
    set_alt_charset(glyph.alt_charset);
    sink_.append(glyph.view());
}

void Renderer::set_alt_charset(bool on) {
    if (alt_charset_ == on) return;
    if (on && !alt_charset_enabled_) {
        sink_.append(capabilities_.enable_alt_charset);
        alt_charset_enabled_ = true;
    }
    sink_.append(on ? capabilities_.enter_alt_charset : capabilities_.exit_alt_charset);
    alt_charset_ = on;
}

void Renderer::set_attribute(std::uint8_t attribute) {
    if (capabilities_.colours < 8) {
        terminal_attribute_ = attribute;
        return;
    }
    if (terminal_attribute_ == attribute) return;
    if (attribute == console::start_up_attribute || !terminal_attribute_) {
        sink_.append(colour_from_unknown_[attribute]);
    } else if (*terminal_attribute_ == console::start_up_attribute) {
        sink_.append("\x1b[" + foreground_code(attribute) + ';' + background_code(attribute) + 'm');
    } else {
        // Only the half that changes; both halves are explicit palette colours.
        std::string parameters;
        if ((*terminal_attribute_ & 0x0F) != (attribute & 0x0F))
            parameters = foreground_code(attribute);
        if ((*terminal_attribute_ & 0xF0) != (attribute & 0xF0)) {
            if (!parameters.empty()) parameters += ';';
            parameters += background_code(attribute);
        }
        sink_.append("\x1b[" + parameters + 'm');
    }
    terminal_attribute_ = attribute;
}

void Renderer::move_cursor_to(console::Position target) {
    if (terminal_cursor_ == target) return;  // the cell after the last one sent: no call
    const ShownRow row{
        std::span(shown_).subspan(index_of({1, target.row}), static_cast<std::size_t>(width_)),
        terminal_attribute_, alt_charset_};
    cursor_motion_.move(terminal_cursor_, target, row, sink_);
    terminal_cursor_ = target;
}

}  // namespace vt
