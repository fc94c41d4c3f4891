#include "vt/renderer.h"

#include <algorithm>
#include <utility>

namespace vt {

Renderer::Renderer(Capabilities capabilities, int width, int height, OutputSink& sink)
    : capabilities_(std::move(capabilities)),
      colours_(capabilities_.colours),
      width_(width),
      height_(height),
      sink_(sink),
      window_(width, height),
      shown_(static_cast<std::size_t>(width * height)),
      glyphs_(glyph_table(capabilities_)),
      cursor_motion_(capabilities_, glyphs_, width, height) {}

std::size_t Renderer::index_of(console::Position position) const {
    return static_cast<std::size_t>((position.row - 1) * width_ + position.column - 1);
}

std::optional<console::Cell> Renderer::terminal_cell(console::Position position) const {
    if (!window_.shows(position)) return std::nullopt;
    const KnownCell& shown = shown_[index_of(position)];
    return shown.known ? std::optional<console::Cell>(shown.cell) : std::nullopt;
}

namespace {

bool all_drawn(const console::Screen& screen) {
    for (int row = 1; row <= screen.height(); ++row)
        for (int column = 1; column <= screen.width(); ++column)
            if (!screen.drawn({column, row})) return false;
    return true;
}

}  // namespace

void Renderer::present(const console::Screen& screen) {
    if (const std::optional<console::CursorShape> shape = screen.cursor_shape();
        shape && shape != shape_) {
        shape_ = shape;
        send_cursor_shape(*shape);
    }
    catch_up_clears_and_scrolls(screen);
    draw_differences(screen);
    for (; bells_seen_ != screen.bells(); ++bells_seen_)
        sink_.append(capabilities_.bell);
    place_cursor(screen);
}

// A clear since the last frame goes out as the terminal's own, which wipes
// whatever that frame still owed the screen; scrolls since then as the
// terminal's own scrolls, where its scroll moves the same area as the
// screen's.
void Renderer::catch_up_clears_and_scrolls(const console::Screen& screen) {
    if (screen.clears() != clears_seen_) {
        clears_seen_ = screen.clears();
        scrolls_seen_ = screen.scrolls();
        clear_before_redraw_ = false;
        const console::Cell fill = colours_.shown(screen.clear_cell());
        if (fill.glyph == ' ' && !capabilities_.clear_screen.empty()) send_clear(fill.attribute);
        return;
    }
    if (screen.scrolls() != scrolls_seen_) {
        const auto count =
            std::min(screen.scrolls() - scrolls_seen_, static_cast<std::uint32_t>(height_));
        scrolls_seen_ = screen.scrolls();
        if (window_.frames_screen() || window_.shorter_than_screen())
            forget_shown();
        else if (!clear_before_redraw_)
            for (std::uint32_t i = 0; i < count; ++i)
                scroll_up(colours_.shown(screen.scroll_attribute()), i > 0);
    }
    if (clear_before_redraw_) {
        clear_before_redraw_ = false;
        if (all_drawn(screen) && !capabilities_.clear_screen.empty())
            send_clear(console::start_up_attribute);
    }
}

void Renderer::draw_differences(const console::Screen& screen) {
    for (int row = 1; row <= window_.shown_rows(); ++row) {
        for (int column = 1; column <= window_.shown_columns(); ++column) {
            const console::Position position{column, row};
            if (!screen.drawn(position)) continue;
            const console::Cell wanted = colours_.shown(screen.cell(position));
            KnownCell& shown = shown_[index_of(position)];
            if (shown.known && shown.cell == wanted) continue;
            emit_cell(position, wanted);
            shown = {wanted, true};
        }
    }
}

// A visible cursor goes where the screen has it. After the closing clear a
// framed window looks as a clear leaves it, and the cursor goes where a clear
// leaves it, for the shell's prompt.
void Renderer::place_cursor(const console::Screen& screen) {
    const std::optional<console::Position> cursor = screen.cursor();
    if (shape_ == console::CursorShape::hidden || !cursor || !window_.shows(*cursor)) return;
    const console::Cell blank{' ', console::start_up_attribute};
    const auto unseen = [&] {
        for (int row = 1; row <= screen.height(); ++row)
            for (int column = 1; column <= screen.width(); ++column)
                if (!screen.drawn({column, row}) ||
                    colours_.shown(screen.cell({column, row})) != blank)
                    return false;
        return true;
    };
    if (window_.off_corner() && *cursor == console::Position{1, 1} && unseen()) {
        cursor_motion_.move_home(sink_);
        terminal_cursor_.reset();  // in a margin
        return;
    }
    move_cursor_to(*cursor);
}

// The terminal clears the whole window, in the current colours where it erases
// in them and in its own otherwise. Round a framed screen the window keeps its
// own colours, and the screen's cells take the clear's: erased in them where
// the terminal can, or else sent as blanks with the frame, as the cells of a
// terminal that erases in its own colours are.
void Renderer::send_clear(std::uint8_t attribute) {
    const std::uint8_t window_attribute =
        capabilities_.back_colour_erase && !window_.frames_screen() ? attribute
                                                                    : console::start_up_attribute;
    set_attribute(window_attribute);
    sink_.append(capabilities_.clear_screen);
    // It leaves the cursor at the window's corner: in a margin when the screen
    // stands away from it.
    terminal_cursor_ = window_.off_corner() ? std::nullopt : std::optional(console::Position{1, 1});
    for (int row = 1; row <= height_; ++row)
        for (int column = 1; column <= width_; ++column)
            if (window_.shows({column, row}))
                shown_[index_of({column, row})] = {console::Cell{' ', window_attribute}, true};
    if (attribute != window_attribute && capabilities_.back_colour_erase &&
        capabilities_.erase_characters)
        erase_screen(attribute);
}

// Every row of the screen the terminal shows, erased in the attribute's
// background; the cursor stays where each erase starts.
void Renderer::erase_screen(std::uint8_t attribute) {
    const int columns = window_.shown_columns();
    const std::string erase = capabilities_.erase_characters(columns);
    set_attribute(attribute);
    for (int row = 1; row <= window_.shown_rows(); ++row) {
        move_cursor_to({1, row});
        sink_.append(erase);
        for (int column = 1; column <= columns; ++column)
            shown_[index_of({column, row})] = {console::Cell{' ', attribute}, true};
    }
}

// The terminal's own scroll, on a terminal that shows the whole screen from
// its corner and nothing below it.
void Renderer::scroll_up(std::uint8_t attribute, bool on_bottom_row) {
    const auto row_length = static_cast<std::ptrdiff_t>(width_);
    std::move(shown_.begin() + row_length, shown_.end(), shown_.begin());
    if (!on_bottom_row && (!terminal_cursor_ || terminal_cursor_->row != height_))
        move_cursor_to({1, height_});
    const std::uint8_t fill =
        capabilities_.back_colour_erase ? attribute : console::start_up_attribute;
    set_attribute(fill);
    sink_.append(capabilities_.scroll_forward);
    terminal_cursor_.reset();  // the line feed may or may not return the carriage
    for (int column = 1; column <= width_; ++column)
        shown_[index_of({column, height_})] = {console::Cell{' ', fill},
                                               window_.shows({column, height_})};
}

void Renderer::write_unplaced(std::string_view bytes, std::uint8_t attribute) {
    set_attribute(colours_.shown(attribute));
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

void Renderer::set_terminal_size(int width, int height) {
    const int left_margin = window_.left_margin();
    const int top_margin = window_.top_margin();
    window_.resize(width, height);
    if (window_.left_margin() != left_margin || window_.top_margin() != top_margin) {
        // The screen moved on the terminal: none of its cells shows there yet,
        // and the cursor is no longer where the screen's positions say.
        cursor_motion_.set_origin({window_.left_margin() + 1, window_.top_margin() + 1});
        std::fill(shown_.begin(), shown_.end(), KnownCell{});
        terminal_cursor_.reset();
    }
    // What a terminal shows beyond its edge is lost to it; whatever comes into
    // view goes out with the next frame.
    for (int row = 1; row <= height_; ++row)
        for (int column = 1; column <= width_; ++column)
            if (!window_.shows({column, row})) shown_[index_of({column, row})] = KnownCell{};
}

void Renderer::forget_shown() {
    terminal_cursor_.reset();
    std::fill(shown_.begin(), shown_.end(), KnownCell{});
    clear_before_redraw_ = true;
}

void Renderer::forget_terminal_state() {
    terminal_attribute_.reset();
    alt_charset_.reset();
    alt_charset_enabled_ = false;
    shape_.reset();  // sent again with the next frame
    forget_shown();
}

void Renderer::reset_attributes() {
    set_alt_charset(false);
    if (terminal_attribute_ && *terminal_attribute_ != console::start_up_attribute)
        set_attribute(console::start_up_attribute);
}

std::string Renderer::reset_sequence() const {
    return capabilities_.exit_alt_charset + std::string(colours_.reset());
}

void Renderer::emit_cell(console::Position position, console::Cell cell) {
    move_cursor_to(position);
    set_attribute(cell.attribute);
    emit_glyph(glyphs_[cell.glyph]);
    // At the terminal's last column its cursor waits to wrap: never rely on it.
    if (position.column >= window_.right_edge_column())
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
    sink_.append(colours_.change(terminal_attribute_, attribute));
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
