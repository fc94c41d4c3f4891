#pragma once

#include <cstdint>

namespace console {

// Modifier and lock state as a Win32 console records it in a key event, bit for
// bit, so a native backend can pass its events through unchanged.
enum ModifierBits : std::uint32_t {
    right_alt_pressed = 0x0001,
    left_alt_pressed = 0x0002,
    right_ctrl_pressed = 0x0004,
    left_ctrl_pressed = 0x0008,
    shift_pressed = 0x0010,
    num_lock_on = 0x0020,
    alt_pressed = right_alt_pressed | left_alt_pressed,
    ctrl_pressed = right_ctrl_pressed | left_ctrl_pressed,
};

// The virtual-key codes of the keys this program knows, as a Win32 console
// numbers them. The digit and letter keys have no names here: their codes are the
// characters '0' to '9' and 'A' to 'Z'.
enum VirtualKey : std::uint16_t {
    vk_backspace = 0x08,
    vk_tab = 0x09,
    vk_clear = 0x0C,  // keypad 5 without Num Lock
    vk_enter = 0x0D,
    vk_shift = 0x10,
    vk_control = 0x11,
    vk_alt = 0x12,
    vk_escape = 0x1B,
    vk_space = 0x20,
    vk_page_up = 0x21,
    vk_page_down = 0x22,
    vk_end = 0x23,
    vk_home = 0x24,
    vk_left = 0x25,
    vk_up = 0x26,
    vk_right = 0x27,
    vk_down = 0x28,
    vk_insert = 0x2D,
    vk_delete = 0x2E,
    vk_keypad_0 = 0x60,
    vk_keypad_1 = 0x61,
    vk_keypad_2 = 0x62,
    vk_keypad_3 = 0x63,
    vk_keypad_4 = 0x64,
    vk_keypad_5 = 0x65,
    vk_keypad_6 = 0x66,
    vk_keypad_7 = 0x67,
    vk_keypad_8 = 0x68,
    vk_keypad_9 = 0x69,
    vk_keypad_multiply = 0x6A,
    vk_keypad_add = 0x6B,
    vk_keypad_subtract = 0x6D,
    vk_keypad_decimal = 0x6E,
    vk_keypad_divide = 0x6F,
    vk_f1 = 0x70,
    vk_f2 = 0x71,
    vk_f3 = 0x72,
    vk_f4 = 0x73,
    vk_f5 = 0x74,
    vk_f6 = 0x75,
    vk_f7 = 0x76,
    vk_f8 = 0x77,
    vk_f9 = 0x78,
    vk_f10 = 0x79,
    vk_f11 = 0x7A,
    vk_f12 = 0x7B,
    vk_semicolon = 0xBA,
    vk_equals = 0xBB,
    vk_comma = 0xBC,
    vk_minus = 0xBD,
    vk_full_stop = 0xBE,
    vk_slash = 0xBF,
    vk_grave_accent = 0xC0,
    vk_left_bracket = 0xDB,
    vk_backslash = 0xDC,
    vk_right_bracket = 0xDD,
    vk_apostrophe = 0xDE,
};

// One keyboard event: a press or a release of a key, with the character it
// types (0 when none) as a byte of code page 437.
struct KeyEvent {
    bool pressed = true;
    std::uint16_t virtual_key = 0;
    std::uint32_t modifiers = 0;
    std::uint8_t character = 0;
    friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

}  // namespace console
