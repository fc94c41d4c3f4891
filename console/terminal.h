#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "console/cell.h"
#include "console/key_event.h"
#include "console/screen.h"

namespace console {

// What a platform must do for a console, and nothing else. The console owns
// the screen; the platform shows it when handed it and supplies keys and time.
class Terminal {
public:
    virtual ~Terminal() = default;

    // The size and attribute found at start; all zero when there is no console.
    virtual ScreenInfo screen_info() const = 0;
    // Brings the display up to `screen`: cells, cursor, shape, clears, scrolls, bells.
    virtual void present(const Screen& screen) = 0;
    // Text before the program owns the screen, at the terminal's own cursor.
    virtual void write_unplaced(std::string_view bytes, std::uint8_t attribute) = 0;
    // Raw input (no echo, no line editing, the interrupt key a key) on and off; false on failure.
    virtual bool enter_raw_input() = 0;
    virtual bool leave_raw_input() = 0;
    // The key events that have arrived, oldest first, none removed; none at all
    // (not even an empty list) once input has failed, so every read fails at once.
    virtual std::optional<std::span<const KeyEvent>> waiting_events() = 0;
    // Waits for the next event and removes it; false when reading fails.
    virtual bool read_event(KeyEvent& event) = 0;
    // Waits until input arrives or `nanoseconds` have passed.
    virtual void wait_for_input(std::int64_t nanoseconds) = 0;
    // Does nothing for a while; keys typed meanwhile stay waiting.
    virtual void sleep_milliseconds(int milliseconds) = 0;
    // A monotonic clock, for the pace.
    virtual std::int64_t now_ns() {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

}  // namespace console
