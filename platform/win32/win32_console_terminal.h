#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "console/terminal.h"

namespace platform {

// The console on the Windows console itself: its keyboard and its screen, opened
// as CONIN$ and CONOUT$ whatever standard input and output are. Cells, attribute
// bytes and key events are the console's own, so cells go out unchanged and key
// events reach the key rules unchanged.
//
// Every console call is a round trip to the console host, another process,
// and the rain makes hundreds of thousands of changes: so the screen goes out
// a frame at a time, as the difference from what the console shows, in one
// write of the changed area and one cursor placement, and the input queue is
// looked at once per frame or wait rather than at every step. What the
// console shows is known only where this terminal wrote it; cells the program
// never drew keep the shell's text.
//
// No interrupt handler is installed: outside a key read Ctrl+C ends the program
// the platform's way, leaving the screen as last presented; during one, raw
// input makes it an ordinary key. Nothing is restored at the end: the handles
// are closed and the screen, the cursor and its shape stay as the program left
// them.
//
// When the console cannot be opened or its screen read, the screen is 0 by 0:
// the console then never hands it a screen or asks for keys.
class Win32ConsoleTerminal final : public console::Terminal {
public:
    // How a bell sounds; the console's own tone unless a test listens.
    using Bell = std::function<void()>;

    explicit Win32ConsoleTerminal(Bell bell = {});
    ~Win32ConsoleTerminal() override;
    Win32ConsoleTerminal(const Win32ConsoleTerminal&) = delete;
    Win32ConsoleTerminal& operator=(const Win32ConsoleTerminal&) = delete;

    console::ScreenInfo screen_info() const override { return info_; }
    void present(const console::Screen& screen) override;
    void write_unplaced(std::string_view bytes, std::uint8_t attribute) override;

    bool enter_raw_input() override;
    bool leave_raw_input() override;
    std::optional<std::span<const console::KeyEvent>> waiting_events() override;
    bool read_event(console::KeyEvent& event) override;
    void wait_for_input(std::int64_t nanoseconds) override;
    void sleep_milliseconds(int milliseconds) override;

private:
    // A cell of the console as far as this terminal knows it.
    struct ShownCell {
        console::Cell cell;
        bool known = false;
    };

    void catch_up_clears_and_scrolls(const console::Screen& screen);
    void scroll_up(std::uint32_t rows, std::uint8_t attribute);
    void fill(console::Cell cell);
    void draw_differences(const console::Screen& screen);
    void write_rectangle(const console::Screen& screen, int left, int top, int right, int bottom);
    void place_cursor(const console::Screen& screen);
    void send_cursor_shape(const console::Screen& screen);
    void peek_input();
    ShownCell& shown(console::Position position);
    bool changed(const console::Screen& screen, console::Position position);

    HANDLE input_;
    HANDLE output_;
    Bell bell_;
    console::ScreenInfo info_{};
    SHORT buffer_width_ = 0;  // the console's own, which the screen may not reach
    DWORD saved_input_mode_ = 0;

    std::vector<ShownCell> shown_;  // the front buffer: what the console shows
    std::vector<CHAR_INFO> frame_;  // the cells of one write, kept between frames
    std::optional<console::Position> placed_cursor_;
    std::optional<console::CursorShape> sent_shape_;
    std::uint32_t clears_seen_ = 0;
    std::uint32_t scrolls_seen_ = 0;
    std::uint32_t bells_seen_ = 0;

    std::vector<INPUT_RECORD> peeked_records_;
    std::vector<console::KeyEvent> peeked_events_;
};

}  // namespace platform
