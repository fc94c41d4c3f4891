#include "vt/ascii_keys.h"

#include <array>
#include <string_view>

namespace vt {
namespace {

struct KeyOfByte {
    std::uint16_t virtual_key = 0;
    std::uint32_t modifiers = 0;
    std::uint8_t character = 0;
};

// Punctuation keys of a US layout: the unshifted legend, the shifted one, the key.
struct PunctuationKey {
    char plain;
    char shifted;
    std::uint16_t virtual_key;
};

constexpr std::array<PunctuationKey, 11> punctuation_keys{{
    {';', ':', 0xBA},
    {'=', '+', 0xBB},
    {',', '<', 0xBC},
    {'-', '_', 0xBD},
    {'.', '>', 0xBE},
    {'/', '?', 0xBF},
    {'`', '~', 0xC0},
    {'[', '{', 0xDB},
    {'\\', '|', 0xDC},
    {']', '}', 0xDD},
    {'\'', '"', 0xDE},
}};

// Shift with the digit keys 0 to 9.
constexpr std::string_view shifted_digits = ")!@#$%^&*(";

// Control bytes that are not Ctrl with the letter of the same position.
struct ControlKey {
    std::uint8_t byte;
    KeyOfByte key;
};

constexpr std::array<ControlKey, 10> special_control_keys{{
    {0x00, {0x20, console::left_ctrl_pressed, 0x00}},  // Ctrl+Space
    {0x08, {0x48, console::left_ctrl_pressed, 0x08}},  // Ctrl+H (Backspace sends 0x7F)
    {0x09, {0x09, 0, 0x09}},                           // Tab
    {0x0A, {0x0D, console::left_ctrl_pressed, 0x0A}},  // Ctrl+Enter
    {0x0D, {0x0D, 0, 0x0D}},                           // Enter
    {0x1B, {0x1B, 0, 0x1B}},                           // Esc
    {0x1C, {0xDC, console::left_ctrl_pressed, 0x1C}},  // Ctrl+backslash
    {0x1D, {0xDD, console::left_ctrl_pressed, 0x1D}},  // Ctrl+]
    {0x1E, {0x36, console::left_ctrl_pressed, 0x1E}},  // Ctrl+6 (Ctrl+^)
    {0x1F, {0xBD, console::left_ctrl_pressed, 0x1F}},  // Ctrl+minus (Ctrl+_)
}};

constexpr void add_letters_and_digits(std::array<KeyOfByte, 128>& keys) {
    for (std::uint8_t i = 0; i < 26; ++i) {
        const auto letter = static_cast<std::uint16_t>('A' + i);
        keys['a' + i] = {letter, 0, static_cast<std::uint8_t>('a' + i)};
        keys['A' + i] = {letter, console::shift_pressed, static_cast<std::uint8_t>('A' + i)};
        keys[1 + i] = {letter, console::left_ctrl_pressed, static_cast<std::uint8_t>(1 + i)};
    }
    for (std::uint8_t i = 0; i < 10; ++i) {
        const auto digit = static_cast<std::uint16_t>('0' + i);
        keys['0' + i] = {digit, 0, static_cast<std::uint8_t>('0' + i)};
        keys[static_cast<std::uint8_t>(shifted_digits[i])] = {
            digit, console::shift_pressed, static_cast<std::uint8_t>(shifted_digits[i])};
    }
}

constexpr void add_punctuation(std::array<KeyOfByte, 128>& keys) {
    for (const PunctuationKey& key : punctuation_keys) {
        keys[static_cast<std::uint8_t>(key.plain)] = {key.virtual_key, 0,
                                                      static_cast<std::uint8_t>(key.plain)};
        keys[static_cast<std::uint8_t>(key.shifted)] = {key.virtual_key, console::shift_pressed,
                                                        static_cast<std::uint8_t>(key.shifted)};
    }
    keys[' '] = {0x20, 0, ' '};
    keys[0x7F] = {0x08, 0, 0x08};  // Backspace
}

constexpr std::array<KeyOfByte, 128> make_ascii_keys() {
    std::array<KeyOfByte, 128> keys{};
    add_letters_and_digits(keys);
    add_punctuation(keys);
    for (const ControlKey& control : special_control_keys)
        keys[control.byte] = control.key;
    return keys;
}

constexpr std::array<KeyOfByte, 128> ascii_keys = make_ascii_keys();

}  // namespace

console::KeyEvent ascii_key_event(std::uint8_t byte) {
    const KeyOfByte& key = ascii_keys[byte & 0x7F];
    return console::KeyEvent{true, key.virtual_key, key.modifiers, key.character};
}

}  // namespace vt
