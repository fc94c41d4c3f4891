#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "console/key_event.h"
#include "console/screen.h"
#include "console/terminal.h"
#include "platform/web/page.h"

namespace platform {

// The console on a page's screen: cells, attribute bytes, the cursor and key
// events are the console's own, as on the Win32 console, and the page paints the
// cells itself; no escape sequence and no terminal emulator come in between. The
// screen is always 80 by 25 and input is always raw: a page has no line
// discipline and no signals.
//
// The page paints and delivers keys only while the program waits, so every wait
// (a pause, a key read, the pace's frame wait) hands the screen to the page and
// control to the browser; a run that never waits (no pace at all) hands them
// over at each frame.
class WebTerminal final : public console::Terminal {
public:
    // At most this many key presses wait on the page, and at most as many again
    // here once the program has taken them in; more are dropped, as a full
    // terminal buffer drops them.
    static constexpr std::size_t input_capacity = 4096;

    // Tells the page the screen's size, colours, glyphs and keys.
    WebTerminal();

    // Hands the last screen to the page.
    void finish();

    console::ScreenInfo screen_info() const override;
    // The cursor is this terminal's own, so text written by other means (the
    // program's standard output) lands where a console would put it.
    std::optional<console::Position> cursor_position() override { return cursor_; }
    void set_cursor_position(console::Position position) override { cursor_ = position; }
    void set_cursor_shape(console::CursorShape shape) override { shape_ = shape; }

    void put_cells(console::Position start, std::span<const console::Cell> cells) override;
    void fill_screen(console::Cell cell) override;
    void scroll_up(std::uint8_t attribute) override;
    // Never asked: the cursor is always known.
    void write_at_unknown_cursor(std::string_view, std::uint8_t) override {}
    // A page stays silent.
    void beep() override {}

    bool enter_raw_input() override;
    bool leave_raw_input() override { return true; }
    bool read_event(console::KeyEvent& event) override;
    std::span<const console::KeyEvent> pending_events() override;
    void sleep_milliseconds(int milliseconds) override;
    std::int64_t now_ns() override;
    void present() override;
    void wait_for_input(std::int64_t nanoseconds) override;

private:
    void show();
    // After control comes back from the page: the keys it queued meanwhile,
    // as many as there is room for.
    void take_input();

    console::Screen screen_;
    console::Position cursor_{1, 1};
    console::CursorShape shape_ = console::CursorShape::normal;
    std::vector<console::KeyEvent> events_;
    std::size_t first_event_ = 0;
    std::array<page::KeyRecord, 256> records_{};
    std::int64_t last_handover_ns_ = 0;
};

}  // namespace platform
