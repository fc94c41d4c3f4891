#pragma once

#include <span>
#include <string_view>
#include <thread>

#include "console/terminal.h"
#include "vt/renderer.h"

namespace vt {

// The drawing half of a terminal backend: every screen operation of the console
// goes to a renderer. On its own (benchmarks, fuzzing) it has no keyboard: no
// key is ever waiting and every read fails.
class RenderingTerminal : public console::Terminal {
public:
    RenderingTerminal(console::ScreenInfo info, Renderer& renderer)
        : info_(info), renderer_(&renderer) {}

    console::ScreenInfo screen_info() const override { return info_; }
    // Only noted, and the rain places the cursor twice a step: no checks.
    void set_cursor_position(console::Position position) override {
        if (renderer_) renderer_->set_cursor_position(position);
    }
    void set_cursor_shape(console::CursorShape shape) override {
        if (prepare_to_draw()) renderer_->set_cursor_shape(shape);
    }
    void put_cells(console::Position start, std::span<const console::Cell> cells) override {
        if (prepare_to_draw()) renderer_->put_cells(start, cells);
    }
    void fill_screen(console::Cell cell) override {
        if (prepare_to_draw()) renderer_->fill_screen(cell);
    }
    void scroll_up(std::uint8_t attribute) override {
        if (prepare_to_draw()) renderer_->scroll_up(attribute);
    }
    void write_at_unknown_cursor(std::string_view bytes, std::uint8_t attribute) override {
        if (prepare_to_draw()) renderer_->write_at_unknown_cursor(bytes, attribute);
    }
    void beep() override {
        if (prepare_to_draw()) renderer_->beep();
    }
    void present() override {
        if (prepare_to_draw()) renderer_->present();
    }

    bool enter_raw_input() override { return true; }
    bool leave_raw_input() override { return true; }
    bool read_event(console::KeyEvent&) override { return false; }
    std::span<const console::KeyEvent> pending_events() override { return {}; }
    void sleep_milliseconds(int) override {}
    void wait_for_input(std::int64_t nanoseconds) override {
        std::this_thread::sleep_for(std::chrono::nanoseconds(nanoseconds));
    }

protected:
    // For a backend that finds its screen and its renderer after it is built.
    RenderingTerminal() = default;
    void attach(console::ScreenInfo info, Renderer& renderer) {
        info_ = info;
        renderer_ = &renderer;
    }
    // Called before every drawing operation to bring the terminal up to date
    // (a backend repaints here what a resize or a resume took away); false when
    // nothing can be drawn.
    virtual bool prepare_to_draw() { return renderer_ != nullptr; }

    console::ScreenInfo info_{};
    Renderer* renderer_ = nullptr;
};

}  // namespace vt
