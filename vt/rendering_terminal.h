#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "console/terminal.h"
#include "vt/renderer.h"

namespace vt {

// Drops the terminal bytes and counts them.
class CountingSink : public vt::OutputSink {
public:
    void append(std::string_view bytes) override { count_ += bytes.size(); }
    std::size_t count() const { return count_; }

private:
    std::size_t count_ = 0;
};

// The drawing half of the POSIX terminal with no terminal behind it: every
// screen operation goes to the real renderer, and no key is ever waiting.
class RenderingTerminal final : public console::Terminal {
public:
    explicit RenderingTerminal(vt::Renderer& renderer) : renderer_(renderer) {}

    console::ScreenInfo screen_info() const override { return {80, 25, 0x07}; }
    void set_cursor_position(console::Position position) override {
        renderer_.set_cursor_position(position);
    }
    void set_cursor_shape(console::CursorShape shape) override {
        renderer_.set_cursor_shape(shape);
    }
    void put_cells(console::Position start, std::span<const console::Cell> cells) override {
        renderer_.put_cells(start, cells);
    }
    void fill_screen(console::Cell cell) override { renderer_.fill_screen(cell); }
    void scroll_up(std::uint8_t attribute) override { renderer_.scroll_up(attribute); }
    void write_at_unknown_cursor(std::string_view bytes, std::uint8_t attribute) override {
        renderer_.write_at_unknown_cursor(bytes, attribute);
    }
    void beep() override { renderer_.beep(); }
    bool enter_raw_input() override { return true; }
    bool leave_raw_input() override { return true; }
    bool read_event(console::KeyEvent&) override { return false; }
    std::span<const console::KeyEvent> pending_events() override { return {}; }
    void sleep_milliseconds(int) override {}

private:
    vt::Renderer& renderer_;
};

}  // namespace vt
