#include "vt/key_sequences.h"

#include <algorithm>

namespace vt {
namespace {

using enum SequenceIntroducer;

// One key sequence: the introducer, the leading number of the "CSI n ~" forms (0 for
// the forms that end in a letter) and the final byte, with the key it stands for.
struct SequenceKey {
    SequenceIntroducer introducer;
    std::uint16_t number;
    char final_byte;
    std::uint16_t virtual_key;
    std::uint32_t modifiers = 0;
    std::uint8_t character = 0;
};

constexpr std::uint32_t shift = console::shift_pressed;
constexpr std::uint32_t ctrl = console::left_ctrl_pressed;

// Virtual keys of the navigation and function keys.
enum : std::uint16_t {
    tab = 0x09,
    clear = 0x0C,  // keypad 5 without Num Lock
    enter = 0x0D,
    page_up = 0x21,
    page_down = 0x22,
    end = 0x23,
    home = 0x24,
    left = 0x25,
    up = 0x26,
    right = 0x27,
    down = 0x28,
    insert = 0x2D,
    delete_key = 0x2E,
    keypad_0 = 0x60,
    keypad_multiply = 0x6A,
    keypad_add = 0x6B,
    keypad_subtract = 0x6D,
    keypad_decimal = 0x6E,
    keypad_divide = 0x6F,
    f1 = 0x70,
};

constexpr std::uint16_t function_key(int n) {
    return static_cast<std::uint16_t>(f1 + n - 1);
}
constexpr std::uint16_t keypad_digit(int n) {
    return static_cast<std::uint16_t>(keypad_0 + n);
}

constexpr SequenceKey sequence_keys[] = {
    // Cursor and editing keys; xterm, tmux, VT220 and the Linux console.
    {csi, 0, 'A', up},
    {csi, 0, 'B', down},
    {csi, 0, 'C', right},
    {csi, 0, 'D', left},
    {csi, 0, 'H', home},
    {csi, 0, 'F', end},
    {csi, 0, 'E', clear},
    {csi, 0, 'Z', tab, shift, '\t'},  // Shift+Tab
    {csi, 1, '~', home},
    {csi, 2, '~', insert},
    {csi, 3, '~', delete_key},
    {csi, 4, '~', end},
    {csi, 5, '~', page_up},
    {csi, 6, '~', page_down},
    {csi, 7, '~', home},  // rxvt
    {csi, 8, '~', end},   // rxvt
    // rxvt's shifted arrows.
    {csi, 0, 'a', up, shift},
    {csi, 0, 'b', down, shift},
    {csi, 0, 'c', right, shift},
    {csi, 0, 'd', left, shift},
    // Function keys: F1 to F4 as letters with modifiers (xterm), all as numbers.
    {csi, 0, 'P', function_key(1)},
    {csi, 0, 'Q', function_key(2)},
    {csi, 0, 'R', function_key(3)},
    {csi, 0, 'S', function_key(4)},
    {csi, 11, '~', function_key(1)},
    {csi, 12, '~', function_key(2)},
    {csi, 13, '~', function_key(3)},
    {csi, 14, '~', function_key(4)},
    {csi, 15, '~', function_key(5)},
    {csi, 17, '~', function_key(6)},
    {csi, 18, '~', function_key(7)},
    {csi, 19, '~', function_key(8)},
    {csi, 20, '~', function_key(9)},
    {csi, 21, '~', function_key(10)},
    {csi, 23, '~', function_key(11)},
    {csi, 24, '~', function_key(12)},
    {linux_function, 0, 'A', function_key(1)},
    {linux_function, 0, 'B', function_key(2)},
    {linux_function, 0, 'C', function_key(3)},
    {linux_function, 0, 'D', function_key(4)},
    {linux_function, 0, 'E', function_key(5)},
    // Application cursor keys and F1 to F4.
    {ss3, 0, 'A', up},
    {ss3, 0, 'B', down},
    {ss3, 0, 'C', right},
    {ss3, 0, 'D', left},
    {ss3, 0, 'H', home},
    {ss3, 0, 'F', end},
    {ss3, 0, 'E', clear},
    {ss3, 0, 'P', function_key(1)},
    {ss3, 0, 'Q', function_key(2)},
    {ss3, 0, 'R', function_key(3)},
    {ss3, 0, 'S', function_key(4)},
    // rxvt's Ctrl with the arrows.
    {ss3, 0, 'a', up, ctrl},
    {ss3, 0, 'b', down, ctrl},
    {ss3, 0, 'c', right, ctrl},
    {ss3, 0, 'd', left, ctrl},
    // Keypad in application mode: the keys that type the same in both modes.
    {ss3, 0, 'M', enter, 0, '\r'},
    {ss3, 0, 'j', keypad_multiply, 0, '*'},
    {ss3, 0, 'k', keypad_add, 0, '+'},
    {ss3, 0, 'm', keypad_subtract, 0, '-'},
    {ss3, 0, 'n', keypad_decimal, 0, '.'},
    {ss3, 0, 'o', keypad_divide, 0, '/'},
    {ss3, 0, 'p', keypad_digit(0), 0, '0'},
    {ss3, 0, 'q', keypad_digit(1), 0, '1'},
    {ss3, 0, 'r', keypad_digit(2), 0, '2'},
    {ss3, 0, 's', keypad_digit(3), 0, '3'},
    {ss3, 0, 't', keypad_digit(4), 0, '4'},
    {ss3, 0, 'u', keypad_digit(5), 0, '5'},
    {ss3, 0, 'v', keypad_digit(6), 0, '6'},
    {ss3, 0, 'w', keypad_digit(7), 0, '7'},
    {ss3, 0, 'x', keypad_digit(8), 0, '8'},
    {ss3, 0, 'y', keypad_digit(9), 0, '9'},
};

// rxvt marks modified "CSI n ~" keys by their final byte instead of a parameter.
struct ModifierSuffix {
    char final_byte;
    std::uint32_t modifiers;
};

constexpr ModifierSuffix rxvt_suffixes[] = {
    {'$', shift},
    {'^', ctrl},
    {'@', ctrl | shift},
};

// The xterm modifier parameter: 1 plus a bit set of Shift 1, Alt 2, Ctrl 4 and
// Meta 8, which counts as Alt here.
std::uint32_t modifiers_of_parameter(std::uint16_t parameter) {
    if (parameter < 2) return 0;
    const unsigned bits = parameter - 1u;
    std::uint32_t modifiers = 0;
    if (bits & 1u) modifiers |= console::shift_pressed;
    if (bits & (2u | 8u)) modifiers |= console::left_alt_pressed;
    if (bits & 4u) modifiers |= console::left_ctrl_pressed;
    return modifiers;
}

// What identifies the key in a sequence, once its parameters are read.
struct KeyAddress {
    std::uint16_t number = 0;
    char final_byte = 0;
    std::uint32_t modifiers = 0;
};

const ModifierSuffix* find_rxvt_suffix(char final_byte) {
    const auto* found =
        std::find_if(std::begin(rxvt_suffixes), std::end(rxvt_suffixes),
                     [&](const ModifierSuffix& s) { return s.final_byte == final_byte; });
    return found == std::end(rxvt_suffixes) ? nullptr : found;
}

// "CSI n ~", "CSI n ; m ~" and rxvt's "CSI n $" forms: the number names the key.
std::optional<KeyAddress> address_of_numbered(const ControlSequence& sequence) {
    const auto& p = sequence.parameters;
    if (p[0] == 0) return std::nullopt;
    if (const ModifierSuffix* suffix = find_rxvt_suffix(sequence.final_byte)) {
        if (sequence.parameter_count != 1) return std::nullopt;
        return KeyAddress{p[0], '~', suffix->modifiers};
    }
    if (sequence.parameter_count > 2) return std::nullopt;
    return KeyAddress{p[0], '~', modifiers_of_parameter(p[1])};
}

// Forms that end in a letter: no parameter, "1 ; m" (xterm), or for SS3 the
// modifier alone (older xterm); the Linux console's F1 to F5 take none.
std::optional<KeyAddress> address_of_lettered(const ControlSequence& sequence) {
    const auto& p = sequence.parameters;
    const KeyAddress plain{0, sequence.final_byte, 0};
    switch (sequence.parameter_count) {
        case 0:
            return plain;
        case 1:
            if (sequence.introducer == ss3) {
                return KeyAddress{0, sequence.final_byte, modifiers_of_parameter(p[0])};
            }
            if (sequence.introducer == csi && p[0] <= 1) return plain;
            return std::nullopt;
        case 2:
            if (sequence.introducer == linux_function || p[0] > 1) return std::nullopt;
            return KeyAddress{0, sequence.final_byte, modifiers_of_parameter(p[1])};
        default:
            return std::nullopt;
    }
}

bool is_numbered_form(const ControlSequence& sequence) {
    return sequence.introducer == csi &&
           (sequence.final_byte == '~' || find_rxvt_suffix(sequence.final_byte) != nullptr);
}

}  // namespace

std::optional<console::KeyEvent> key_of_sequence(const ControlSequence& sequence) {
    const std::optional<KeyAddress> address =
        is_numbered_form(sequence) ? address_of_numbered(sequence) : address_of_lettered(sequence);
    if (!address) return std::nullopt;
    const auto* found = std::find_if(
        std::begin(sequence_keys), std::end(sequence_keys), [&](const SequenceKey& key) {
            return key.introducer == sequence.introducer && key.number == address->number &&
                   key.final_byte == address->final_byte;
        });
    if (found == std::end(sequence_keys)) return std::nullopt;
    return console::KeyEvent{true, found->virtual_key, found->modifiers | address->modifiers,
                             found->character};
}

}  // namespace vt
