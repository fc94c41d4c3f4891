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

// Virtual-key codes the key rules name directly.
enum VirtualKey : std::uint16_t {
    vk_shift = 0x10,
    vk_control = 0x11,
    vk_menu = 0x12,  // Alt
    vk_delete = 0x2E,
    vk_decimal = 0x6E,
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
