#include "vt/key_decoder.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "console/control_bytes.h"
#include "console/cp437.h"
#include "vt/ascii_keys.h"

namespace vt {
namespace {

using console::bell;
using console::escape;

constexpr std::uint16_t largest_parameter = 9999;  // larger numbers name no key either

constexpr bool is_final_byte(std::uint8_t byte) {
    return byte >= 0x40 && byte <= 0x7E;
}
constexpr bool is_digit(std::uint8_t byte) {
    return byte >= '0' && byte <= '9';
}
constexpr bool is_control(std::uint8_t byte) {
    return byte < 0x20 || byte == console::del;
}
constexpr bool starts_string(std::uint8_t byte) {
    return byte == ']' || byte == 'P' || byte == '_';  // OSC, DCS, APC
}

}  // namespace

KeyDecoder::KeyDecoder(Options options) : options_(options) {
    options_.escape_timeout_ms = std::max(options_.escape_timeout_ms, 0);
}

void KeyDecoder::feed(std::string_view bytes, std::int64_t now_ms) {
    advance(now_ms);  // what waited too long is decided before newer bytes are read
    for (char byte : bytes) {
        while (!consume(static_cast<std::uint8_t>(byte))) {
        }
    }
    if (!bytes.empty()) last_byte_ms_ = now_ms;
}

void KeyDecoder::advance(std::int64_t now_ms) {
    if (state_ == State::ground) return;
    if (now_ms - last_byte_ms_ >= options_.escape_timeout_ms) decide_held_prefix();
}

int KeyDecoder::milliseconds_until_decision(std::int64_t now_ms) const {
    if (state_ == State::ground) return -1;
    const std::int64_t remaining = last_byte_ms_ + options_.escape_timeout_ms - now_ms;
    return static_cast<int>(
        std::clamp<std::int64_t>(remaining, 0, std::numeric_limits<int>::max()));
}

std::span<const console::KeyEvent> KeyDecoder::events() const {
    return std::span<const console::KeyEvent>(events_).subspan(first_);
}

bool KeyDecoder::has_events() const {
    return first_ < events_.size();
}

console::KeyEvent KeyDecoder::take() {
    if (!has_events()) return console::KeyEvent{.pressed = false};
    const console::KeyEvent event = events_[first_++];
    if (first_ == events_.size()) {
        events_.clear();  // keeps the capacity: no allocation once warmed up
        first_ = 0;
    }
    return event;
}

bool KeyDecoder::consume(std::uint8_t byte) {
    switch (state_) {
        case State::ground:
            return consume_in_ground(byte);
        case State::escape:
            return consume_in_escape(byte);
        case State::csi:
            return consume_in_csi(byte);
        case State::linux_function:
            return consume_in_linux_function(byte);
        case State::ss3:
            return consume_in_ss3(byte);
        case State::x10_mouse:
            return consume_in_x10_mouse(byte);
        case State::string:
            return consume_in_string(byte);
        case State::string_escape:
            return consume_in_string_escape(byte);
        case State::utf8:
            return consume_in_utf8(byte);
    }
    return true;
}

bool KeyDecoder::consume_in_ground(std::uint8_t byte) {
    if (byte == escape) {
        state_ = State::escape;
        alt_prefix_ = false;
        return true;
    }
    begin_key(byte, false);
    return true;
}

// After ESC: a sequence introducer, a second ESC, or a key typed with Alt (the
// terminal sends Alt+key as ESC and the key's bytes).
bool KeyDecoder::consume_in_escape(std::uint8_t byte) {
    if (byte == escape) {
        if (alt_prefix_) emit(ascii_key_event(escape), true);  // ESC ESC ESC: Alt+Esc, then ESC
        alt_prefix_ = !alt_prefix_;
        return true;
    }
    if (byte == '[') {
        begin_sequence(State::csi, SequenceIntroducer::csi);
    } else if (byte == 'O') {
        begin_sequence(State::ss3, SequenceIntroducer::ss3);
    } else if (starts_string(byte)) {
        emit_alt_prefix_as_esc();  // a string is no key, so no Alt for it
        state_ = State::string;
        string_introducer_ = byte;
        sequence_started_ = false;
    } else if (alt_prefix_) {
        emit(ascii_key_event(escape), true);  // ESC ESC and a key: Alt+Esc, then the key
        begin_key(byte, false);
    } else {
        begin_key(byte, true);
    }
    return true;
}

bool KeyDecoder::consume_in_csi(std::uint8_t byte) {
    if (!sequence_started_ && byte == '[') {
        state_ = State::linux_function;
        sequence_.introducer = SequenceIntroducer::linux_function;
        sequence_started_ = true;
        return true;
    }
    if (!sequence_started_ && byte == 'M') {  // X10 mouse report: three raw bytes follow
        state_ = State::x10_mouse;
        mouse_bytes_left_ = 3;
        return true;
    }
    // rxvt ends Shift+key with '$' where other sequences have an intermediate byte.
    const bool rxvt_shift_suffix =
        byte == '$' && !sequence_malformed_ && sequence_.parameter_count == 1;
    if (is_final_byte(byte) || rxvt_shift_suffix) {
        finish_sequence(static_cast<char>(byte));
        return true;
    }
    if (byte >= 0x20 && byte <= 0x3F) return add_parameter_byte(byte);
    cut_sequence_short('[');
    return false;
}

bool KeyDecoder::consume_in_linux_function(std::uint8_t byte) {
    if (is_final_byte(byte)) {
        finish_sequence(static_cast<char>(byte));
        return true;
    }
    cut_sequence_short('[');
    return false;
}

bool KeyDecoder::consume_in_ss3(std::uint8_t byte) {
    if (is_final_byte(byte)) {
        finish_sequence(static_cast<char>(byte));
        return true;
    }
    if (is_digit(byte) || byte == ';') return add_parameter_byte(byte);
    cut_sequence_short('O');
    return false;
}

bool KeyDecoder::consume_in_x10_mouse(std::uint8_t) {
    if (--mouse_bytes_left_ == 0) {
        emit_alt_prefix_as_esc();
        return_to_ground();
    }
    return true;
}

// The text of a string is skipped up to BEL or ESC \. A control byte right after
// the introducer shows that it was Alt with the introducer's key instead.
bool KeyDecoder::consume_in_string(std::uint8_t byte) {
    if (byte == bell) {
        return_to_ground();
        return true;
    }
    if (byte == escape) {
        state_ = State::string_escape;
        return true;
    }
    if (!sequence_started_ && is_control(byte)) {
        emit(ascii_key_event(string_introducer_), true);
        return_to_ground();
        return false;
    }
    sequence_started_ = true;
    return true;
}

// ESC inside a string: ESC \ ends it; any other ESC means the string was cut off
// and a new sequence or key begins.
bool KeyDecoder::consume_in_string_escape(std::uint8_t byte) {
    if (byte == '\\') {
        return_to_ground();
        return true;
    }
    if (!sequence_started_) emit(ascii_key_event(string_introducer_), true);
    state_ = State::escape;
    alt_prefix_ = false;
    return false;
}

bool KeyDecoder::consume_in_utf8(std::uint8_t byte) {
    switch (utf8_.add(byte)) {
        case runtime::Utf8Assembler::Step::incomplete:
            return true;
        case runtime::Utf8Assembler::Step::complete:
            emit_character(utf8_.code_point(), alt_prefix_);
            return_to_ground();
            return true;
        case runtime::Utf8Assembler::Step::invalid:
            break;
    }
    emit_alt_prefix_as_esc();
    return_to_ground();
    return false;
}

void KeyDecoder::begin_sequence(State state, SequenceIntroducer introducer) {
    state_ = state;
    sequence_ = ControlSequence{.introducer = introducer};
    sequence_started_ = false;
    sequence_malformed_ = false;
}

// Digits and separators make the parameters; private markers ("<=>?"), sub-
// parameters (':') and intermediate bytes belong to reports, not to keys.
bool KeyDecoder::add_parameter_byte(std::uint8_t byte) {
    sequence_started_ = true;
    if (sequence_.parameter_count == 0) sequence_.parameter_count = 1;
    if (is_digit(byte)) {
        std::uint16_t& value = sequence_.parameters[sequence_.parameter_count - 1u];
        value =
            static_cast<std::uint16_t>(std::min<int>(value * 10 + (byte - '0'), largest_parameter));
    } else if (byte == ';' && sequence_.parameter_count < max_sequence_parameters) {
        ++sequence_.parameter_count;
    } else {
        sequence_malformed_ = true;
    }
    return true;
}

void KeyDecoder::finish_sequence(char final_byte) {
    sequence_.final_byte = final_byte;
    const std::optional<console::KeyEvent> key =
        sequence_malformed_ ? std::nullopt : key_of_sequence(sequence_);
    if (key) {
        emit(*key, alt_prefix_);
    } else {
        emit_alt_prefix_as_esc();  // an unknown sequence is skipped whole
    }
    return_to_ground();
}

// A sequence that ended early (a control byte, a timeout): with nothing after the
// introducer it was Alt with the introducer's key; otherwise it is dropped.
void KeyDecoder::cut_sequence_short(std::uint8_t introducer) {
    emit_alt_prefix_as_esc();
    if (!sequence_started_) emit(ascii_key_event(introducer), true);
    return_to_ground();
}

// A key that starts with `byte` (not ESC), Alt+key when `alt`.
void KeyDecoder::begin_key(std::uint8_t byte, bool alt) {
    return_to_ground();
    if (byte < 0x80) {
        emit(ascii_key_event(byte), alt);
        return;
    }
    if (options_.utf8) {
        if (utf8_.start(byte)) {
            state_ = State::utf8;
            alt_prefix_ = alt;
        } else if (alt) {
            emit(ascii_key_event(escape), false);  // ESC and a stray byte: Esc, byte skipped
        }
        return;
    }
    // Without UTF-8 the upper half is in the terminal's own 8-bit character set,
    // which cannot be known for sure. Latin-1 is the common one: its letters are
    // converted where code page 437 has them; its C1 controls (0x80..0x9F) and
    // the characters code page 437 lacks are skipped.
    if (byte < 0xA0) {
        if (alt) emit(ascii_key_event(escape), false);
        return;
    }
    emit_character(byte, alt);
}

void KeyDecoder::decide_held_prefix() {
    switch (state_) {
        case State::ground:
            return;
        case State::escape:
            emit(ascii_key_event(escape), alt_prefix_);  // the Esc key, Alt+Esc after ESC ESC
            break;
        case State::csi:
        case State::linux_function:
            cut_sequence_short('[');
            break;
        case State::ss3:
            cut_sequence_short('O');
            break;
        case State::string_escape:
            if (!sequence_started_) {
                emit(ascii_key_event(string_introducer_), true);
                emit(ascii_key_event(escape), false);
            }
            break;
        case State::string:
            if (!sequence_started_) emit(ascii_key_event(string_introducer_), true);
            break;
        case State::x10_mouse:
        case State::utf8:
            emit_alt_prefix_as_esc();
            break;
    }
    return_to_ground();
}

void KeyDecoder::emit(console::KeyEvent event, bool alt) {
    if (alt) event.modifiers |= console::left_alt_pressed;
    events_.push_back(event);
}

// A character beyond ASCII types its code page 437 byte, from no key of the table
// (virtual key 0); a character the code page lacks types nothing.
void KeyDecoder::emit_character(char32_t code_point, bool alt) {
    const std::optional<std::uint8_t> byte = console::unicode_to_cp437(code_point);
    if (!byte) return;
    emit(console::KeyEvent{.pressed = true, .virtual_key = 0, .modifiers = 0, .character = *byte},
         alt);
}

// An ESC that prefixed something which turned out not to be a key was the Esc key.
void KeyDecoder::emit_alt_prefix_as_esc() {
    if (alt_prefix_) emit(ascii_key_event(escape), false);
    alt_prefix_ = false;
}

void KeyDecoder::return_to_ground() {
    state_ = State::ground;
    alt_prefix_ = false;
}

}  // namespace vt
