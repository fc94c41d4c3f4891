#pragma once

#include <windows.h>

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "console/terminal.h"

namespace platform {

// The console on the Windows console itself: its keyboard and its screen, opened
// as CONIN$ and CONOUT$ whatever standard input and output are. Cells, attribute
// bytes, the cursor and key events are the console's own, so every operation is
// one or two console calls and key events reach the key rules unchanged.
//
// No interrupt handler is installed: outside a key read Ctrl+C ends the program
// the platform's way, leaving the screen as drawn; during one, raw input makes
// it an ordinary key. Nothing is restored at the end: the handles are closed and
// the screen, the cursor and its shape stay as the program left them.
//
// When the console cannot be opened or its screen read, the screen is 0 by 0:
// output has no effect and every key read fails.
class Win32ConsoleTerminal final : public console::Terminal {
public:
    Win32ConsoleTerminal();
    ~Win32ConsoleTerminal() override;
    Win32ConsoleTerminal(const Win32ConsoleTerminal&) = delete;
    Win32ConsoleTerminal& operator=(const Win32ConsoleTerminal&) = delete;

    console::ScreenInfo screen_info() const override { return info_; }
    // Always the console's real cursor, so output by other means moves it too.
    std::optional<console::Position> cursor_position() override;
    void set_cursor_position(console::Position position) override;
    void set_cursor_shape(console::CursorShape shape) override;

    void put_cells(console::Position start, std::span<const console::Cell> cells) override;
    void fill_screen(console::Cell cell) override;
    void scroll_up(std::uint8_t attribute) override;
    void write_at_unknown_cursor(std::string_view bytes, std::uint8_t attribute) override;
    void beep() override;

    bool enter_raw_input() override;
    bool leave_raw_input() override;
    bool read_event(console::KeyEvent& event) override;
    std::span<const console::KeyEvent> pending_events() override;
    void sleep_milliseconds(int milliseconds) override;
    void wait_for_input(std::int64_t nanoseconds) override;

private:
    void fill_cells(COORD start, DWORD count, console::Cell cell);

    HANDLE input_;
    HANDLE output_;
    console::ScreenInfo info_{};
    DWORD saved_input_mode_ = 0;
    std::vector<INPUT_RECORD> peeked_records_;
    std::vector<console::KeyEvent> peeked_events_;
};

}  // namespace platform
