#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "console/key_event.h"
#include "runtime/utf8.h"
#include "vt/key_sequences.h"

namespace vt {

// Turns the bytes a terminal sends for key presses into key events with virtual-key
// codes, modifier state and the code page 437 character they type, as a native
// console would report them. Pure: time is passed in, so the handling of a lone
// ESC (the Esc key, or the start of a sequence or of an Alt combination still on
// its way) is testable without a terminal.
class KeyDecoder {
public:
    struct Options {
        bool utf8 = true;            // input characters arrive as UTF-8
        int escape_timeout_ms = 50;  // how long an ESC may wait for what follows
    };

    KeyDecoder() : KeyDecoder(Options{}) {}
    explicit KeyDecoder(Options options);

    // Bytes as they arrived, at a monotonic time in milliseconds.
    void feed(std::string_view bytes, std::int64_t now_ms);
    // Lets time pass without input: an incomplete ESC prefix whose last byte is
    // older than the timeout is decided (a lone ESC becomes the Esc key).
    void advance(std::int64_t now_ms);
    // Milliseconds until advance() can decide a held-back prefix; -1 when none.
    int milliseconds_until_decision(std::int64_t now_ms) const;

    // Decoded events, oldest first; nothing is removed by looking.
    std::span<const console::KeyEvent> events() const;
    bool has_events() const;
    // Removes and returns the oldest event; only when has_events() (otherwise a
    // release event, which no key rule counts).
    console::KeyEvent take();

private:
    // What the bytes read so far have started.
    enum class State : std::uint8_t {
        ground,          // nothing
        escape,          // ESC
        csi,             // ESC [ and parameters
        linux_function,  // ESC [ [
        ss3,             // ESC O and parameters
        x10_mouse,       // ESC [ M and its three raw bytes
        string,          // ESC ] , ESC P or ESC _ and the text of the string
        string_escape,   // an ESC inside a string: the terminator or a cut
        utf8,            // the first bytes of a multi-byte character
    };

    // Reads one byte in the current state; false when the byte did not belong
    // there and must be read again in the state it has left.
    bool consume(std::uint8_t byte);
    bool consume_in_ground(std::uint8_t byte);
    bool consume_in_escape(std::uint8_t byte);
    bool consume_in_csi(std::uint8_t byte);
    bool consume_in_linux_function(std::uint8_t byte);
    bool consume_in_ss3(std::uint8_t byte);
    bool consume_in_x10_mouse(std::uint8_t byte);
    bool consume_in_string(std::uint8_t byte);
    bool consume_in_string_escape(std::uint8_t byte);
    bool consume_in_utf8(std::uint8_t byte);

    void begin_sequence(State state, SequenceIntroducer introducer);
    bool add_parameter_byte(std::uint8_t byte);
    void finish_sequence(char final_byte);
    void cut_sequence_short(std::uint8_t introducer);
    void begin_key(std::uint8_t byte, bool alt);
    void decide_held_prefix();

    void emit(console::KeyEvent event, bool alt);
    void emit_character(char32_t code_point, bool alt);
    void emit_alt_prefix_as_esc();
    void return_to_ground();

    Options options_;
    std::vector<console::KeyEvent> events_;
    std::size_t first_ = 0;

    State state_ = State::ground;
    bool alt_prefix_ = false;        // an ESC came before what is being read
    bool sequence_started_ = false;  // bytes came after the introducer
    bool sequence_malformed_ = false;
    ControlSequence sequence_;
    std::uint8_t string_introducer_ = 0;
    std::uint8_t mouse_bytes_left_ = 0;
    runtime::Utf8Assembler utf8_;
    std::int64_t last_byte_ms_ = 0;
};

}  // namespace vt
