#pragma once

#include <array>
#include <cstdint>

#include "console/key_event.h"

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

// Virtual-key order, US layout legends. The plain, Shift and Ctrl columns are also
// the layout a terminal's bytes are read back through (vt/ascii_keys.cpp).
inline constexpr std::array<KeyTableRow, 89> key_table{{
    {vk_backspace, 8, 8, 127, ext(14)},
    {vk_tab, 9, ext(15), ext(148), ext(165)},
    {vk_enter, 13, 13, 10, ext(166)},
    {vk_escape, 27, 27, 27, ext(1)},
    {vk_space, 32, 32, ext(3), 32},
    {vk_page_up, ext(73), ext(73), ext(132), ext(153)},
    {vk_page_down, ext(81), ext(81), ext(118), ext(161)},
    {vk_end, ext(79), ext(79), ext(117), ext(159)},
    {vk_home, ext(71), ext(71), ext(119), ext(151)},
    {vk_left, ext(75), ext(75), ext(115), ext(155)},
    {vk_up, ext(72), ext(72), ext(141), ext(152)},
    {vk_right, ext(77), ext(77), ext(116), ext(157)},
    {vk_down, ext(80), ext(80), ext(145), ext(160)},
    {vk_insert, ext(82), ext(82), ext(146), ext(162)},
    {vk_delete, ext(83), ext(83), ext(147), ext(163)},
    {'0', 48, 41, no_value, ext(129)},
    {'1', 49, 33, no_value, ext(120)},
    {'2', 50, 64, ext(3), ext(121)},
    {'3', 51, 35, no_value, ext(122)},
    {'4', 52, 36, no_value, ext(123)},
    {'5', 53, 37, no_value, ext(124)},
    {'6', 54, 94, 30, ext(125)},
    {'7', 55, 38, no_value, ext(126)},
    {'8', 56, 42, no_value, ext(127)},
    {'9', 57, 40, no_value, ext(128)},
    {'A', from_event, 65, 1, ext(30)},
    {'B', from_event, 66, 2, ext(48)},
    {'C', from_event, 67, 3, ext(46)},
    {'D', from_event, 68, 4, ext(32)},
    {'E', from_event, 69, 5, ext(18)},
    {'F', from_event, 70, 6, ext(33)},
    {'G', from_event, 71, 7, ext(34)},
    {'H', from_event, 72, 8, ext(35)},
    {'I', from_event, 73, 9, ext(23)},
    {'J', from_event, 74, 10, ext(36)},
    {'K', from_event, 75, 11, ext(37)},
    {'L', from_event, 76, 12, ext(38)},
    {'M', from_event, 77, 13, ext(50)},
    {'N', from_event, 78, 14, ext(49)},
    {'O', from_event, 79, 15, ext(24)},
    {'P', from_event, 80, 16, ext(25)},
    {'Q', from_event, 81, 17, ext(16)},
    {'R', from_event, 82, 18, ext(19)},
    {'S', from_event, 83, 19, ext(31)},
    {'T', from_event, 84, 20, ext(20)},
    {'U', from_event, 85, 21, ext(22)},
    {'V', from_event, 86, 22, ext(47)},
    {'W', from_event, 87, 23, ext(17)},
    {'X', from_event, 88, 24, ext(45)},
    {'Y', from_event, 89, 25, ext(21)},
    {'Z', from_event, 90, 26, ext(44)},
    {vk_keypad_0, 48, ext(82), ext(146), no_value},
    {vk_keypad_1, 49, ext(79), ext(117), no_value},
    {vk_keypad_2, 50, ext(80), ext(145), no_value},
    {vk_keypad_3, 51, ext(81), ext(118), no_value},
    {vk_keypad_4, 52, ext(75), ext(115), no_value},
    {vk_keypad_5, 53, ext(76), ext(143), no_value},
    {vk_keypad_6, 54, ext(77), ext(116), no_value},
    {vk_keypad_7, 55, ext(71), ext(119), no_value},
    {vk_keypad_8, 56, ext(72), ext(141), no_value},
    {vk_keypad_9, 57, ext(73), ext(132), no_value},
    {vk_keypad_multiply, 42, 42, ext(150), ext(55)},
    {vk_keypad_add, 43, 43, ext(144), ext(78)},
    {vk_keypad_subtract, 45, 45, ext(142), ext(74)},
    {vk_keypad_decimal, 46, 46, ext(83), ext(147)},
    {vk_keypad_divide, 47, 47, ext(149), ext(164)},
    {vk_f1, ext(59), ext(84), ext(94), ext(104)},
    {vk_f2, ext(60), ext(85), ext(95), ext(105)},
    {vk_f3, ext(61), ext(86), ext(96), ext(106)},
    {vk_f4, ext(62), ext(87), ext(97), ext(107)},
    {vk_f5, ext(63), ext(88), ext(98), ext(108)},
    {vk_f6, ext(64), ext(89), ext(99), ext(109)},
    {vk_f7, ext(65), ext(90), ext(100), ext(110)},
    {vk_f8, ext(66), ext(91), ext(101), ext(111)},
    {vk_f9, ext(67), ext(92), ext(102), ext(112)},
    {vk_f10, ext(68), ext(93), ext(103), ext(113)},
    {vk_f11, ext(133), ext(135), ext(137), ext(139)},
    {vk_f12, ext(134), ext(136), ext(138), ext(140)},
    {vk_semicolon, 59, 58, no_value, ext(39)},
    {vk_equals, 61, 43, no_value, ext(131)},
    {vk_comma, 44, 60, no_value, ext(51)},
    {vk_minus, 45, 95, 31, ext(130)},
    {vk_full_stop, 46, 62, no_value, ext(52)},
    {vk_slash, 47, 63, no_value, ext(53)},
    {vk_grave_accent, 96, 126, no_value, ext(41)},
    {vk_left_bracket, 91, 123, 27, ext(26)},
    {vk_backslash, 92, 124, 28, ext(43)},
    {vk_right_bracket, 93, 125, 29, ext(27)},
    {vk_apostrophe, 39, 34, no_value, ext(40)},
}};

// The row of a virtual key, or nullptr for a key the table does not hold.
const KeyTableRow* find_key_row(std::uint16_t virtual_key);

}  // namespace console
