#include "platform/win32/win32_console_terminal.h"

#include <algorithm>
#include <utility>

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

// The console host copies a write's cells through a shared heap of 64 KB; a
// screen buffer of 255 by 255 cells is nearly four times that, so a larger
// area goes out in bands of rows that stay well inside it.
constexpr int cells_per_write = 8000;

void console_bell() {
    Beep(3000, 100);
}

}  // namespace

Win32ConsoleTerminal::Win32ConsoleTerminal(Bell bell)
    : input_(open_console_device("CONIN$")),
      output_(open_console_device("CONOUT$")),
      bell_(bell ? std::move(bell) : Bell(console_bell)) {
    CONSOLE_SCREEN_BUFFER_INFO buffer{};
    if (!is_open(input_) || !is_open(output_) || !GetConsoleScreenBufferInfo(output_, &buffer))
        return;
    // The whole screen buffer, not just its visible window: positions count
    // from the buffer's first line.
    info_ = console::ScreenInfo{eight_bit_size(buffer.dwSize.X), eight_bit_size(buffer.dwSize.Y),
                                static_cast<std::uint8_t>(buffer.wAttributes & 0xFF)};
    buffer_width_ = buffer.dwSize.X;
    shown_.resize(std::size_t{info_.width} * info_.height);
    peek_input();
}

Win32ConsoleTerminal::~Win32ConsoleTerminal() {
    if (is_open(input_)) CloseHandle(input_);
    if (is_open(output_)) CloseHandle(output_);
}

Win32ConsoleTerminal::ShownCell& Win32ConsoleTerminal::shown(console::Position position) {
    return shown_[static_cast<std::size_t>(position.row - 1) * info_.width +
                  static_cast<std::size_t>(position.column - 1)];
}

bool Win32ConsoleTerminal::changed(const console::Screen& screen, console::Position position) {
    if (!screen.drawn(position)) return false;
    const ShownCell& now = shown(position);
    return !now.known || now.cell != screen.cell(position);
}

// The shape first, so that a cursor being hidden never shows on its way; the
// bells last, each after what came before it is on the screen; the keys typed
// meanwhile are taken in with the frame.
void Win32ConsoleTerminal::present(const console::Screen& screen) {
    if (shown_.empty()) return;
    send_cursor_shape(screen);
    catch_up_clears_and_scrolls(screen);
    draw_differences(screen);
    place_cursor(screen);
    for (; bells_seen_ != screen.bells(); ++bells_seen_)
        bell_();
    peek_input();
}

// A clear goes out as the console's own fill, two calls for the whole screen
// whatever frame came before; scrolls since the last frame as the console's
// own scroll, which moves the shell's text with the program's as a console
// does.
void Win32ConsoleTerminal::catch_up_clears_and_scrolls(const console::Screen& screen) {
    if (screen.clears() != clears_seen_) {
        clears_seen_ = screen.clears();
        scrolls_seen_ = screen.scrolls();
        fill(screen.clear_cell());
        return;
    }
    if (screen.scrolls() != scrolls_seen_) {
        scroll_up(screen.scrolls() - scrolls_seen_, screen.scroll_attribute());
        scrolls_seen_ = screen.scrolls();
    }
}

void Win32ConsoleTerminal::fill(console::Cell cell) {
    DWORD written = 0;
    // One stretch from the top-left corner covers the screen when its rows are
    // the buffer's; a buffer wider than 255 columns is filled a row at a time.
    const bool one_stretch = buffer_width_ == info_.width;
    const int stretches = one_stretch ? 1 : info_.height;
    const DWORD length = one_stretch ? DWORD{info_.width} * info_.height : DWORD{info_.width};
    for (int row = 0; row < stretches; ++row) {
        const COORD start{0, static_cast<SHORT>(row)};
        FillConsoleOutputCharacterA(output_, static_cast<CHAR>(cell.glyph), length, start,
                                    &written);
        FillConsoleOutputAttribute(output_, cell.attribute, length, start, &written);
    }
    std::fill(shown_.begin(), shown_.end(), ShownCell{cell, true});
}

void Win32ConsoleTerminal::scroll_up(std::uint32_t rows, std::uint8_t attribute) {
    const console::Cell blank{' ', attribute};
    if (rows >= info_.height) {
        fill(blank);
        return;
    }
    const auto moved_rows = static_cast<SHORT>(rows);
    const SHORT right = static_cast<SHORT>(info_.width - 1);
    const SHORT bottom = static_cast<SHORT>(info_.height - 1);
    // The rows below the first `rows` move to the top within the screen; those
    // they leave behind are blanked. (A move of the whole screen to a row above
    // the top is the same on Windows, but Wine rejects its negative target.)
    const SMALL_RECT moved{0, moved_rows, right, bottom};
    const SMALL_RECT screen{0, 0, right, bottom};
    const CHAR_INFO blank_info = char_info_of(blank);
    ScrollConsoleScreenBufferA(output_, &moved, &screen, COORD{0, 0}, &blank_info);
    const auto row_length = static_cast<std::ptrdiff_t>(info_.width);
    std::move(shown_.begin() + row_length * moved_rows, shown_.end(), shown_.begin());
    // What the scroll left at the bottom depends on how far it went; the
    // screen has those rows drawn, so the next cells out make them right.
    std::fill(shown_.end() - row_length * moved_rows, shown_.end(), ShownCell{});
}

// One write of the rectangle round every changed cell when the program drew
// all of it, as during the rain; otherwise one write for each run of changed
// drawn cells on a row, so that no cell the program never drew is written.
void Win32ConsoleTerminal::draw_differences(const console::Screen& screen) {
    const int rows = std::min<int>(screen.height(), info_.height);
    const int columns = std::min<int>(screen.width(), info_.width);
    int left = columns + 1, right = 0, top = rows + 1, bottom = 0;
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= columns; ++column) {
            if (!changed(screen, {column, row})) continue;
            left = std::min(left, column);
            right = std::max(right, column);
            top = std::min(top, row);
            bottom = row;
        }
    }
    if (bottom == 0) return;

    bool all_drawn = true;
    for (int row = top; row <= bottom && all_drawn; ++row)
        for (int column = left; column <= right && all_drawn; ++column)
            all_drawn = screen.drawn({column, row});
    if (all_drawn) {
        write_rectangle(screen, left, top, right, bottom);
        return;
    }
    for (int row = top; row <= bottom; ++row) {
        int first_changed = 0;
        int last_changed = 0;
        for (int column = left; column <= right + 1; ++column) {
            const console::Position position{column, row};
            if (column <= right && screen.drawn(position)) {
                if (changed(screen, position)) {
                    if (first_changed == 0) first_changed = column;
                    last_changed = column;
                }
                continue;
            }
            if (first_changed != 0) write_rectangle(screen, first_changed, row, last_changed, row);
            first_changed = 0;
        }
    }
}

void Win32ConsoleTerminal::write_rectangle(const console::Screen& screen, int left, int top,
                                           int right, int bottom) {
    const int width = right - left + 1;
    const int band_rows = std::max(1, cells_per_write / width);
    for (int band_top = top; band_top <= bottom; band_top += band_rows) {
        const int band_bottom = std::min(bottom, band_top + band_rows - 1);
        frame_.clear();
        for (int row = band_top; row <= band_bottom; ++row) {
            for (int column = left; column <= right; ++column) {
                const console::Cell cell = screen.cell({column, row});
                frame_.push_back(char_info_of(cell));
                shown({column, row}) = ShownCell{cell, true};
            }
        }
        SMALL_RECT area{static_cast<SHORT>(left - 1), static_cast<SHORT>(band_top - 1),
                        static_cast<SHORT>(right - 1), static_cast<SHORT>(band_bottom - 1)};
        const COORD size{static_cast<SHORT>(width), static_cast<SHORT>(band_bottom - band_top + 1)};
        WriteConsoleOutputA(output_, frame_.data(), size, COORD{0, 0}, &area);
    }
}

// Only when the program moved it: between frames the cursor stays wherever
// output by other means left it.
void Win32ConsoleTerminal::place_cursor(const console::Screen& screen) {
    const std::optional<console::Position> cursor = screen.cursor();
    if (!cursor || cursor == placed_cursor_ || !screen.contains(*cursor)) return;
    if (SetConsoleCursorPosition(output_, coord_of(*cursor))) placed_cursor_ = cursor;
}

// Through standard output, as the console's own programs do: with standard
// output redirected away from the console the shape stays as it is.
void Win32ConsoleTerminal::send_cursor_shape(const console::Screen& screen) {
    const std::optional<console::CursorShape> shape = screen.cursor_shape();
    if (!shape || shape == sent_shape_) return;
    const CONSOLE_CURSOR_INFO info = cursor_info_of(*shape);
    SetConsoleCursorInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info);
    sent_shape_ = shape;
}

// The console's processed output carries out the control bytes, wraps and
// scrolls, and leaves its cursor after the text, where the shell or a later
// message on standard output goes on; the attribute is the console's for the
// span of the write only, so the shell keeps its colours.
void Win32ConsoleTerminal::write_unplaced(std::string_view bytes, std::uint8_t attribute) {
    if (shown_.empty()) return;
    CONSOLE_SCREEN_BUFFER_INFO buffer{};
    const bool recolour = GetConsoleScreenBufferInfo(output_, &buffer) &&
                          (buffer.wAttributes & 0xFF) != attribute;
    if (recolour)
        SetConsoleTextAttribute(output_, static_cast<WORD>((buffer.wAttributes & ~0xFF) | attribute));
    while (!bytes.empty()) {
        DWORD written = 0;
        if (!WriteConsoleA(output_, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                           nullptr) ||
            written == 0)
            break;
        bytes.remove_prefix(std::min<std::size_t>(written, bytes.size()));
    }
    if (recolour) SetConsoleTextAttribute(output_, buffer.wAttributes);
    // The text may have scrolled the buffer and has moved the cursor.
    std::fill(shown_.begin(), shown_.end(), ShownCell{});
    placed_cursor_.reset();
}

// Input mode 0: no line editing, no echo, and Ctrl+C arrives as a key.
bool Win32ConsoleTerminal::enter_raw_input() {
    return GetConsoleMode(input_, &saved_input_mode_) && SetConsoleMode(input_, 0);
}

bool Win32ConsoleTerminal::leave_raw_input() {
    return SetConsoleMode(input_, saved_input_mode_) != FALSE;
}

// The console's input queue as last looked at. The console asks at every step
// of the rain; a look costs two calls, so it is taken with each frame and
// wait instead, which is when the pace could act on a key anyway.
std::optional<std::span<const console::KeyEvent>> Win32ConsoleTerminal::waiting_events() {
    return std::span<const console::KeyEvent>(peeked_events_);
}

void Win32ConsoleTerminal::peek_input() {
    peeked_events_.clear();
    DWORD count = 0;
    if (!is_open(input_) || !GetNumberOfConsoleInputEvents(input_, &count) || count == 0) return;
    peeked_records_.resize(count);
    DWORD seen = 0;
    if (!PeekConsoleInputA(input_, peeked_records_.data(), count, &seen)) return;
    for (DWORD i = 0; i < seen; ++i)
        peeked_events_.push_back(key_event_of(peeked_records_[i]));
}

bool Win32ConsoleTerminal::read_event(console::KeyEvent& event) {
    INPUT_RECORD record{};
    DWORD read = 0;
    const bool ok = ReadConsoleInputA(input_, &record, 1, &read) && read == 1;
    if (ok) event = key_event_of(record);
    peek_input();
    return ok;
}

void Win32ConsoleTerminal::sleep_milliseconds(int milliseconds) {
    Sleep(static_cast<DWORD>(std::max(milliseconds, 0)));
    peek_input();
}

// The console's input handle is signalled while any event is pending, so an
// empty queue lets a key end the pace's wait at once. Events already queued
// (the console polls without removing them, and the release of the key that
// started the rain stays there) would end every wait at once: then the wait
// looks for a new event every few milliseconds, each look timed from the
// clock so that the lateness of every sleep (a millisecond or so under Wine)
// does not add up over a frame's wait.
void Win32ConsoleTerminal::wait_for_input(std::int64_t nanoseconds) {
    constexpr std::int64_t look_interval_ns = 4'000'000;
    const auto milliseconds_in = [](std::int64_t span_ns) {
        return static_cast<DWORD>((std::max<std::int64_t>(span_ns, 0) + 999'999) / 1'000'000);
    };
    DWORD queued = 0;
    if (!is_open(input_) || !GetNumberOfConsoleInputEvents(input_, &queued)) {
        Sleep(milliseconds_in(nanoseconds));
    } else if (queued == 0) {
        WaitForSingleObject(input_, milliseconds_in(nanoseconds));
    } else {
        const std::int64_t deadline = now_ns() + nanoseconds;
        for (DWORD now_queued = queued; now_queued <= queued;) {
            const std::int64_t left = deadline - now_ns();
            if (left <= 0) break;
            Sleep(milliseconds_in(std::min(left, look_interval_ns)));
            if (!GetNumberOfConsoleInputEvents(input_, &now_queued)) break;
        }
    }
    peek_input();
}

}  // namespace platform
