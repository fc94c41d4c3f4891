/*
 * Feeds terminal input bytes to the key decoder and compares the key events it queues. Each byte
 * case runs twice on a fresh decoder, once in a single read and once byte by byte, and must give
 * the same events both ways. Time is passed in as plain millisecond numbers, so no test sleeps,
 * and the timeout tests can step to either side of the moment when a held ESC is decided. The last
 * suite carries the decoded events on through an in-memory terminal to the console and checks the
 * values its key read returns.
 */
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
// Terminal sequences do not say which Ctrl or Alt key was held, so the expected events settle on
// the left-hand bits.
constexpr std::uint32_t ctrl = left_ctrl_pressed;
constexpr std::uint32_t alt = left_alt_pressed;

// A character outside ASCII: typed, but from no key the table knows.
KeyEvent typed(std::uint8_t character, std::uint32_t modifiers = 0) {
    // Key code 0 stands for no known key. The character is a code page byte, not Unicode: U+00E9
    // is expected as 0x82.
    return press(0, character, modifiers);
}

// Unlike the arrow and function keys below, Esc carries a character as well as a key code. Both
// are compared, so an event with character 0 would not match.
const KeyEvent esc_key = press(vk_escape, 27);
const KeyEvent up = press(vk_up);
const KeyEvent f1 = press(vk_f1);
// Each sent in four or three ways by the terminals we know.
const KeyEvent home = press(vk_home);
const KeyEvent end_key = press(vk_end);
// Typed after input the decoder must skip, to show decoding picks up again.
const KeyEvent letter_x = press('X', 'x');

// Copies the queue and leaves it as it is. The two ends come from separate calls, so events() has
// to give access to the same storage each time; a fresh container from each call would make the
// range invalid.
std::vector<KeyEvent> all_events(const KeyDecoder& decoder) {
    return {decoder.events().begin(), decoder.events().end()};
}

// The cases name their fields in designated initializers, which C++ requires in the order of
// declaration, so moving a field here breaks them. Fields left out take the defaults below.
struct DecodeCase {
    const char* name;
    // Holds a NUL byte where a case needs one, but only if built with a length, as for Ctrl+Space;
    // a literal would end at the NUL. In a literal, a hex escape also takes in every hex digit
    // after it, so a digit or a letter from a to f cannot directly follow one.
    std::string bytes;
    std::vector<KeyEvent> keys = {};  // none where the input ends unfinished
    bool needs_timeout = false;       // the last key is decided only once the ESC wait is over
    // When false, the input is read as Latin-1, one byte to a character.
    bool utf8 = true;
};

// Gives the framework the readable part of the test's name. Names have to be unique within a suite
// and made of letters, digits or underscores.
std::string case_name(const testing::TestParamInfo<DecodeCase>& info) {
    return info.param.name;
}

// Reports, sequences of no known key and characters with no byte in the code
// page are skipped whole; the key typed after them still arrives.
struct SkipCase {
    const char* name;
    std::string bytes;
    bool utf8 = true;
};

// Turns each skipped input into a decode case by typing an x after it and expecting that x alone.
// For example, ESC [ 99 ~ becomes ESC [ 99 ~ x with one expected event. This catches a decoder
// that reports a key for the input, one that leaks part of it as characters, and one that swallows
// the key that follows. No timeout is needed, as the x itself settles the input before it.
std::vector<DecodeCase> followed_by_x(std::initializer_list<SkipCase> cases) {
    std::vector<DecodeCase> decoded;
    for (const SkipCase& c : cases)
        decoded.push_back(
            {.name = c.name, .bytes = c.bytes + "x", .keys = {letter_x}, .utf8 = c.utf8});
    return decoded;
}

// Must stay above the 10 ms between bytes in the byte-by-byte test, or sequences there would be
// cut by the timeout.
constexpr int timeout_ms = 50;

// Runs one case against a decoder of its own, so nothing held or queued carries over from another
// case.
class DecodeBytes : public testing::TestWithParam<DecodeCase> {
protected:
    // The parameter can be read in a member initializer because the framework sets it before it
    // constructs the fixture.
    KeyDecoder decoder{{.utf8 = GetParam().utf8, .escape_timeout_ms = timeout_ms}};

    // Advances to the first moment at which the wait is over, and only for cases that say they
    // need it. The other cases thus also show that the bytes alone were enough to decide the keys.
    void finish(std::int64_t last_byte_ms) {
        if (GetParam().needs_timeout) decoder.advance(last_byte_ms + timeout_ms);
    }
};

TEST_P(DecodeBytes, InOneRead) {
    // All the bytes share one time, so no wait can run out between them.
    decoder.feed(GetParam().bytes, 1000);
    finish(1000);
    EXPECT_EQ(all_events(decoder), GetParam().keys);
}

TEST_P(DecodeBytes, OneByteAtATimeAtCloseIntervals) {
    std::int64_t now = 1000;
    // The view covers a loop variable that is gone after the call, so the decoder has to keep its
    // own copy of whatever it holds between reads. The time is raised before each call: the first
    // byte arrives at 1010, the second at 1020.
    for (char byte : GetParam().bytes)
        decoder.feed(std::string_view(&byte, 1), now += 10);
    // By now this is the time of the last byte. A lone ESC arrives at 1010 and is decided at 1060.
    finish(now);
    EXPECT_EQ(all_events(decoder), GetParam().keys);
}

// What the terminals we know send for each key (tmux, xterm, VT220, rxvt, the
// Linux console), as a native console would report the key.
INSTANTIATE_TEST_SUITE_P(
    TerminalKeys, DecodeBytes,
    testing::Values(
        DecodeCase{.name = "Up", .bytes = "\x1b[A", .keys = {up}},
        DecodeCase{.name = "Down", .bytes = "\x1b[B", .keys = {press(vk_down)}},
        DecodeCase{.name = "Right", .bytes = "\x1b[C", .keys = {press(vk_right)}},
        DecodeCase{.name = "Left", .bytes = "\x1b[D", .keys = {press(vk_left)}},
        DecodeCase{.name = "ApplicationUp", .bytes = "\x1bOA", .keys = {up}},
        DecodeCase{.name = "ApplicationLeft", .bytes = "\x1bOD", .keys = {press(vk_left)}},
        DecodeCase{.name = "CtrlUp", .bytes = "\x1b[1;5A", .keys = {press(vk_up, 0, ctrl)}},
        DecodeCase{.name = "ShiftF1", .bytes = "\x1b[1;2P", .keys = {press(vk_f1, 0, shift)}},
        DecodeCase{.name = "F1", .bytes = "\x1bOP", .keys = {f1}},
        DecodeCase{.name = "F4", .bytes = "\x1bOS", .keys = {press(vk_f4)}},
        DecodeCase{.name = "F1Vt220", .bytes = "\x1b[11~", .keys = {f1}},
        DecodeCase{.name = "F5", .bytes = "\x1b[15~", .keys = {press(vk_f5)}},
        DecodeCase{.name = "ShiftF5", .bytes = "\x1b[15;2~", .keys = {press(vk_f5, 0, shift)}},
        DecodeCase{.name = "F6", .bytes = "\x1b[17~", .keys = {press(vk_f6)}},
        DecodeCase{.name = "F10", .bytes = "\x1b[21~", .keys = {press(vk_f10)}},
        DecodeCase{.name = "F11", .bytes = "\x1b[23~", .keys = {press(vk_f11)}},
        DecodeCase{.name = "F12", .bytes = "\x1b[24~", .keys = {press(vk_f12)}},
        DecodeCase{.name = "LinuxConsoleF1", .bytes = "\x1b[[A", .keys = {f1}},
        DecodeCase{.name = "LinuxConsoleF5", .bytes = "\x1b[[E", .keys = {press(vk_f5)}},
        DecodeCase{.name = "HomeNumbered", .bytes = "\x1b[1~", .keys = {home}},
        DecodeCase{.name = "HomeLettered", .bytes = "\x1b[H", .keys = {home}},
        DecodeCase{.name = "HomeApplication", .bytes = "\x1bOH", .keys = {home}},
        DecodeCase{.name = "HomeRxvt", .bytes = "\x1b[7~", .keys = {home}},
        DecodeCase{.name = "EndNumbered", .bytes = "\x1b[4~", .keys = {end_key}},
        DecodeCase{.name = "EndLettered", .bytes = "\x1b[F", .keys = {end_key}},
        DecodeCase{.name = "EndRxvt", .bytes = "\x1b[8~", .keys = {end_key}},
        DecodeCase{.name = "Insert", .bytes = "\x1b[2~", .keys = {press(vk_insert)}},
        DecodeCase{.name = "Delete", .bytes = "\x1b[3~", .keys = {press(vk_delete)}},
        DecodeCase{.name = "PageUp", .bytes = "\x1b[5~", .keys = {press(vk_page_up)}},
        DecodeCase{.name = "PageDown", .bytes = "\x1b[6~", .keys = {press(vk_page_down)}},
        DecodeCase{.name = "ShiftTab", .bytes = "\x1b[Z", .keys = {press(vk_tab, 9, shift)}},
        DecodeCase{.name = "Esc", .bytes = "\x1b", .keys = {esc_key}, .needs_timeout = true},
        DecodeCase{.name = "Backspace", .bytes = "\x7f", .keys = {press(vk_backspace, 8)}},
        DecodeCase{.name = "Enter", .bytes = "\r", .keys = {press(vk_enter, 13)}},
        DecodeCase{.name = "CtrlEnter", .bytes = "\n", .keys = {press(vk_enter, 10, ctrl)}},
        DecodeCase{.name = "Tab", .bytes = "\t", .keys = {press(vk_tab, 9)}},
        DecodeCase{.name = "CtrlC", .bytes = "\x03", .keys = {press('C', 3, ctrl)}},
        DecodeCase{.name = "CtrlH", .bytes = "\x08", .keys = {press('H', 8, ctrl)}},
        DecodeCase{.name = "CtrlA", .bytes = "\x01", .keys = {press('A', 1, ctrl)}},
        DecodeCase{.name = "CtrlZ", .bytes = "\x1a", .keys = {press('Z', 26, ctrl)}},
        DecodeCase{
            .name = "CtrlSpace", .bytes = std::string(1, '\0'), .keys = {press(vk_space, 0, ctrl)}},
        DecodeCase{
            .name = "CtrlBackslash", .bytes = "\x1c", .keys = {press(vk_backslash, 0x1C, ctrl)}},
        DecodeCase{.name = "CtrlRightBracket",
                   .bytes = "\x1d",
                   .keys = {press(vk_right_bracket, 0x1D, ctrl)}},
        DecodeCase{.name = "CtrlCaret", .bytes = "\x1e", .keys = {press('6', 0x1E, ctrl)}},
        DecodeCase{
            .name = "CtrlUnderscore", .bytes = "\x1f", .keys = {press(vk_minus, 0x1F, ctrl)}},
        DecodeCase{
            .name = "KeypadEnterApplication", .bytes = "\x1bOM", .keys = {press(vk_enter, 13)}},
        DecodeCase{.name = "KeypadStarApplication",
                   .bytes = "\x1bOj",
                   .keys = {press(vk_keypad_multiply, '*')}},
        DecodeCase{.name = "KeypadSevenApplication",
                   .bytes = "\x1bOw",
                   .keys = {press(vk_keypad_7, '7')}}),
    case_name);

// A character is reported as the key that types it on a US keyboard, with Shift where that key
// needs it: '!' is key '1' with Shift, and '?' is the slash key with Shift. Letters use the
// capital as key code, so 'a' and 'A' differ only in the character and Shift. The last case shows
// that a sequence ends at its final byte: after ESC [ A, the c is a key again.
INSTANTIATE_TEST_SUITE_P(
    UsLayoutCharacters, DecodeBytes,
    testing::Values(
        DecodeCase{.name = "LowerLetter", .bytes = "a", .keys = {press('A', 'a')}},
        DecodeCase{.name = "UpperLetter", .bytes = "A", .keys = {press('A', 'A', shift)}},
        DecodeCase{.name = "Digit", .bytes = "7", .keys = {press('7', '7')}},
        DecodeCase{.name = "ShiftedDigit", .bytes = "!", .keys = {press('1', '!', shift)}},
        DecodeCase{.name = "ShiftedZero", .bytes = ")", .keys = {press('0', ')', shift)}},
        DecodeCase{.name = "Slash", .bytes = "/", .keys = {press(vk_slash, '/')}},
        DecodeCase{.name = "QuestionMark", .bytes = "?", .keys = {press(vk_slash, '?', shift)}},
        DecodeCase{.name = "Space", .bytes = " ", .keys = {press(vk_space, ' ')}},
        DecodeCase{.name = "Tilde", .bytes = "~", .keys = {press(vk_grave_accent, '~', shift)}},
        DecodeCase{
            .name = "DoubleQuote", .bytes = "\"", .keys = {press(vk_apostrophe, '"', shift)}},
        DecodeCase{.name = "Backslash", .bytes = "\\", .keys = {press(vk_backslash, '\\')}},
        // Typed by the keypad too, read as the main keys.
        DecodeCase{.name = "Asterisk", .bytes = "*", .keys = {press('8', '*', shift)}},
        DecodeCase{.name = "Plus", .bytes = "+", .keys = {press(vk_equals, '+', shift)}},
        DecodeCase{.name = "Minus", .bytes = "-", .keys = {press(vk_minus, '-')}},
        DecodeCase{.name = "FullStop", .bytes = ".", .keys = {press(vk_full_stop, '.')}},
        DecodeCase{.name = "SeveralKeysInOneRead",
                   .bytes = "ab\x1b[Ac",
                   .keys = {press('A', 'a'), press('B', 'b'), up, press('C', 'c')}}),
    case_name);

// xterm's modifier parameter is 1 + (Shift 1, Alt 2, Ctrl 4, Meta 8); rxvt has
// suffixes and letters of its own.
INSTANTIATE_TEST_SUITE_P(
    Modifiers, DecodeBytes,
    testing::Values(
        DecodeCase{.name = "ShiftUp", .bytes = "\x1b[1;2A", .keys = {press(vk_up, 0, shift)}},
        DecodeCase{.name = "AltUp", .bytes = "\x1b[1;3A", .keys = {press(vk_up, 0, alt)}},
        DecodeCase{
            .name = "CtrlShiftUp", .bytes = "\x1b[1;6A", .keys = {press(vk_up, 0, ctrl | shift)}},
        DecodeCase{.name = "CtrlAltShiftEnd",
                   .bytes = "\x1b[1;8F",
                   .keys = {press(vk_end, 0, ctrl | alt | shift)}},
        DecodeCase{.name = "MetaCountsAsAlt", .bytes = "\x1b[1;9A", .keys = {press(vk_up, 0, alt)}},
        DecodeCase{
            .name = "EmptyFirstParameter", .bytes = "\x1b[;5A", .keys = {press(vk_up, 0, ctrl)}},
        DecodeCase{.name = "CtrlDelete", .bytes = "\x1b[3;5~", .keys = {press(vk_delete, 0, ctrl)}},
        DecodeCase{.name = "AltF12", .bytes = "\x1b[24;3~", .keys = {press(vk_f12, 0, alt)}},
        DecodeCase{.name = "CtrlF1Ss3", .bytes = "\x1bO1;5P", .keys = {press(vk_f1, 0, ctrl)}},
        DecodeCase{
            .name = "ShiftF1Ss3ModifierOnly", .bytes = "\x1bO2P", .keys = {press(vk_f1, 0, shift)}},
        DecodeCase{
            .name = "RxvtShiftInsert", .bytes = "\x1b[2$", .keys = {press(vk_insert, 0, shift)}},
        DecodeCase{.name = "RxvtCtrlF1", .bytes = "\x1b[11^", .keys = {press(vk_f1, 0, ctrl)}},
        DecodeCase{.name = "RxvtCtrlShiftDelete",
                   .bytes = "\x1b[3@",
                   .keys = {press(vk_delete, 0, ctrl | shift)}},
        DecodeCase{.name = "RxvtShiftUp", .bytes = "\x1b[a", .keys = {press(vk_up, 0, shift)}},
        DecodeCase{.name = "RxvtCtrlLeft", .bytes = "\x1bOd", .keys = {press(vk_left, 0, ctrl)}}),
    case_name);

// ESC [ and ESC O also begin sequences, so these two are reported only when the wait runs out or
// the next byte cannot continue one. The capital O brings Shift with it; the bracket does not.
const KeyEvent alt_open_bracket = press(vk_left_bracket, '[', alt);
const KeyEvent alt_shift_o = press('O', 'O', alt | shift);

// Alt+key arrives as ESC and the key's bytes; the Alt+letter keeps its character,
// as the native console reports it.
INSTANTIATE_TEST_SUITE_P(
    AltCombinations, DecodeBytes,
    testing::Values(
        DecodeCase{.name = "AltX", .bytes = "\x1bx", .keys = {press('X', 'x', alt)}},
        DecodeCase{.name = "AltShiftX", .bytes = "\x1bX", .keys = {press('X', 'X', alt | shift)}},
        DecodeCase{.name = "AltCtrlA", .bytes = "\x1b\x01", .keys = {press('A', 1, alt | ctrl)}},
        DecodeCase{
            .name = "AltBackspace", .bytes = "\x1b\x7f", .keys = {press(vk_backspace, 8, alt)}},
        DecodeCase{.name = "AltEnter", .bytes = "\x1b\r", .keys = {press(vk_enter, 13, alt)}},
        DecodeCase{.name = "AltEAcute", .bytes = "\x1b\xc3\xa9", .keys = {typed(0x82, alt)}},
        DecodeCase{.name = "AltEsc",
                   .bytes = "\x1b\x1b",
                   .keys = {press(vk_escape, 27, alt)},
                   .needs_timeout = true},
        DecodeCase{.name = "AltEscThenLetter",
                   .bytes = "\x1b\x1bx",
                   .keys = {press(vk_escape, 27, alt), letter_x}},
        DecodeCase{.name = "EscPrefixedSequenceIsAltKey",
                   .bytes = "\x1b\x1b[A",
                   .keys = {press(vk_up, 0, alt)}},
        DecodeCase{.name = "AltOpenBracketAlone",
                   .bytes = "\x1b[",
                   .keys = {alt_open_bracket},
                   .needs_timeout = true},
        DecodeCase{.name = "AltShiftOAlone",
                   .bytes = "\x1bO",
                   .keys = {alt_shift_o},
                   .needs_timeout = true},
        DecodeCase{.name = "AltCloseBracketAlone",
                   .bytes = "\x1b]",
                   .keys = {press(vk_right_bracket, ']', alt)},
                   .needs_timeout = true},
        DecodeCase{.name = "AltOpenBracketThenCtrlC",
                   .bytes = "\x1b[\x03",
                   .keys = {alt_open_bracket, press('C', 3, ctrl)}},
        DecodeCase{.name = "AltShiftOThenEnter",
                   .bytes = "\x1bO\r",
                   .keys = {alt_shift_o, press(vk_enter, 13)}}),
    case_name);

// A sequence cut short is dropped and what cut it arrives.
INSTANTIATE_TEST_SUITE_P(
    CutSequences, DecodeBytes,
    testing::Values(
        DecodeCase{.name = "StringCutByAKey", .bytes = "\x1b]11;rgb\x1b[A", .keys = {up}},
        DecodeCase{.name = "SequenceCutByAControlByte",
                   .bytes = "\x1b[1;\r",
                   .keys = {press(vk_enter, 13)}},
        DecodeCase{.name = "SequenceCutByAnotherSequence", .bytes = "\x1b[1\x1b[A", .keys = {up}},
        DecodeCase{.name = "EscBeforeAnUnknownSequenceIsEsc",
                   .bytes = "\x1b\x1b[<0;1;1M",
                   .keys = {esc_key}},
        DecodeCase{
            .name = "IncompleteSequenceAtTheTimeout", .bytes = "\x1b[1;5", .needs_timeout = true}),
    case_name);

// Several inputs look much like a valid key. The ones with sub-parameters or five parameters end
// in A, as Up does, yet must be dropped whole. The older mouse report has three raw bytes after
// its M, which may be printable or no valid UTF-8, so they have to be counted off, not decoded.
// The overlong forms C0 AF and E0 80 AF would both turn into a slash under loose decoding. A lone
// C3 is dropped when the x arrives, because x cannot continue it, and the x is kept.
INSTANTIATE_TEST_SUITE_P(
    SkippedInput, DecodeBytes,
    testing::ValuesIn(followed_by_x({
        SkipCase{.name = "UnknownNumberedKey", .bytes = "\x1b[99~"},
        SkipCase{.name = "UnknownFinalByte", .bytes = "\x1b[5z"},
        SkipCase{.name = "UnknownSs3", .bytes = "\x1bOz"},
        SkipCase{.name = "SgrMouseReport", .bytes = "\x1b[<0;12;5M"},
        SkipCase{.name = "SgrMouseRelease", .bytes = "\x1b[<0;12;5m"},
        SkipCase{.name = "X10MouseReport", .bytes = "\x1b[M !\""},
        SkipCase{.name = "X10MouseReportWithHighBytes", .bytes = "\x1b[M\xe0\xff\x80"},
        SkipCase{.name = "FocusIn", .bytes = "\x1b[I"},
        SkipCase{.name = "FocusOut", .bytes = "\x1b[O"},
        SkipCase{.name = "ModeReportWithIntermediate", .bytes = "\x1b[?1;2$y"},
        SkipCase{.name = "CursorPositionReport", .bytes = "\x1b[12;40R"},
        SkipCase{.name = "SubParameters", .bytes = "\x1b[1;2:3A"},
        SkipCase{.name = "TooManyParameters", .bytes = "\x1b[1;2;3;4;5A"},
        SkipCase{.name = "HugeParameter", .bytes = "\x1b[99999999999999999999~"},
        SkipCase{.name = "ModifierOnAnUnknownKey", .bytes = "\x1b[1;5X"},
        SkipCase{.name = "OscEndedByBell", .bytes = "\x1b]11;rgb:0000/0000/0000\a"},
        SkipCase{.name = "OscEndedByStringTerminator", .bytes = "\x1b]0;title\x1b\\"},
        SkipCase{.name = "DcsReport", .bytes = "\x1bP1$r0m\x1b\\"},
        SkipCase{.name = "ApcReport", .bytes = "\x1b_Gi=1;OK\x1b\\"},
        // Characters with no byte in the code page, and bytes that are no UTF-8.
        SkipCase{.name = "EuroHasNoByte", .bytes = "\xe2\x82\xac"},
        SkipCase{.name = "FourByteCharacter", .bytes = "\xf0\x9f\x98\x80"},
        SkipCase{.name = "C1Control", .bytes = "\xc2\x9b"},
        SkipCase{.name = "StrayContinuationByte", .bytes = "\x80"},
        SkipCase{.name = "TruncatedCharacter", .bytes = "\xc3"},
        SkipCase{.name = "Overlong", .bytes = "\xc0\xaf\xe0\x80\xaf"},
        SkipCase{.name = "Surrogate", .bytes = "\xed\xa0\x80"},
        SkipCase{.name = "BeyondUnicode", .bytes = "\xf4\x90\x80\x80"},
        SkipCase{.name = "InvalidLeadByte", .bytes = "\xff"},
        // The same in Latin-1.
        SkipCase{.name = "Latin1CopyrightHasNoByte", .bytes = "\xa9", .utf8 = false},
        SkipCase{.name = "Latin1C1Control", .bytes = "\x9b", .utf8 = false},
    })),
    case_name);

// Characters pass through Unicode to the code page: C3 A9 is U+00E9, expected as 0x82. A character
// cut off by ESC is dropped, but the ESC still starts its own sequence. An ESC before an invalid
// byte is the Esc key, and the Alt it might have meant does not pass to the x that follows. A
// character still incomplete at the timeout gives no event.
INSTANTIATE_TEST_SUITE_P(
    Utf8, DecodeBytes,
    testing::Values(
        DecodeCase{.name = "EAcute", .bytes = "\xc3\xa9", .keys = {typed(0x82)}},
        DecodeCase{.name = "Pound", .bytes = "\xc2\xa3", .keys = {typed(0x9C)}},
        DecodeCase{.name = "NTilde", .bytes = "\xc3\xb1", .keys = {typed(0xA4)}},
        DecodeCase{.name = "FullBlock", .bytes = "\xe2\x96\x88", .keys = {typed(0xDB)}},
        DecodeCase{.name = "TruncatedBeforeASequence", .bytes = "\xe2\x96\x1b[A", .keys = {up}},
        DecodeCase{.name = "EscBeforeAnInvalidByteIsEsc",
                   .bytes = "\x1b\xffx",
                   .keys = {esc_key, letter_x}},
        DecodeCase{.name = "IncompleteAtTheTimeout", .bytes = "\xe2\x96", .needs_timeout = true}),
    case_name);

// Each byte is a whole character whose value is its Unicode code point, so E9 gives the same event
// as C3 A9 does in UTF-8, and nothing has to be held to wait for a second byte.
INSTANTIATE_TEST_SUITE_P(
    EightBitLatin1, DecodeBytes,
    testing::Values(
        DecodeCase{.name = "EAcute", .bytes = "\xe9", .keys = {typed(0x82)}, .utf8 = false},
        DecodeCase{.name = "Pound", .bytes = "\xa3", .keys = {typed(0x9C)}, .utf8 = false},
        DecodeCase{.name = "NoBreakSpace", .bytes = "\xa0", .keys = {typed(0xFF)}, .utf8 = false},
        DecodeCase{
            .name = "AltEAcute", .bytes = "\x1b\xe9", .keys = {typed(0x82, alt)}, .utf8 = false}),
    case_name);

// Timing of a lone ESC: the Esc key, or the start of something still on its way.
class EscapeTimeout : public testing::Test {
protected:
    // The times in the tests below are worked out from these 50 ms: after an ESC at 1000, 1049 is
    // still inside the wait and 1050 is not.
    KeyDecoder decoder{{.utf8 = true, .escape_timeout_ms = 50}};
};

// Fixes the edge of the wait. At 1049 one millisecond is left and no event exists; at 1050 the
// full 50 ms have passed and the key is there.
TEST_F(EscapeTimeout, LoneEscIsNoKeyUntilTheTimeoutHasPassed) {
    decoder.feed("\x1b", 1000);
    EXPECT_EQ(decoder.milliseconds_until_decision(1000), 50);
    decoder.advance(1049);
    EXPECT_FALSE(decoder.has_events());
    EXPECT_EQ(decoder.milliseconds_until_decision(1049), 1);
    decoder.advance(1050);
    EXPECT_EQ(all_events(decoder), std::vector<KeyEvent>{esc_key});
    // With the ESC decided nothing is held, and -1 says so. A 0 would instead mean that a decision
    // is due now.
    EXPECT_EQ(decoder.milliseconds_until_decision(1050), -1);
}

TEST_F(EscapeTimeout, NothingHeldMeansNoDecisionToWaitFor) {
    EXPECT_EQ(decoder.milliseconds_until_decision(0), -1);
    // Ends in a complete sequence, so nothing stays held and the answer remains -1 however late
    // the question comes.
    decoder.feed("a\x1b[A", 0);
    EXPECT_EQ(decoder.milliseconds_until_decision(0), -1);
    EXPECT_EQ(decoder.milliseconds_until_decision(5000), -1);
}

TEST_F(EscapeTimeout, KeyWithinTheTimeoutMakesAnAltCombination) {
    decoder.feed("\x1b", 1000);
    // 49 ms after the ESC, the last moment at which the two still form one key.
    decoder.feed("x", 1049);
    EXPECT_EQ(all_events(decoder), std::vector<KeyEvent>{press('X', 'x', alt)});
}

// A program may be busy and read late, without calling advance() in between. feed() therefore has
// to compare its own time with that of the held ESC before it joins the new bytes to it: 1050 -
// 1000 is 50, so the ESC comes out first and x follows without Alt.
TEST_F(EscapeTimeout, KeyAfterTheTimeoutFollowsTheEscKeyEvenWithoutAdvance) {
    decoder.feed("\x1b", 1000);
    decoder.feed("x", 1050);
    EXPECT_EQ(all_events(decoder), (std::vector<KeyEvent>{esc_key, letter_x}));
}

// The ESC was settled as a key before these bytes came, 80 ms later, so they no longer form Up.
// The bracket and the A are ordinary typed characters, the A with Shift.
TEST_F(EscapeTimeout, SequenceIntroducerAfterTheTimeoutIsAKeyOfItsOwn) {
    decoder.feed("\x1b", 1000);
    decoder.feed("[A", 1080);
    EXPECT_EQ(all_events(decoder), (std::vector<KeyEvent>{esc_key, press(vk_left_bracket, '['),
                                                          press('A', 'A', shift)}));
}

// Six bytes 40 ms apart take 200 ms from first to last, four times the timeout, but no single gap
// reaches 50. Counted from the ESC at 1040, the wait would be over at 1090, before the third byte
// at 1120.
TEST_F(EscapeTimeout, WaitCountsFromTheLastByteSoASlowSequenceStillDecodes) {
    std::int64_t now = 1000;
    // The view leaves out the literal's closing NUL. Looping over the literal itself would feed
    // that byte too, and it would decode as Ctrl+Space.
    for (char byte : std::string_view("\x1b[1;5A"))
        decoder.feed(std::string_view(&byte, 1), now += 40);
    EXPECT_EQ(all_events(decoder), std::vector<KeyEvent>{press(vk_up, 0, ctrl)});
}

TEST_F(EscapeTimeout, AnotherTimeoutIsHonoured) {
    // A decoder of its own, as the fixture's is fixed at 50 ms. At 199 ms it must still hold the
    // ESC and join it with the x into Alt+X.
    KeyDecoder patient({.utf8 = true, .escape_timeout_ms = 200});
    patient.feed("\x1b", 0);
    patient.advance(199);
    EXPECT_FALSE(patient.has_events());
    patient.feed("x", 199);
    EXPECT_EQ(all_events(patient), std::vector<KeyEvent>{press('X', 'x', alt)});
}

// Dropping an unfinished sequence has to clear what was held as well. If ESC [ 1 ; 5 lingered, the
// ESC O P that comes 200 ms after it could not be read as a plain F1.
TEST_F(EscapeTimeout, KeyAfterADroppedSequenceDecodes) {
    decoder.feed("\x1b[1;5", 1000);
    decoder.advance(1100);
    EXPECT_FALSE(decoder.has_events());
    decoder.feed("\x1bOP", 1200);
    EXPECT_EQ(all_events(decoder), std::vector<KeyEvent>{f1});
}

// events() shows the queue without changing it, so asking twice gives three both times, while
// take() removes the oldest event.
TEST(KeyDecoderQueue, TakeRemovesInOrderWhileEventsOnlyLooks) {
    KeyDecoder decoder;
    decoder.feed("a\x1b[Ab", 0);
    EXPECT_EQ(decoder.events().size(), 3u);
    EXPECT_EQ(decoder.events().size(), 3u);
    EXPECT_EQ(decoder.take(), press('A', 'a'));
    EXPECT_EQ(all_events(decoder), (std::vector<KeyEvent>{up, press('B', 'b')}));
    // Fed while two events are still waiting: the new one must go behind them, not replace them.
    decoder.feed("c", 1);
    EXPECT_EQ(decoder.take(), up);
    EXPECT_EQ(decoder.take(), press('B', 'b'));
    EXPECT_EQ(decoder.take(), press('C', 'c'));
    EXPECT_FALSE(decoder.has_events());
    EXPECT_TRUE(decoder.events().empty());
    // Taking from an empty queue is allowed and returns an event that is not pressed. A caller
    // that must tell the two apart can ask has_events() first.
    EXPECT_FALSE(decoder.take().pressed) << "taking from nothing gives a release no rule counts";
}

// From terminal bytes to what the console's key read returns, through the key
// table: what a user pressing the key expects to see.
struct ReadCase {
    const char* name;
    std::string bytes;
    // One entry for each call of the key read. A key without a character takes two calls, first 0
    // and then its code, so F1 is listed as 0 and 59.
    std::vector<int> reads;
    bool waiting = true;  // whether the waiting-key test reports the input
};

class TerminalKeyRead : public testing::TestWithParam<ReadCase> {};

TEST_P(TerminalKeyRead, GivesTheExpectedKeyValues) {
    KeyDecoder decoder;
    decoder.feed(GetParam().bytes, 0);
    // Ends the wait for the lone ESC case, which would otherwise leave no event to queue. The
    // other cases are complete as soon as they are fed.
    decoder.advance(1000);
    MemoryTerminal terminal;
    Console console(terminal);
    terminal.queue_events(all_events(decoder));
    // Asked before the reads, which use up the input.
    EXPECT_EQ(console.key_waiting(), GetParam().waiting ? 1 : 0);
    std::vector<int> reads;
    // Calls the read exactly as often as the case lists values, so no read is made on input that
    // has already run out. The check for unread events afterwards shows that none was left over.
    for (std::size_t i = 0; i < GetParam().reads.size(); ++i)
        reads.push_back(console.read_key());
    EXPECT_EQ(reads, GetParam().reads);
    EXPECT_EQ(terminal.unread_events(), 0u);
}

// Alt+X gives just x, without a leading 0, and Shift+Tab gives the same 9 as Tab, so a reader
// cannot see the modifier in either. The accented letter has code page byte 0x82, or 130, which is
// returned as a signed character: 130 - 256 = -126. It is also the one case that the waiting-key
// test does not report, although the read returns it.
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
