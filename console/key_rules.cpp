/*
 * Turns key events into the values a read delivers, and tells whether unread events hold a key.
 * Both paths find the key's table row and let the modifiers choose its column, but reading first
 * takes any character the event carries.
 */
#include "console/key_rules.h"

#include <cstdint>

namespace console {
namespace {

constexpr bool is_letter_key(std::uint16_t virtual_key) {
    return virtual_key >= 'A' && virtual_key <= 'Z';  // a letter key's code is its capital
}

constexpr int as_signed_byte(std::uint8_t byte) {
    // Byte 0x82 becomes -126; is_extended_value rejects negatives, so such a character is not
    // mistaken for an extended key.
    return static_cast<std::int8_t>(byte);
}

}  // namespace

int choose_key_value(const KeyTableRow& row, const KeyEvent& event) {
    // Ctrl+Alt+A takes the Alt column, 0x100 | 30 = 286.
    if (event.modifiers & alt_pressed) return row.alt;
    if (event.modifiers & ctrl_pressed) return row.ctrl;
    if (event.modifiers & shift_pressed) return row.shift;
    if (is_letter_key(row.virtual_key)) return as_signed_byte(event.character);
    return row.plain;
}

std::optional<int> read_value_of(const KeyEvent& event) {
    if (!event.pressed) return std::nullopt;
    // The table and the modifiers matter only when the character is 0.
    if (event.character != 0) return as_signed_byte(event.character);

    std::uint16_t virtual_key = event.virtual_key;
    // With Num Lock on, the keypad's decimal key reports itself as Delete.
    if ((event.modifiers & num_lock_on) && virtual_key == vk_delete)
        virtual_key = vk_keypad_decimal;

    const KeyTableRow* row = find_key_row(virtual_key);
    if (row == nullptr) return std::nullopt;
    const int value = choose_key_value(*row, event);
    if (value == no_value) return std::nullopt;
    return value;
}

bool counts_as_waiting_key(const KeyEvent& event) {
    if (!event.pressed) return false;
    if (event.virtual_key == vk_shift || event.virtual_key == vk_control ||
        event.virtual_key == vk_alt)
        return false;
    const KeyTableRow* row = find_key_row(event.virtual_key);
    // Ctrl+1 has a row but no_value under Ctrl, so it does not count.
    return row != nullptr && choose_key_value(*row, event) != no_value;
}

bool any_waiting_key(std::span<const KeyEvent> events) {
    for (const KeyEvent& event : events)
        if (counts_as_waiting_key(event)) return true;
    return false;
}

bool any_waiting_key(const std::optional<std::span<const KeyEvent>>& events) {
    // Testing for the empty optional first keeps it from being dereferenced; an empty span gives
    // false.
    return !events || any_waiting_key(*events);
}

}  // namespace console
