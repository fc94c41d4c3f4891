#include "vt/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/memory_terminal.h"
#include "testing/support/case_name.h"
#include "testing/support/keys.h"

namespace console {

// Found by the test framework through the event's namespace.
static void PrintTo(const KeyEvent& event, std::ostream* os) {
    *os << "{vk 0x" << std::hex << event.virtual_key << " char 0x" << int{event.character}
        << " mods 0x" << event.modifiers << (event.pressed ? "" : " released") << "}" << std::dec;
}

namespace {

using test_support::press;
using test_support::PrintTo;
using vt::KeyDecoder;

constexpr std::uint32_t shift = shift_pressed;
constexpr std::uint32_t ctrl = left_ctrl_pressed;
constexpr std::uint32_t alt = left_alt_pressed;

// A character outside ASCII: typed, but from no key the table knows.
KeyEvent typed(std::uint8_t character, std::uint32_t modifiers = 0) {
    return press(0, character, modifiers);
}

const KeyEvent esc_key = press(vk_escape, 27);
const KeyEvent up = press(vk_up);
const KeyEvent f1 = press(vk_f1);

std::vector<KeyEvent> all_events(const KeyDecoder& decoder) {
    return {decoder.events().begin(), decoder.events().end()};
}

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::vector<KeyEvent> expected;
    bool needs_timeout = false;  // the last key is decided only once the ESC wait is over
    bool utf8 = true;
};

std::string case_name(const testing::TestParamInfo<DecodeCase>& info) {
    return info.param.name;
}

constexpr int timeout_ms = 50;

class DecodeBytes : public testing::TestWithParam<DecodeCase> {
protected:
    KeyDecoder decoder{{.utf8 = GetParam().utf8, .escape_timeout_ms = timeout_ms}};

    void finish(std::int64_t last_byte_ms) {
        if (GetParam().needs_timeout) decoder.advance(last_byte_ms + timeout_ms);
    }
};

TEST_P(DecodeBytes, InOneRead) {
    decoder.feed(GetParam().bytes, 1000);
    finish(1000);
    EXPECT_EQ(all_events(decoder), GetParam().expected);
}

TEST_P(DecodeBytes, OneByteAtATimeAtCloseIntervals) {
    std::int64_t now = 1000;
    for (char byte : GetParam().bytes)
        decoder.feed(std::string_view(&byte, 1), now += 10);
    finish(now);
    EXPECT_EQ(all_events(decoder), GetParam().expected);
}

// What the terminals we know send for each key (tmux, xterm, VT220, rxvt, the
// Linux console), as a native console would report the key.
INSTANTIATE_TEST_SUITE_P(
    TerminalKeys, DecodeBytes,
    testing::Values(
        DecodeCase{.name = "Up", .bytes = "\x1b[A", .expected = {up}},
        DecodeCase{.name = "Down", .bytes = "\x1b[B", .expected = {press(vk_down)}},
        DecodeCase{.name = "Right", .bytes = "\x1b[C", .expected = {press(vk_right)}},
        DecodeCase{.name = "Left", .bytes = "\x1b[D", .expected = {press(vk_left)}},
        DecodeCase{.name = "ApplicationUp", .bytes = "\x1bOA", .expected = {up}},
        DecodeCase{.name = "ApplicationLeft", .bytes = "\x1bOD", .expected = {press(vk_left)}},
        DecodeCase{.name = "CtrlUp", .bytes = "\x1b[1;5A", .expected = {press(vk_up, 0, ctrl)}},
        DecodeCase{.name = "ShiftF1", .bytes = "\x1b[1;2P", .expected = {press(vk_f1, 0, shift)}},
        DecodeCase{.name = "F1", .bytes = "\x1bOP", .expected = {f1}},
        DecodeCase{.name = "F4", .bytes = "\x1bOS", .expected = {press(vk_f4)}},
        DecodeCase{.name = "F1Vt220", .bytes = "\x1b[11~", .expected = {f1}},
        DecodeCase{.name = "F5", .bytes = "\x1b[15~", .expected = {press(vk_f5)}},
        DecodeCase{.name = "ShiftF5", .bytes = "\x1b[15;2~", .expected = {press(vk_f5, 0, shift)}},
        DecodeCase{.name = "F6", .bytes = "\x1b[17~", .expected = {press(vk_f6)}},
        DecodeCase{.name = "F10", .bytes = "\x1b[21~", .expected = {press(vk_f10)}},
        DecodeCase{.name = "F11", .bytes = "\x1b[23~", .expected = {press(vk_f11)}},
        DecodeCase{.name = "F12", .bytes = "\x1b[24~", .expected = {press(vk_f12)}},
        DecodeCase{.name = "LinuxConsoleF1", .bytes = "\x1b[[A", .expected = {f1}},
        DecodeCase{.name = "LinuxConsoleF5", .bytes = "\x1b[[E", .expected = {press(vk_f5)}},
        DecodeCase{.name = "HomeNumbered", .bytes = "\x1b[1~", .expected = {press(vk_home)}},
        DecodeCase{.name = "HomeLettered", .bytes = "\x1b[H", .expected = {press(vk_home)}},
        DecodeCase{.name = "HomeApplication", .bytes = "\x1bOH", .expected = {press(vk_home)}},
        DecodeCase{.name = "HomeRxvt", .bytes = "\x1b[7~", .expected = {press(vk_home)}},
        DecodeCase{.name = "EndNumbered", .bytes = "\x1b[4~", .expected = {press(vk_end)}},
        DecodeCase{.name = "EndLettered", .bytes = "\x1b[F", .expected = {press(vk_end)}},
        DecodeCase{.name = "EndRxvt", .bytes = "\x1b[8~", .expected = {press(vk_end)}},
        DecodeCase{.name = "Insert", .bytes = "\x1b[2~", .expected = {press(vk_insert)}},
        DecodeCase{.name = "Delete", .bytes = "\x1b[3~", .expected = {press(vk_delete)}},
        DecodeCase{.name = "PageUp", .bytes = "\x1b[5~", .expected = {press(vk_page_up)}},
        DecodeCase{.name = "PageDown", .bytes = "\x1b[6~", .expected = {press(vk_page_down)}},
        DecodeCase{.name = "ShiftTab", .bytes = "\x1b[Z", .expected = {press(vk_tab, 9, shift)}},
        DecodeCase{.name = "Esc", .bytes = "\x1b", .expected = {esc_key}, .needs_timeout = true},
        DecodeCase{.name = "Backspace", .bytes = "\x7f", .expected = {press(vk_backspace, 8)}},
        DecodeCase{.name = "Enter", .bytes = "\r", .expected = {press(vk_enter, 13)}},
        DecodeCase{.name = "CtrlEnter", .bytes = "\n", .expected = {press(vk_enter, 10, ctrl)}},
        DecodeCase{.name = "Tab", .bytes = "\t", .expected = {press(vk_tab, 9)}},
        DecodeCase{.name = "CtrlC", .bytes = "\x03", .expected = {press('C', 3, ctrl)}},
        DecodeCase{.name = "CtrlH", .bytes = "\x08", .expected = {press('H', 8, ctrl)}},
        DecodeCase{.name = "CtrlA", .bytes = "\x01", .expected = {press('A', 1, ctrl)}},
        DecodeCase{.name = "CtrlZ", .bytes = "\x1a", .expected = {press('Z', 26, ctrl)}},
        DecodeCase{.name = "CtrlSpace",
                   .bytes = std::string(1, '\0'),
                   .expected = {press(vk_space, 0, ctrl)}},
        DecodeCase{.name = "CtrlBackslash",
                   .bytes = "\x1c",
                   .expected = {press(vk_backslash, 0x1C, ctrl)}},
        DecodeCase{.name = "CtrlRightBracket",
                   .bytes = "\x1d",
                   .expected = {press(vk_right_bracket, 0x1D, ctrl)}},
        DecodeCase{.name = "CtrlCaret", .bytes = "\x1e", .expected = {press(0x36, 0x1E, ctrl)}},
        DecodeCase{
            .name = "CtrlUnderscore", .bytes = "\x1f", .expected = {press(vk_minus, 0x1F, ctrl)}},
        DecodeCase{
            .name = "KeypadEnterApplication", .bytes = "\x1bOM", .expected = {press(vk_enter, 13)}},
        DecodeCase{.name = "KeypadStarApplication",
                   .bytes = "\x1bOj",
                   .expected = {press(vk_keypad_multiply, '*')}},
        DecodeCase{.name = "KeypadSevenApplication",
                   .bytes = "\x1bOw",
                   .expected = {press(vk_keypad_7, '7')}}),
    case_name);

INSTANTIATE_TEST_SUITE_P(
    UsLayoutCharacters, DecodeBytes,
    testing::Values(
        DecodeCase{.name = "LowerLetter", .bytes = "a", .expected = {press('A', 'a')}},
        DecodeCase{.name = "UpperLetter", .bytes = "A", .expected = {press('A', 'A', shift)}},
        DecodeCase{.name = "Digit", .bytes = "7", .expected = {press('7', '7')}},
        DecodeCase{.name = "ShiftedDigit", .bytes = "!", .expected = {press('1', '!', shift)}},
        DecodeCase{.name = "ShiftedZero", .bytes = ")", .expected = {press('0', ')', shift)}},
        DecodeCase{.name = "Slash", .bytes = "/", .expected = {press(vk_slash, '/')}},
        DecodeCase{.name = "QuestionMark", .bytes = "?", .expected = {press(vk_slash, '?', shift)}},
        DecodeCase{.name = "Space", .bytes = " ", .expected = {press(vk_space, ' ')}},
        DecodeCase{.name = "Tilde", .bytes = "~", .expected = {press(vk_grave_accent, '~', shift)}},
        DecodeCase{
            .name = "DoubleQuote", .bytes = "\"", .expected = {press(vk_apostrophe, '"', shift)}},
        DecodeCase{.name = "Backslash", .bytes = "\\", .expected = {press(vk_backslash, '\\')}},
        // Typed by the keypad too, read as the main keys.
        DecodeCase{.name = "Asterisk", .bytes = "*", .expected = {press('8', '*', shift)}},
        DecodeCase{.name = "Plus", .bytes = "+", .expected = {press(vk_equals, '+', shift)}},
        DecodeCase{.name = "Minus", .bytes = "-", .expected = {press(vk_minus, '-')}},
        DecodeCase{.name = "FullStop", .bytes = ".", .expected = {press(vk_full_stop, '.')}},
        DecodeCase{.name = "SeveralKeysInOneRead",
                   .bytes = "ab\x1b[Ac",
                   .expected = {press('A', 'a'), press('B', 'b'), up, press('C', 'c')}}),
    case_name);

// xterm's modifier parameter is 1 + (Shift 1, Alt 2, Ctrl 4, Meta 8); rxvt has
// suffixes and letters of its own.
INSTANTIATE_TEST_SUITE_P(
    Modifiers, DecodeBytes,
    testing::Values(
        DecodeCase{.name = "ShiftUp", .bytes = "\x1b[1;2A", .expected = {press(vk_up, 0, shift)}},
        DecodeCase{.name = "AltUp", .bytes = "\x1b[1;3A", .expected = {press(vk_up, 0, alt)}},
        DecodeCase{.name = "CtrlShiftUp",
                   .bytes = "\x1b[1;6A",
                   .expected = {press(vk_up, 0, ctrl | shift)}},
        DecodeCase{.name = "CtrlAltShiftEnd",
                   .bytes = "\x1b[1;8F",
                   .expected = {press(vk_end, 0, ctrl | alt | shift)}},
        DecodeCase{
            .name = "MetaCountsAsAlt", .bytes = "\x1b[1;9A", .expected = {press(vk_up, 0, alt)}},
        DecodeCase{.name = "EmptyFirstParameter",
                   .bytes = "\x1b[;5A",
                   .expected = {press(vk_up, 0, ctrl)}},
        DecodeCase{
            .name = "CtrlDelete", .bytes = "\x1b[3;5~", .expected = {press(vk_delete, 0, ctrl)}},
        DecodeCase{.name = "AltF12", .bytes = "\x1b[24;3~", .expected = {press(vk_f12, 0, alt)}},
        DecodeCase{.name = "CtrlF1Ss3", .bytes = "\x1bO1;5P", .expected = {press(vk_f1, 0, ctrl)}},
        DecodeCase{.name = "ShiftF1Ss3ModifierOnly",
                   .bytes = "\x1bO2P",
                   .expected = {press(vk_f1, 0, shift)}},
        DecodeCase{.name = "RxvtShiftInsert",
                   .bytes = "\x1b[2$",
                   .expected = {press(vk_insert, 0, shift)}},
        DecodeCase{.name = "RxvtCtrlF1", .bytes = "\x1b[11^", .expected = {press(vk_f1, 0, ctrl)}},
        DecodeCase{.name = "RxvtCtrlShiftDelete",
                   .bytes = "\x1b[3@",
                   .expected = {press(vk_delete, 0, ctrl | shift)}},
        DecodeCase{.name = "RxvtShiftUp", .bytes = "\x1b[a", .expected = {press(vk_up, 0, shift)}},
        DecodeCase{
            .name = "RxvtCtrlLeft", .bytes = "\x1bOd", .expected = {press(vk_left, 0, ctrl)}}),
    case_name);

// Alt+key arrives as ESC and the key's bytes; the Alt+letter keeps its character,
// as the native console reports it.
INSTANTIATE_TEST_SUITE_P(
    AltCombinations, DecodeBytes,
    testing::Values(
        DecodeCase{.name = "AltA",
                   .bytes = "\x1b"
                            "a",
                   .expected = {press('A', 'a', alt)}},
        DecodeCase{.name = "AltShiftA",
                   .bytes = "\x1b"
                            "A",
                   .expected = {press('A', 'A', alt | shift)}},
        DecodeCase{
            .name = "AltCtrlA", .bytes = "\x1b\x01", .expected = {press('A', 1, alt | ctrl)}},
        DecodeCase{
            .name = "AltBackspace", .bytes = "\x1b\x7f", .expected = {press(vk_backspace, 8, alt)}},
        DecodeCase{.name = "AltEnter", .bytes = "\x1b\r", .expected = {press(vk_enter, 13, alt)}},
        DecodeCase{.name = "AltEAcute", .bytes = "\x1b\xc3\xa9", .expected = {typed(0x82, alt)}},
        DecodeCase{.name = "AltEsc",
                   .bytes = "\x1b\x1b",
                   .expected = {press(vk_escape, 27, alt)},
                   .needs_timeout = true},
        DecodeCase{.name = "AltEscThenLetter",
                   .bytes = "\x1b\x1bx",
                   .expected = {press(vk_escape, 27, alt), press('X', 'x')}},
        DecodeCase{.name = "EscPrefixedSequenceIsAltKey",
                   .bytes = "\x1b\x1b[A",
                   .expected = {press(vk_up, 0, alt)}},
        DecodeCase{.name = "AltOpenBracketAlone",
                   .bytes = "\x1b[",
                   .expected = {press(vk_left_bracket, '[', alt)},
                   .needs_timeout = true},
        DecodeCase{.name = "AltShiftOAlone",
                   .bytes = "\x1bO",
                   .expected = {press('O', 'O', alt | shift)},
                   .needs_timeout = true},
        DecodeCase{.name = "AltCloseBracketAlone",
                   .bytes = "\x1b]",
                   .expected = {press(vk_right_bracket, ']', alt)},
                   .needs_timeout = true},
        DecodeCase{.name = "AltOpenBracketThenCtrlC",
                   .bytes = "\x1b[\x03",
                   .expected = {press(vk_left_bracket, '[', alt), press('C', 3, ctrl)}},
        DecodeCase{.name = "AltShiftOThenEnter",
                   .bytes = "\x1bO\r",
                   .expected = {press('O', 'O', alt | shift), press(vk_enter, 13)}}),
    case_name);

// Reports and sequences of no known key are skipped whole; the key after them
// still arrives.
INSTANTIATE_TEST_SUITE_P(
    SkippedInput, DecodeBytes,
    testing::Values(
        DecodeCase{
            .name = "UnknownNumberedKey", .bytes = "\x1b[99~x", .expected = {press('X', 'x')}},
        DecodeCase{.name = "UnknownFinalByte", .bytes = "\x1b[5zx", .expected = {press('X', 'x')}},
        DecodeCase{.name = "UnknownSs3", .bytes = "\x1bOzx", .expected = {press('X', 'x')}},
        DecodeCase{
            .name = "SgrMouseReport", .bytes = "\x1b[<0;12;5Mx", .expected = {press('X', 'x')}},
        DecodeCase{
            .name = "SgrMouseRelease", .bytes = "\x1b[<0;12;5mx", .expected = {press('X', 'x')}},
        DecodeCase{.name = "X10MouseReport", .bytes = "\x1b[M !\"x", .expected = {press('X', 'x')}},
        DecodeCase{.name = "X10MouseReportWithHighBytes",
                   .bytes = "\x1b[M\xe0\xff\x80x",
                   .expected = {press('X', 'x')}},
        DecodeCase{.name = "FocusIn", .bytes = "\x1b[Ix", .expected = {press('X', 'x')}},
        DecodeCase{.name = "FocusOut", .bytes = "\x1b[Ox", .expected = {press('X', 'x')}},
        DecodeCase{.name = "ModeReportWithIntermediate",
                   .bytes = "\x1b[?1;2$yx",
                   .expected = {press('X', 'x')}},
        DecodeCase{
            .name = "CursorPositionReport", .bytes = "\x1b[12;40Rx", .expected = {press('X', 'x')}},
        DecodeCase{.name = "SubParameters", .bytes = "\x1b[1;2:3Ax", .expected = {press('X', 'x')}},
        DecodeCase{.name = "TooManyParameters",
                   .bytes = "\x1b[1;2;3;4;5Ax",
                   .expected = {press('X', 'x')}},
        DecodeCase{.name = "HugeParameter",
                   .bytes = "\x1b[99999999999999999999~x",
                   .expected = {press('X', 'x')}},
        DecodeCase{
            .name = "ModifierOnAnUnknownKey", .bytes = "\x1b[1;5Xx", .expected = {press('X', 'x')}},
        DecodeCase{.name = "OscEndedByBell",
                   .bytes = "\x1b]11;rgb:0000/0000/0000\ax",
                   .expected = {press('X', 'x')}},
        DecodeCase{.name = "OscEndedByStringTerminator",
                   .bytes = "\x1b]0;title\x1b\\x",
                   .expected = {press('X', 'x')}},
        DecodeCase{
            .name = "DcsReport", .bytes = "\x1bP1$r0m\x1b\\x", .expected = {press('X', 'x')}},
        DecodeCase{
            .name = "ApcReport", .bytes = "\x1b_Gi=1;OK\x1b\\x", .expected = {press('X', 'x')}},
        DecodeCase{.name = "StringCutByAKey", .bytes = "\x1b]11;rgb\x1b[A", .expected = {up}},
        DecodeCase{.name = "SequenceCutByAControlByte",
                   .bytes = "\x1b[1;\r",
                   .expected = {press(vk_enter, 13)}},
        DecodeCase{
            .name = "SequenceCutByAnotherSequence", .bytes = "\x1b[1\x1b[A", .expected = {up}},
        DecodeCase{.name = "EscBeforeAnUnknownSequenceIsEsc",
                   .bytes = "\x1b\x1b[<0;1;1M",
                   .expected = {esc_key}},
        DecodeCase{.name = "IncompleteSequenceAtTheTimeout",
                   .bytes = "\x1b[1;5",
                   .expected = {},
                   .needs_timeout = true}),
    case_name);

INSTANTIATE_TEST_SUITE_P(
    Utf8, DecodeBytes,
    testing::Values(
        DecodeCase{.name = "EAcute", .bytes = "\xc3\xa9", .expected = {typed(0x82)}},
        DecodeCase{.name = "Pound", .bytes = "\xc2\xa3", .expected = {typed(0x9C)}},
        DecodeCase{.name = "NTilde", .bytes = "\xc3\xb1", .expected = {typed(0xA4)}},
        DecodeCase{.name = "FullBlock", .bytes = "\xe2\x96\x88", .expected = {typed(0xDB)}},
        DecodeCase{.name = "EuroHasNoByteAndIsSkipped",
                   .bytes = "\xe2\x82\xac"
                            "a",
                   .expected = {press('A', 'a')}},
        DecodeCase{.name = "FourByteCharacterIsSkipped",
                   .bytes = "\xf0\x9f\x98\x80"
                            "a",
                   .expected = {press('A', 'a')}},
        DecodeCase{.name = "C1ControlIsSkipped",
                   .bytes = "\xc2\x9b"
                            "a",
                   .expected = {press('A', 'a')}},
        DecodeCase{.name = "StrayContinuationByte",
                   .bytes = "\x80"
                            "a",
                   .expected = {press('A', 'a')}},
        DecodeCase{.name = "TruncatedCharacter",
                   .bytes = "\xc3"
                            "a",
                   .expected = {press('A', 'a')}},
        DecodeCase{.name = "TruncatedBeforeASequence", .bytes = "\xe2\x96\x1b[A", .expected = {up}},
        DecodeCase{.name = "Overlong",
                   .bytes = "\xc0\xaf\xe0\x80\xaf"
                            "a",
                   .expected = {press('A', 'a')}},
        DecodeCase{.name = "Surrogate",
                   .bytes = "\xed\xa0\x80"
                            "a",
                   .expected = {press('A', 'a')}},
        DecodeCase{.name = "BeyondUnicode",
                   .bytes = "\xf4\x90\x80\x80"
                            "a",
                   .expected = {press('A', 'a')}},
        DecodeCase{.name = "InvalidLeadByte",
                   .bytes = "\xff"
                            "a",
                   .expected = {press('A', 'a')}},
        DecodeCase{.name = "EscBeforeAnInvalidByteIsEsc",
                   .bytes = "\x1b\xff"
                            "a",
                   .expected = {esc_key, press('A', 'a')}},
        DecodeCase{.name = "IncompleteAtTheTimeout",
                   .bytes = "\xe2\x96",
                   .expected = {},
                   .needs_timeout = true}),
    case_name);

INSTANTIATE_TEST_SUITE_P(EightBitLatin1, DecodeBytes,
                         testing::Values(DecodeCase{.name = "EAcute",
                                                    .bytes = "\xe9",
                                                    .expected = {typed(0x82)},
                                                    .needs_timeout = false,
                                                    .utf8 = false},
                                         DecodeCase{.name = "Pound",
                                                    .bytes = "\xa3",
                                                    .expected = {typed(0x9C)},
                                                    .needs_timeout = false,
                                                    .utf8 = false},
                                         DecodeCase{.name = "NoBreakSpace",
                                                    .bytes = "\xa0",
                                                    .expected = {typed(0xFF)},
                                                    .needs_timeout = false,
                                                    .utf8 = false},
                                         DecodeCase{.name = "CopyrightHasNoByte",
                                                    .bytes = "\xa9"
                                                             "a",
                                                    .expected = {press('A', 'a')},
                                                    .needs_timeout = false,
                                                    .utf8 = false},
                                         DecodeCase{.name = "C1ControlIsSkipped",
                                                    .bytes = "\x9b"
                                                             "a",
                                                    .expected = {press('A', 'a')},
                                                    .needs_timeout = false,
                                                    .utf8 = false},
                                         DecodeCase{.name = "AltEAcute",
                                                    .bytes = "\x1b\xe9",
                                                    .expected = {typed(0x82, alt)},
                                                    .needs_timeout = false,
                                                    .utf8 = false}),
                         case_name);

// Timing of a lone ESC: the Esc key, or the start of something still on its way.
class EscapeTimeout : public testing::Test {
protected:
    KeyDecoder decoder{{.utf8 = true, .escape_timeout_ms = 50}};
};

TEST_F(EscapeTimeout, LoneEscIsNoKeyUntilTheTimeoutHasPassed) {
    decoder.feed("\x1b", 1000);
    EXPECT_EQ(decoder.milliseconds_until_decision(1000), 50);
    decoder.advance(1049);
    EXPECT_FALSE(decoder.has_events());
    EXPECT_EQ(decoder.milliseconds_until_decision(1049), 1);
    decoder.advance(1050);
    EXPECT_EQ(all_events(decoder), std::vector<KeyEvent>{esc_key});
    EXPECT_EQ(decoder.milliseconds_until_decision(1050), -1);
}

TEST_F(EscapeTimeout, NothingHeldMeansNoDecisionToWaitFor) {
    EXPECT_EQ(decoder.milliseconds_until_decision(0), -1);
    decoder.feed("a\x1b[A", 0);
    EXPECT_EQ(decoder.milliseconds_until_decision(0), -1);
    EXPECT_EQ(decoder.milliseconds_until_decision(5000), -1);
}

TEST_F(EscapeTimeout, KeyWithinTheTimeoutMakesAnAltCombination) {
    decoder.feed("\x1b", 1000);
    decoder.feed("x", 1049);
    EXPECT_EQ(all_events(decoder), std::vector<KeyEvent>{press('X', 'x', alt)});
}

TEST_F(EscapeTimeout, KeyAfterTheTimeoutFollowsTheEscKeyEvenWithoutAdvance) {
    decoder.feed("\x1b", 1000);
    decoder.feed("x", 1050);
    EXPECT_EQ(all_events(decoder), (std::vector<KeyEvent>{esc_key, press('X', 'x')}));
}

TEST_F(EscapeTimeout, SequenceIntroducerAfterTheTimeoutIsAKeyOfItsOwn) {
    decoder.feed("\x1b", 1000);
    decoder.feed("[A", 1080);
    EXPECT_EQ(all_events(decoder), (std::vector<KeyEvent>{esc_key, press(vk_left_bracket, '['),
                                                          press('A', 'A', shift)}));
}

TEST_F(EscapeTimeout, WaitCountsFromTheLastByteSoASlowSequenceStillDecodes) {
    std::int64_t now = 1000;
    for (char byte : std::string_view("\x1b[1;5A"))
        decoder.feed(std::string_view(&byte, 1), now += 40);
    EXPECT_EQ(all_events(decoder), std::vector<KeyEvent>{press(vk_up, 0, ctrl)});
}

TEST_F(EscapeTimeout, AnotherTimeoutIsHonoured) {
    KeyDecoder patient({.utf8 = true, .escape_timeout_ms = 200});
    patient.feed("\x1b", 0);
    patient.advance(199);
    EXPECT_FALSE(patient.has_events());
    patient.feed("x", 199);
    EXPECT_EQ(all_events(patient), std::vector<KeyEvent>{press('X', 'x', alt)});
}

TEST_F(EscapeTimeout, KeyAfterADroppedSequenceDecodes) {
    decoder.feed("\x1b[1;5", 1000);
    decoder.advance(1100);
    EXPECT_FALSE(decoder.has_events());
    decoder.feed("\x1bOP", 1200);
    EXPECT_EQ(all_events(decoder), std::vector<KeyEvent>{f1});
}

TEST(KeyDecoderQueue, TakeRemovesInOrderWhileEventsOnlyLooks) {
    KeyDecoder decoder;
    decoder.feed("a\x1b[Ab", 0);
    EXPECT_EQ(decoder.events().size(), 3u);
    EXPECT_EQ(decoder.events().size(), 3u);
    EXPECT_EQ(decoder.take(), press('A', 'a'));
    EXPECT_EQ(all_events(decoder), (std::vector<KeyEvent>{up, press('B', 'b')}));
    decoder.feed("c", 1);
    EXPECT_EQ(decoder.take(), up);
    EXPECT_EQ(decoder.take(), press('B', 'b'));
    EXPECT_EQ(decoder.take(), press('C', 'c'));
    EXPECT_FALSE(decoder.has_events());
    EXPECT_TRUE(decoder.events().empty());
    EXPECT_FALSE(decoder.take().pressed) << "taking from nothing gives a release no rule counts";
}

// From terminal bytes to what the console's key read returns, through the key
// table: what a user pressing the key expects to see.
struct ReadCase {
    const char* name;
    std::string bytes;
    std::vector<int> reads;
    bool waiting = true;  // whether the waiting-key test reports the input
};

class TerminalKeyRead : public testing::TestWithParam<ReadCase> {};

TEST_P(TerminalKeyRead, GivesTheExpectedKeyValues) {
    KeyDecoder decoder;
    decoder.feed(GetParam().bytes, 0);
    decoder.advance(1000);
    MemoryTerminal terminal;
    Console console(terminal);
    terminal.queue_events(all_events(decoder));
    EXPECT_EQ(console.key_waiting(), GetParam().waiting ? 1 : 0);
    std::vector<int> reads;
    for (std::size_t i = 0; i < GetParam().reads.size(); ++i)
        reads.push_back(console.read_key());
    EXPECT_EQ(reads, GetParam().reads);
    EXPECT_EQ(terminal.unread_events(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TerminalKeyRead,
    testing::Values(ReadCase{.name = "F1", .bytes = "\x1bOP", .reads = {0, 59}},
                    ReadCase{.name = "F12", .bytes = "\x1b[24~", .reads = {0, 134}},
                    ReadCase{.name = "ShiftF5", .bytes = "\x1b[15;2~", .reads = {0, 88}},
                    ReadCase{.name = "CtrlUp", .bytes = "\x1b[1;5A", .reads = {0, 141}},
                    ReadCase{.name = "AltUp", .bytes = "\x1b[1;3A", .reads = {0, 152}},
                    ReadCase{.name = "Home", .bytes = "\x1b[H", .reads = {0, 71}},
                    ReadCase{.name = "AltXTypesX", .bytes = "\x1bx", .reads = {'x'}},
                    ReadCase{.name = "CtrlC", .bytes = "\x03", .reads = {3}},
                    ReadCase{.name = "CtrlSpace", .bytes = std::string(1, '\0'), .reads = {0, 3}},
                    ReadCase{.name = "Esc", .bytes = "\x1b", .reads = {27}},
                    ReadCase{.name = "Backspace", .bytes = "\x7f", .reads = {8}},
                    ReadCase{.name = "Enter", .bytes = "\r", .reads = {13}},
                    ReadCase{.name = "ShiftTabTypesATab", .bytes = "\x1b[Z", .reads = {9}},
                    ReadCase{.name = "EAcuteIsTypedButNotAWaitingKey",
                             .bytes = "\xc3\xa9",
                             .reads = {-126},
                             .waiting = false}),
    test_support::case_name<ReadCase>);

}  // namespace
}  // namespace console
