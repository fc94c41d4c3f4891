#pragma once

#include <optional>
#include <span>

#include "console/key_event.h"
#include "console/key_table.h"

namespace console {

// The value a key press selects from its row: Alt first, then Ctrl, then Shift;
// a letter without modifiers gives the character its event carries (as a signed
// byte); any other key its no-modifier value.
int choose_key_value(const KeyTableRow& row, const KeyEvent& event);

// What a blocking key read makes of one event: nothing (the event is skipped), or
// either a character (the signed byte) or a table value, possibly extended.
std::optional<int> read_value_of(const KeyEvent& event);

// Whether the waiting-key test counts an event that is still unread.
bool counts_as_waiting_key(const KeyEvent& event);
// Whether any of the unread events counts.
bool any_waiting_key(std::span<const KeyEvent> events);
// The same of what a terminal reports waiting. A keyboard that has gone (no
// events at all) counts too: the next read fails at once, which its caller
// takes as a key, so a loop that polls until a key is waiting ends rather than
// spin on a keyboard that can never deliver one.
bool any_waiting_key(const std::optional<std::span<const KeyEvent>>& events);

constexpr bool is_extended_value(int value) {
    return value >= 0 && (value & extended_flag) != 0;
}
constexpr int extended_code(int value) {
    return value & 0xFF;
}

}  // namespace console
