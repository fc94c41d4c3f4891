#pragma once

#include <cstdint>

#include "console/key_event.h"

namespace test_support {

// Key events as a console's keyboard delivers them.
constexpr console::KeyEvent press(std::uint16_t virtual_key, std::uint8_t character = 0,
                                  std::uint32_t modifiers = 0) {
    return console::KeyEvent{true, virtual_key, modifiers, character};
}

constexpr console::KeyEvent release(std::uint16_t virtual_key, std::uint8_t character = 0) {
    return console::KeyEvent{false, virtual_key, 0, character};
}

// A letter key without modifiers, named by the lower-case letter it types.
constexpr console::KeyEvent letter(char lower_case) {
    return press(static_cast<std::uint16_t>(lower_case - 'a' + 'A'),
                 static_cast<std::uint8_t>(lower_case));
}

constexpr console::KeyEvent enter_key() {
    return press(console::vk_enter, '\r');
}

// Keys that type no character: a read returns 0 for each and leaves its code
// waiting for the next read.
constexpr console::KeyEvent up_arrow() {
    return press(console::vk_up);
}

constexpr console::KeyEvent f1_key() {
    return press(console::vk_f1);
}

// Queued with MemoryTerminal::queue_event_after_polls, a key typed only once a
// read waits for it: no run looks at the pending keys this often.
inline constexpr int typed_when_read = 1'000'000'000;

}  // namespace test_support
