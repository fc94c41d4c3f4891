#pragma once

#include <array>
#include <cstdint>

namespace console {

// A key's values with no modifier, with Shift, with Ctrl and with Alt. A value is a
// character code (1..127), an extended key (bit 8 set, code in the low byte:
// delivered as 0 and then the code) or `no_value` (the press is ignored).
struct KeyTableRow {
    std::uint16_t virtual_key;
    std::int16_t plain;
    std::int16_t shift;
    std::int16_t ctrl;
    std::int16_t alt;
};

inline constexpr std::int16_t no_value = -1;
inline constexpr std::int16_t extended_flag = 0x100;

constexpr std::int16_t ext(int code) {
    return static_cast<std::int16_t>(extended_flag | code);
}

// For the letter keys the no-modifier value is the character the event carries,
// not a table entry; the table holds 0 there.
inline constexpr std::int16_t from_event = 0;

// Virtual-key order, US layout legends.
inline constexpr std::array<KeyTableRow, 89> key_table{{
    {0x08, 8, 8, 127, ext(14)},                      // Backspace
    {0x09, 9, ext(15), ext(148), ext(165)},          // Tab
    {0x0D, 13, 13, 10, ext(166)},                    // Enter
    {0x1B, 27, 27, 27, ext(1)},                      // Esc
    {0x20, 32, 32, ext(3), 32},                      // Space
    {0x21, ext(73), ext(73), ext(132), ext(153)},    // Page Up
    {0x22, ext(81), ext(81), ext(118), ext(161)},    // Page Down
    {0x23, ext(79), ext(79), ext(117), ext(159)},    // End
    {0x24, ext(71), ext(71), ext(119), ext(151)},    // Home
    {0x25, ext(75), ext(75), ext(115), ext(155)},    // Left arrow
    {0x26, ext(72), ext(72), ext(141), ext(152)},    // Up arrow
    {0x27, ext(77), ext(77), ext(116), ext(157)},    // Right arrow
    {0x28, ext(80), ext(80), ext(145), ext(160)},    // Down arrow
    {0x2D, ext(82), ext(82), ext(146), ext(162)},    // Insert
    {0x2E, ext(83), ext(83), ext(147), ext(163)},    // Delete
    {0x30, 48, 41, no_value, ext(129)},              // 0
    {0x31, 49, 33, no_value, ext(120)},              // 1
    {0x32, 50, 64, ext(3), ext(121)},                // 2
    {0x33, 51, 35, no_value, ext(122)},              // 3
    {0x34, 52, 36, no_value, ext(123)},              // 4
    {0x35, 53, 37, no_value, ext(124)},              // 5
    {0x36, 54, 94, 30, ext(125)},                    // 6
    {0x37, 55, 38, no_value, ext(126)},              // 7
    {0x38, 56, 42, no_value, ext(127)},              // 8
    {0x39, 57, 40, no_value, ext(128)},              // 9
    {0x41, from_event, 65, 1, ext(30)},              // A
    {0x42, from_event, 66, 2, ext(48)},              // B
    {0x43, from_event, 67, 3, ext(46)},              // C
    {0x44, from_event, 68, 4, ext(32)},              // D
    {0x45, from_event, 69, 5, ext(18)},              // E
    {0x46, from_event, 70, 6, ext(33)},              // F
    {0x47, from_event, 71, 7, ext(34)},              // G
    {0x48, from_event, 72, 8, ext(35)},              // H
    {0x49, from_event, 73, 9, ext(23)},              // I
    {0x4A, from_event, 74, 10, ext(36)},             // J
    {0x4B, from_event, 75, 11, ext(37)},             // K
    {0x4C, from_event, 76, 12, ext(38)},             // L
    {0x4D, from_event, 77, 13, ext(50)},             // M
    {0x4E, from_event, 78, 14, ext(49)},             // N
    {0x4F, from_event, 79, 15, ext(24)},             // O
    {0x50, from_event, 80, 16, ext(25)},             // P
    {0x51, from_event, 81, 17, ext(16)},             // Q
    {0x52, from_event, 82, 18, ext(19)},             // R
    {0x53, from_event, 83, 19, ext(31)},             // S
    {0x54, from_event, 84, 20, ext(20)},             // T
    {0x55, from_event, 85, 21, ext(22)},             // U
    {0x56, from_event, 86, 22, ext(47)},             // V
    {0x57, from_event, 87, 23, ext(17)},             // W
    {0x58, from_event, 88, 24, ext(45)},             // X
    {0x59, from_event, 89, 25, ext(21)},             // Y
    {0x5A, from_event, 90, 26, ext(44)},             // Z
    {0x60, 48, ext(82), ext(146), no_value},         // keypad 0
    {0x61, 49, ext(79), ext(117), no_value},         // keypad 1
    {0x62, 50, ext(80), ext(145), no_value},         // keypad 2
    {0x63, 51, ext(81), ext(118), no_value},         // keypad 3
    {0x64, 52, ext(75), ext(115), no_value},         // keypad 4
    {0x65, 53, ext(76), ext(143), no_value},         // keypad 5
    {0x66, 54, ext(77), ext(116), no_value},         // keypad 6
    {0x67, 55, ext(71), ext(119), no_value},         // keypad 7
    {0x68, 56, ext(72), ext(141), no_value},         // keypad 8
    {0x69, 57, ext(73), ext(132), no_value},         // keypad 9
    {0x6A, 42, 42, ext(150), ext(55)},               // keypad *
    {0x6B, 43, 43, ext(144), ext(78)},               // keypad +
    {0x6D, 45, 45, ext(142), ext(74)},               // keypad -
    {0x6E, 46, 46, ext(83), ext(147)},               // keypad decimal point
    {0x6F, 47, 47, ext(149), ext(164)},              // keypad /
    {0x70, ext(59), ext(84), ext(94), ext(104)},     // F1
    {0x71, ext(60), ext(85), ext(95), ext(105)},     // F2
    {0x72, ext(61), ext(86), ext(96), ext(106)},     // F3
    {0x73, ext(62), ext(87), ext(97), ext(107)},     // F4
    {0x74, ext(63), ext(88), ext(98), ext(108)},     // F5
    {0x75, ext(64), ext(89), ext(99), ext(109)},     // F6
    {0x76, ext(65), ext(90), ext(100), ext(110)},    // F7
    {0x77, ext(66), ext(91), ext(101), ext(111)},    // F8
    {0x78, ext(67), ext(92), ext(102), ext(112)},    // F9
    {0x79, ext(68), ext(93), ext(103), ext(113)},    // F10
    {0x7A, ext(133), ext(135), ext(137), ext(139)},  // F11
    {0x7B, ext(134), ext(136), ext(138), ext(140)},  // F12
    {0xBA, 59, 58, no_value, ext(39)},               // semicolon
    {0xBB, 61, 43, no_value, ext(131)},              // equals
    {0xBC, 44, 60, no_value, ext(51)},               // comma
    {0xBD, 45, 95, 31, ext(130)},                    // minus
    {0xBE, 46, 62, no_value, ext(52)},               // full stop
    {0xBF, 47, 63, no_value, ext(53)},               // slash
    {0xC0, 96, 126, no_value, ext(41)},              // grave accent
    {0xDB, 91, 123, 27, ext(26)},                    // left bracket
    {0xDC, 92, 124, 28, ext(43)},                    // backslash
    {0xDD, 93, 125, 29, ext(27)},                    // right bracket
    {0xDE, 39, 34, no_value, ext(40)},               // apostrophe
}};

// The row of a virtual key, or nullptr for a key the table does not hold.
const KeyTableRow* find_key_row(std::uint16_t virtual_key);

}  // namespace console
