#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "console/cell.h"
#include "console/key_event.h"

namespace console {

// The platform under the console: a screen of cells, a cursor, a keyboard of key
// events and a way to wait. Its operations are the primitive ones a native text
// console offers; the console's own rules (wrapping, scrolling, key values) are
// built on top of them and never live in a backend.
class Terminal {
public:
    virtual ~Terminal() = default;

    // Size and attribute found when the console was opened; all zero when there is
    // no console, in which case output has no effect and input fails.
    virtual ScreenInfo screen_info() const = 0;

    // The cursor position, for a console that keeps track of its own cursor (so
    // output by other means moves it); empty when the caller's record is the truth.
    virtual std::optional<Position> cursor_position() { return std::nullopt; }
    virtual void set_cursor_position(Position position) = 0;
    virtual void set_cursor_shape(CursorShape shape) = 0;

    // A run of cells on one row; control bytes are shown as glyphs, the cursor
    // does not move.
    virtual void put_cells(Position start, std::span<const Cell> cells) = 0;
    virtual void fill_screen(Cell cell) = 0;
    virtual void scroll_up(std::uint8_t attribute) = 0;
    // Text for a cursor whose position is not known yet (before anything has placed
    // it): the console carries out the control bytes itself.
    virtual void write_at_unknown_cursor(std::string_view bytes, std::uint8_t attribute) = 0;
    virtual void beep() = 0;

    // Raw input (no echo, no line editing, the interrupt key as a key) for the span
    // of one key read. Both report false when the settings cannot be changed.
    virtual bool enter_raw_input() = 0;
    virtual bool leave_raw_input() = 0;
    // Waits for the next event and removes it; false when reading fails.
    virtual bool read_event(KeyEvent& event) = 0;
    // The events already available, oldest first, without waiting or removing any.
    virtual std::span<const KeyEvent> pending_events() = 0;
    // True once the keyboard can no longer be read at all (the terminal has gone):
    // every read from now on fails at once.
    virtual bool input_failed() const { return false; }

    virtual void sleep_milliseconds(int milliseconds) = 0;

    // Time for the console's pace: a monotonic clock, the frame drawn since the
    // last one sent to the screen, and a wait that input arriving cuts short.
    virtual std::int64_t now_ns() {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    virtual void present() {}
    virtual void wait_for_input(std::int64_t nanoseconds) = 0;
};

}  // namespace console
