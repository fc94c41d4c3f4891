#include "vt/key_sequences.h"

#include <algorithm>

namespace vt {
namespace {

using enum SequenceIntroducer;
using enum console::VirtualKey;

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

constexpr SequenceKey sequence_keys[] = {
    // Cursor and editing keys; xterm, tmux, VT220 and the Linux console.
    {csi, 0, 'A', vk_up},
    {csi, 0, 'B', vk_down},
    {csi, 0, 'C', vk_right},
    {csi, 0, 'D', vk_left},
    {csi, 0, 'H', vk_home},
    {csi, 0, 'F', vk_end},
    {csi, 0, 'E', vk_clear},
    {csi, 0, 'Z', vk_tab, shift, '\t'},  // Shift+Tab
    {csi, 1, '~', vk_home},
    {csi, 2, '~', vk_insert},
    {csi, 3, '~', vk_delete},
    {csi, 4, '~', vk_end},
    {csi, 5, '~', vk_page_up},
    {csi, 6, '~', vk_page_down},
    {csi, 7, '~', vk_home},  // rxvt
    {csi, 8, '~', vk_end},   // rxvt
    // rxvt's shifted arrows.
    {csi, 0, 'a', vk_up, shift},
    {csi, 0, 'b', vk_down, shift},
    {csi, 0, 'c', vk_right, shift},
    {csi, 0, 'd', vk_left, shift},
    // Function keys: F1 to F4 as letters with modifiers (xterm), all as numbers.
    {csi, 0, 'P', vk_f1},
    {csi, 0, 'Q', vk_f2},
    {csi, 0, 'R', vk_f3},
    {csi, 0, 'S', vk_f4},
    {csi, 11, '~', vk_f1},
    {csi, 12, '~', vk_f2},
    {csi, 13, '~', vk_f3},
    {csi, 14, '~', vk_f4},
    {csi, 15, '~', vk_f5},
    {csi, 17, '~', vk_f6},
    {csi, 18, '~', vk_f7},
    {csi, 19, '~', vk_f8},
    {csi, 20, '~', vk_f9},
    {csi, 21, '~', vk_f10},
    {csi, 23, '~', vk_f11},
    {csi, 24, '~', vk_f12},
    {linux_function, 0, 'A', vk_f1},
    {linux_function, 0, 'B', vk_f2},
    {linux_function, 0, 'C', vk_f3},
    {linux_function, 0, 'D', vk_f4},
    {linux_function, 0, 'E', vk_f5},
    // Application cursor keys and F1 to F4.
    {ss3, 0, 'A', vk_up},
    {ss3, 0, 'B', vk_down},
    {ss3, 0, 'C', vk_right},
    {ss3, 0, 'D', vk_left},
    {ss3, 0, 'H', vk_home},
    {ss3, 0, 'F', vk_end},
    {ss3, 0, 'E', vk_clear},
    {ss3, 0, 'P', vk_f1},
    {ss3, 0, 'Q', vk_f2},
    {ss3, 0, 'R', vk_f3},
    {ss3, 0, 'S', vk_f4},
    // rxvt's Ctrl with the arrows.
    {ss3, 0, 'a', vk_up, ctrl},
    {ss3, 0, 'b', vk_down, ctrl},
    {ss3, 0, 'c', vk_right, ctrl},
    {ss3, 0, 'd', vk_left, ctrl},
    // Keypad in application mode: the keys that type the same in both modes.
    {ss3, 0, 'M', vk_enter, 0, '\r'},
    {ss3, 0, 'j', vk_keypad_multiply, 0, '*'},
    {ss3, 0, 'k', vk_keypad_add, 0, '+'},
    {ss3, 0, 'm', vk_keypad_subtract, 0, '-'},
    {ss3, 0, 'n', vk_keypad_decimal, 0, '.'},
    {ss3, 0, 'o', vk_keypad_divide, 0, '/'},
    {ss3, 0, 'p', vk_keypad_0, 0, '0'},
    {ss3, 0, 'q', vk_keypad_1, 0, '1'},
    {ss3, 0, 'r', vk_keypad_2, 0, '2'},
    {ss3, 0, 's', vk_keypad_3, 0, '3'},
    {ss3, 0, 't', vk_keypad_4, 0, '4'},
    {ss3, 0, 'u', vk_keypad_5, 0, '5'},
    {ss3, 0, 'v', vk_keypad_6, 0, '6'},
    {ss3, 0, 'w', vk_keypad_7, 0, '7'},
    {ss3, 0, 'x', vk_keypad_8, 0, '8'},
    {ss3, 0, 'y', vk_keypad_9, 0, '9'},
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
