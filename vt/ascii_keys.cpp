#include "vt/ascii_keys.h"

#include <algorithm>
#include <array>

#include "console/control_bytes.h"
#include "console/key_table.h"

namespace vt {
namespace {

struct KeyOfByte {
    std::uint16_t virtual_key = 0;  // 0: no key types the byte yet
    std::uint32_t modifiers = 0;
    std::uint8_t character = 0;
};

using AsciiKeys = std::array<KeyOfByte, 128>;

// The key table's columns a terminal byte can come from. A byte several keys type
// is read as the plainest press (Enter, not Ctrl+M), and within a column as the
// key earliest in the table (Ctrl+Enter, not Ctrl+J, for a line feed).
struct Column {
    std::int16_t console::KeyTableRow::*values;
    std::uint32_t modifiers;
};

constexpr std::array<Column, 3> typing_columns{{
    {&console::KeyTableRow::plain, 0},
    {&console::KeyTableRow::shift, console::shift_pressed},
    {&console::KeyTableRow::ctrl, console::left_ctrl_pressed},
}};

// A terminal sends the main keys' bytes for the keypad, and 0x7F for Backspace, so
// neither row answers a byte through its columns.
constexpr bool answers_bytes(const console::KeyTableRow& row) {
    const bool keypad =
        row.virtual_key >= console::vk_keypad_0 && row.virtual_key <= console::vk_keypad_divide;
    return !keypad && row.virtual_key != console::vk_backspace;
}

// The character a column gives, or 0 for an extended key or none; a letter key's
// plain value is its lower-case letter, which the table leaves to the event.
constexpr std::int16_t typed_character(const console::KeyTableRow& row, const Column& column) {
    const std::int16_t value = row.*column.values;
    if (column.values == &console::KeyTableRow::plain && value == console::from_event)
        return static_cast<std::int16_t>(row.shift - 'A' + 'a');
    return value > 0 && value < 128 ? value : 0;
}

constexpr void add_typed_bytes(AsciiKeys& keys, const Column& column) {
    for (const console::KeyTableRow& row : console::key_table) {
        const std::int16_t character = typed_character(row, column);
        if (!answers_bytes(row) || character == 0) continue;
        KeyOfByte& key = keys[static_cast<std::size_t>(character)];
        if (key.virtual_key == 0)
            key = {row.virtual_key, column.modifiers, static_cast<std::uint8_t>(character)};
    }
}

// A key the table lacks stops the build: the lookup then reads past the table.
constexpr const console::KeyTableRow& row_of(std::uint16_t virtual_key) {
    return *std::find_if(console::key_table.begin(), console::key_table.end(),
                         [virtual_key](const auto& row) { return row.virtual_key == virtual_key; });
}

constexpr AsciiKeys make_ascii_keys() {
    AsciiKeys keys{};
    for (const Column& column : typing_columns)
        add_typed_bytes(keys, column);
    // What a terminal sends where the native key types otherwise: Backspace sends
    // 0x7F and types what the native one does; Ctrl+Space sends NUL.
    const auto backspace_character = static_cast<std::uint8_t>(row_of(console::vk_backspace).plain);
    keys[console::del] = {console::vk_backspace, 0, backspace_character};
    keys[console::nul] = {console::vk_space, console::left_ctrl_pressed, console::nul};
    return keys;
}

constexpr AsciiKeys ascii_keys = make_ascii_keys();

}  // namespace

console::KeyEvent ascii_key_event(std::uint8_t byte) {
    const KeyOfByte& key = ascii_keys[byte & 0x7F];
    return console::KeyEvent{true, key.virtual_key, key.modifiers, key.character};
}

}  // namespace vt
