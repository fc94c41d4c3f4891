#include "platform/win32/win32_console_terminal.h"

#include <algorithm>
#include <array>

namespace platform {
namespace {

// The console's own devices, not standard input and output, which may be
// redirected to files or pipes.
HANDLE open_console_device(const char* name) {
    return CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

bool is_open(HANDLE handle) {
    return handle != INVALID_HANDLE_VALUE && handle != nullptr;
}

// The console keeps sizes in 8 bits; a larger screen buffer shows the first 255,
// as on a terminal.
std::uint8_t eight_bit_size(SHORT size) {
    return static_cast<std::uint8_t>(std::clamp<int>(size, 0, 255));
}

// The whole screen buffer, not just its visible window: positions count from the
// buffer's first line.
console::ScreenInfo screen_info_of(HANDLE output) {
    CONSOLE_SCREEN_BUFFER_INFO buffer{};
    if (!GetConsoleScreenBufferInfo(output, &buffer)) return {};
    return console::ScreenInfo{eight_bit_size(buffer.dwSize.X), eight_bit_size(buffer.dwSize.Y),
                               static_cast<std::uint8_t>(buffer.wAttributes & 0xFF)};
}

COORD coord_of(console::Position position) {
    return COORD{static_cast<SHORT>(position.column - 1), static_cast<SHORT>(position.row - 1)};
}

// A key event as the console records it; every other event (mouse, window size,
// focus, menu) reads as a release, which no key rule ever counts.
console::KeyEvent key_event_of(const INPUT_RECORD& record) {
    if (record.EventType != KEY_EVENT) return console::KeyEvent{.pressed = false};
    const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    return console::KeyEvent{.pressed = key.bKeyDown != FALSE,
                             .virtual_key = key.wVirtualKeyCode,
                             .modifiers = key.dwControlKeyState,
                             .character = static_cast<std::uint8_t>(key.uChar.AsciiChar)};
}

// Cursor sizes are percentages of the cell.
CONSOLE_CURSOR_INFO cursor_info_of(console::CursorShape shape) {
    switch (shape) {
        case console::CursorShape::hidden:
            return CONSOLE_CURSOR_INFO{1, FALSE};
        case console::CursorShape::solid:
            return CONSOLE_CURSOR_INFO{100, TRUE};
        case console::CursorShape::normal:
            break;
    }
    return CONSOLE_CURSOR_INFO{25, TRUE};
}

CHAR_INFO char_info_of(console::Cell cell) {
    CHAR_INFO info{};
    info.Char.AsciiChar = static_cast<CHAR>(cell.glyph);
    info.Attributes = cell.attribute;
    return info;
}

}  // namespace

Win32ConsoleTerminal::Win32ConsoleTerminal()
    : input_(open_console_device("CONIN$")), output_(open_console_device("CONOUT$")) {
    if (is_open(input_) && is_open(output_)) info_ = screen_info_of(output_);
}

Win32ConsoleTerminal::~Win32ConsoleTerminal() {
    if (is_open(input_)) CloseHandle(input_);
    if (is_open(output_)) CloseHandle(output_);
}

std::optional<console::Position> Win32ConsoleTerminal::cursor_position() {
    CONSOLE_SCREEN_BUFFER_INFO buffer{};
    if (!GetConsoleScreenBufferInfo(output_, &buffer)) return std::nullopt;
    return console::Position{buffer.dwCursorPosition.X + 1, buffer.dwCursorPosition.Y + 1};
}

void Win32ConsoleTerminal::set_cursor_position(console::Position position) {
    SetConsoleCursorPosition(output_, coord_of(position));
}

// Through standard output, as the console's own programs do: with standard
// output redirected away from the console the shape stays as it is.
void Win32ConsoleTerminal::set_cursor_shape(console::CursorShape shape) {
    const CONSOLE_CURSOR_INFO info = cursor_info_of(shape);
    SetConsoleCursorInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info);
}

void Win32ConsoleTerminal::put_cells(console::Position start,
                                     std::span<const console::Cell> cells) {
    // A run stays on one row, and no row is wider than 255 cells; the console
    // clips whatever would reach past the row's end.
    std::array<CHAR_INFO, 256> run;
    const std::size_t count = std::min(cells.size(), run.size());
    if (count == 0) return;
    std::transform(cells.begin(), cells.begin() + count, run.begin(), char_info_of);
    const COORD at = coord_of(start);
    SMALL_RECT area{at.X, at.Y, static_cast<SHORT>(at.X + count - 1), at.Y};
    WriteConsoleOutputA(output_, run.data(), COORD{static_cast<SHORT>(count), 1}, COORD{0, 0},
                        &area);
}

void Win32ConsoleTerminal::fill_screen(console::Cell cell) {
    fill_cells(COORD{0, 0}, DWORD{info_.width} * DWORD{info_.height}, cell);
}

void Win32ConsoleTerminal::scroll_up(std::uint8_t attribute) {
    const console::Cell blank{' ', attribute};
    const SHORT right = static_cast<SHORT>(info_.width - 1);
    const SHORT bottom = static_cast<SHORT>(info_.height - 1);
    if (bottom == 0) {  // a single row has nothing to move up: it just becomes blank
        fill_cells(COORD{0, 0}, info_.width, blank);
        return;
    }
    // Rows 2 to the last move to row 1 within the screen; the row they leave
    // uncovered, the last, is filled with the blank. (A move of the whole screen
    // to row 0 is the same on Windows, but Wine rejects its negative target.)
    const SMALL_RECT moved{0, 1, right, bottom};
    const SMALL_RECT screen{0, 0, right, bottom};
    const CHAR_INFO fill = char_info_of(blank);
    ScrollConsoleScreenBufferA(output_, &moved, &screen, COORD{0, 0}, &fill);
}

void Win32ConsoleTerminal::fill_cells(COORD start, DWORD count, console::Cell cell) {
    DWORD written = 0;
    FillConsoleOutputCharacterA(output_, static_cast<CHAR>(cell.glyph), count, start, &written);
    FillConsoleOutputAttribute(output_, cell.attribute, count, start, &written);
}

// The console's cursor can always be read while there is a console, so the
// console never asks for this; without one, output has no effect anyway.
void Win32ConsoleTerminal::write_at_unknown_cursor(std::string_view, std::uint8_t) {}

void Win32ConsoleTerminal::beep() {
    Beep(3000, 100);
}

// Input mode 0: no line editing, no echo, and Ctrl+C arrives as a key.
bool Win32ConsoleTerminal::enter_raw_input() {
    return GetConsoleMode(input_, &saved_input_mode_) && SetConsoleMode(input_, 0);
}

bool Win32ConsoleTerminal::leave_raw_input() {
    return SetConsoleMode(input_, saved_input_mode_) != FALSE;
}

bool Win32ConsoleTerminal::read_event(console::KeyEvent& event) {
    INPUT_RECORD record{};
    DWORD read = 0;
    if (!ReadConsoleInputA(input_, &record, 1, &read) || read != 1) return false;
    event = key_event_of(record);
    return true;
}

std::span<const console::KeyEvent> Win32ConsoleTerminal::pending_events() {
    peeked_events_.clear();
    DWORD count = 0;
    if (!GetNumberOfConsoleInputEvents(input_, &count) || count == 0) return {};
    peeked_records_.resize(count);
    DWORD seen = 0;
    if (!PeekConsoleInputA(input_, peeked_records_.data(), count, &seen)) return {};
    for (DWORD i = 0; i < seen; ++i)
        peeked_events_.push_back(key_event_of(peeked_records_[i]));
    return peeked_events_;
}

void Win32ConsoleTerminal::sleep_milliseconds(int milliseconds) {
    Sleep(static_cast<DWORD>(std::max(milliseconds, 0)));
}

// The console's input handle is signalled while any event is pending, so an
// empty queue lets a key end the pace's wait at once. Events already queued
// (the console polls without removing them, and the release of the key that
// started the rain stays there) would end every wait at once: then the wait
// looks for a new event every few milliseconds.
void Win32ConsoleTerminal::wait_for_input(std::int64_t nanoseconds) {
    constexpr DWORD look_interval_ms = 4;
    auto remaining = static_cast<DWORD>((nanoseconds + 999'999) / 1'000'000);
    DWORD queued = 0;
    if (!is_open(input_) || !GetNumberOfConsoleInputEvents(input_, &queued)) {
        Sleep(remaining);
        return;
    }
    if (queued == 0) {
        WaitForSingleObject(input_, remaining);
        return;
    }
    for (DWORD now_queued = queued; remaining > 0 && now_queued <= queued;) {
        const DWORD step = std::min(remaining, look_interval_ms);
        Sleep(step);
        remaining -= step;
        if (!GetNumberOfConsoleInputEvents(input_, &now_queued)) return;
    }
}

}  // namespace platform
