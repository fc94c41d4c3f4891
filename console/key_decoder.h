#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_event.h"

namespace console {

// Turns the bytes a terminal sends for key presses into key events with virtual-key
// codes, modifier state and the code page 437 character they type, as a native
// console would report them. Pure: time is passed in, so the handling of a lone
// ESC (the Esc key, or the start of a sequence or of an Alt combination still on
// its way) is testable without a terminal.
class KeyDecoder {
public:
    struct Options {
        bool utf8 = true;               // input characters arrive as UTF-8
        int escape_timeout_ms = 50;     // how long an ESC may wait for what follows
    };

    KeyDecoder() : KeyDecoder(Options{}) {}
    explicit KeyDecoder(Options options);

    // Bytes as they arrived, at a monotonic time in milliseconds.
    void feed(std::string_view bytes, std::int64_t now_ms);
    // Lets time pass without input: an incomplete ESC prefix older than the timeout
    // is decided (a lone ESC becomes the Esc key).
    void advance(std::int64_t now_ms);
    // Milliseconds until advance() can decide a held-back prefix; -1 when none.
    int milliseconds_until_decision(std::int64_t now_ms) const;

    // Decoded events, oldest first; nothing is removed by looking.
    std::span<const KeyEvent> events() const;
    bool has_events() const;
    // Removes and returns the oldest event; only when has_events().
    KeyEvent take();

private:
    Options options_;
    std::vector<KeyEvent> events_;
    std::size_t first_ = 0;
    std::string held_;  // bytes of an incomplete sequence
    std::int64_t held_since_ms_ = 0;
};

}  // namespace console
