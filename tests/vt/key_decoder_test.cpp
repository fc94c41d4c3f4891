#include "vt/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/memory_terminal.h"
#include "testing/support/case_name.h"

namespace console {

// Found by the test framework through the event's namespace.
static void PrintTo(const KeyEvent& event, std::ostream* os) {
    *os << "{vk 0x" << std::hex << event.virtual_key << " char 0x" << int{event.character}
        << " mods 0x" << event.modifiers << (event.pressed ? "" : " released") << "}" << std::dec;
}

namespace {

using vt::KeyDecoder;

constexpr std::uint32_t shift = shift_pressed;
constexpr std::uint32_t ctrl = left_ctrl_pressed;
constexpr std::uint32_t alt = left_alt_pressed;

KeyEvent key(std::uint16_t virtual_key, std::uint8_t character = 0, std::uint32_t modifiers = 0) {
    return KeyEvent{true, virtual_key, modifiers, character};
}

// A character outside ASCII: typed, but from no key the table knows.
KeyEvent typed(std::uint8_t character, std::uint32_t modifiers = 0) {
    return key(0, character, modifiers);
}

const KeyEvent esc_key = key(0x1B, 27);
const KeyEvent up = key(0x26);
const KeyEvent f1 = key(0x70);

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

void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}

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
        DecodeCase{"Up", "\x1b[A", {up}}, DecodeCase{"Down", "\x1b[B", {key(0x28)}},
        DecodeCase{"Right", "\x1b[C", {key(0x27)}}, DecodeCase{"Left", "\x1b[D", {key(0x25)}},
        DecodeCase{"ApplicationUp", "\x1bOA", {up}},
        DecodeCase{"ApplicationLeft", "\x1bOD", {key(0x25)}},
        DecodeCase{"CtrlUp", "\x1b[1;5A", {key(0x26, 0, ctrl)}},
        DecodeCase{"ShiftF1", "\x1b[1;2P", {key(0x70, 0, shift)}}, DecodeCase{"F1", "\x1bOP", {f1}},
        DecodeCase{"F4", "\x1bOS", {key(0x73)}}, DecodeCase{"F1Vt220", "\x1b[11~", {f1}},
        DecodeCase{"F5", "\x1b[15~", {key(0x74)}},
        DecodeCase{"ShiftF5", "\x1b[15;2~", {key(0x74, 0, shift)}},
        DecodeCase{"F6", "\x1b[17~", {key(0x75)}}, DecodeCase{"F10", "\x1b[21~", {key(0x79)}},
        DecodeCase{"F11", "\x1b[23~", {key(0x7A)}}, DecodeCase{"F12", "\x1b[24~", {key(0x7B)}},
        DecodeCase{"LinuxConsoleF1", "\x1b[[A", {f1}},
        DecodeCase{"LinuxConsoleF5", "\x1b[[E", {key(0x74)}},
        DecodeCase{"HomeNumbered", "\x1b[1~", {key(0x24)}},
        DecodeCase{"HomeLettered", "\x1b[H", {key(0x24)}},
        DecodeCase{"HomeApplication", "\x1bOH", {key(0x24)}},
        DecodeCase{"HomeRxvt", "\x1b[7~", {key(0x24)}},
        DecodeCase{"EndNumbered", "\x1b[4~", {key(0x23)}},
        DecodeCase{"EndLettered", "\x1b[F", {key(0x23)}},
        DecodeCase{"EndRxvt", "\x1b[8~", {key(0x23)}}, DecodeCase{"Insert", "\x1b[2~", {key(0x2D)}},
        DecodeCase{"Delete", "\x1b[3~", {key(0x2E)}}, DecodeCase{"PageUp", "\x1b[5~", {key(0x21)}},
        DecodeCase{"PageDown", "\x1b[6~", {key(0x22)}},
        DecodeCase{"ShiftTab", "\x1b[Z", {key(0x09, 9, shift)}},
        DecodeCase{"Esc", "\x1b", {esc_key}, true}, DecodeCase{"Backspace", "\x7f", {key(0x08, 8)}},
        DecodeCase{"Enter", "\r", {key(0x0D, 13)}},
        DecodeCase{"CtrlEnter", "\n", {key(0x0D, 10, ctrl)}},
        DecodeCase{"Tab", "\t", {key(0x09, 9)}}, DecodeCase{"CtrlC", "\x03", {key('C', 3, ctrl)}},
        DecodeCase{"CtrlH", "\x08", {key('H', 8, ctrl)}},
        DecodeCase{"CtrlA", "\x01", {key('A', 1, ctrl)}},
        DecodeCase{"CtrlZ", "\x1a", {key('Z', 26, ctrl)}},
        DecodeCase{"CtrlSpace", std::string(1, '\0'), {key(0x20, 0, ctrl)}},
        DecodeCase{"CtrlBackslash", "\x1c", {key(0xDC, 0x1C, ctrl)}},
        DecodeCase{"CtrlRightBracket", "\x1d", {key(0xDD, 0x1D, ctrl)}},
        DecodeCase{"CtrlCaret", "\x1e", {key(0x36, 0x1E, ctrl)}},
        DecodeCase{"CtrlUnderscore", "\x1f", {key(0xBD, 0x1F, ctrl)}},
        DecodeCase{"KeypadEnterApplication", "\x1bOM", {key(0x0D, 13)}},
        DecodeCase{"KeypadStarApplication", "\x1bOj", {key(0x6A, '*')}},
        DecodeCase{"KeypadSevenApplication", "\x1bOw", {key(0x67, '7')}}),
    case_name);

INSTANTIATE_TEST_SUITE_P(UsLayoutCharacters, DecodeBytes,
                         testing::Values(DecodeCase{"LowerLetter", "a", {key('A', 'a')}},
                                         DecodeCase{"UpperLetter", "A", {key('A', 'A', shift)}},
                                         DecodeCase{"Digit", "7", {key('7', '7')}},
                                         DecodeCase{"ShiftedDigit", "!", {key('1', '!', shift)}},
                                         DecodeCase{"ShiftedZero", ")", {key('0', ')', shift)}},
                                         DecodeCase{"Slash", "/", {key(0xBF, '/')}},
                                         DecodeCase{"QuestionMark", "?", {key(0xBF, '?', shift)}},
                                         DecodeCase{"Space", " ", {key(0x20, ' ')}},
                                         DecodeCase{"Tilde", "~", {key(0xC0, '~', shift)}},
                                         DecodeCase{"DoubleQuote", "\"", {key(0xDE, '"', shift)}},
                                         DecodeCase{"Backslash", "\\", {key(0xDC, '\\')}},
                                         // Typed by the keypad too, read as the main keys.
                                         DecodeCase{"Asterisk", "*", {key('8', '*', shift)}},
                                         DecodeCase{"Plus", "+", {key(0xBB, '+', shift)}},
                                         DecodeCase{"Minus", "-", {key(0xBD, '-')}},
                                         DecodeCase{"FullStop", ".", {key(0xBE, '.')}},
                                         DecodeCase{
                                             "SeveralKeysInOneRead",
                                             "ab\x1b[Ac",
                                             {key('A', 'a'), key('B', 'b'), up, key('C', 'c')}}),
                         case_name);

// xterm's modifier parameter is 1 + (Shift 1, Alt 2, Ctrl 4, Meta 8); rxvt has
// suffixes and letters of its own.
INSTANTIATE_TEST_SUITE_P(
    Modifiers, DecodeBytes,
    testing::Values(DecodeCase{"ShiftUp", "\x1b[1;2A", {key(0x26, 0, shift)}},
                    DecodeCase{"AltUp", "\x1b[1;3A", {key(0x26, 0, alt)}},
                    DecodeCase{"CtrlShiftUp", "\x1b[1;6A", {key(0x26, 0, ctrl | shift)}},
                    DecodeCase{"CtrlAltShiftEnd", "\x1b[1;8F", {key(0x23, 0, ctrl | alt | shift)}},
                    DecodeCase{"MetaCountsAsAlt", "\x1b[1;9A", {key(0x26, 0, alt)}},
                    DecodeCase{"EmptyFirstParameter", "\x1b[;5A", {key(0x26, 0, ctrl)}},
                    DecodeCase{"CtrlDelete", "\x1b[3;5~", {key(0x2E, 0, ctrl)}},
                    DecodeCase{"AltF12", "\x1b[24;3~", {key(0x7B, 0, alt)}},
                    DecodeCase{"CtrlF1Ss3", "\x1bO1;5P", {key(0x70, 0, ctrl)}},
                    DecodeCase{"ShiftF1Ss3ModifierOnly", "\x1bO2P", {key(0x70, 0, shift)}},
                    DecodeCase{"RxvtShiftInsert", "\x1b[2$", {key(0x2D, 0, shift)}},
                    DecodeCase{"RxvtCtrlF1", "\x1b[11^", {key(0x70, 0, ctrl)}},
                    DecodeCase{"RxvtCtrlShiftDelete", "\x1b[3@", {key(0x2E, 0, ctrl | shift)}},
                    DecodeCase{"RxvtShiftUp", "\x1b[a", {key(0x26, 0, shift)}},
                    DecodeCase{"RxvtCtrlLeft", "\x1bOd", {key(0x25, 0, ctrl)}}),
    case_name);

// Alt+key arrives as ESC and the key's bytes; the Alt+letter keeps its character,
// as the native console reports it.
INSTANTIATE_TEST_SUITE_P(
    AltCombinations, DecodeBytes,
    testing::Values(
        DecodeCase{"AltA",
                   "\x1b"
                   "a",
                   {key('A', 'a', alt)}},
        DecodeCase{"AltShiftA",
                   "\x1b"
                   "A",
                   {key('A', 'A', alt | shift)}},
        DecodeCase{"AltCtrlA", "\x1b\x01", {key('A', 1, alt | ctrl)}},
        DecodeCase{"AltBackspace", "\x1b\x7f", {key(0x08, 8, alt)}},
        DecodeCase{"AltEnter", "\x1b\r", {key(0x0D, 13, alt)}},
        DecodeCase{"AltEAcute", "\x1b\xc3\xa9", {typed(0x82, alt)}},
        DecodeCase{"AltEsc", "\x1b\x1b", {key(0x1B, 27, alt)}, true},
        DecodeCase{"AltEscThenLetter", "\x1b\x1bx", {key(0x1B, 27, alt), key('X', 'x')}},
        DecodeCase{"EscPrefixedSequenceIsAltKey", "\x1b\x1b[A", {key(0x26, 0, alt)}},
        DecodeCase{"AltOpenBracketAlone", "\x1b[", {key(0xDB, '[', alt)}, true},
        DecodeCase{"AltShiftOAlone", "\x1bO", {key('O', 'O', alt | shift)}, true},
        DecodeCase{"AltCloseBracketAlone", "\x1b]", {key(0xDD, ']', alt)}, true},
        DecodeCase{
            "AltOpenBracketThenCtrlC", "\x1b[\x03", {key(0xDB, '[', alt), key('C', 3, ctrl)}},
        DecodeCase{"AltShiftOThenEnter", "\x1bO\r", {key('O', 'O', alt | shift), key(0x0D, 13)}}),
    case_name);

// Reports and sequences of no known key are skipped whole; the key after them
// still arrives.
INSTANTIATE_TEST_SUITE_P(
    SkippedInput, DecodeBytes,
    testing::Values(
        DecodeCase{"UnknownNumberedKey", "\x1b[99~x", {key('X', 'x')}},
        DecodeCase{"UnknownFinalByte", "\x1b[5zx", {key('X', 'x')}},
        DecodeCase{"UnknownSs3", "\x1bOzx", {key('X', 'x')}},
        DecodeCase{"SgrMouseReport", "\x1b[<0;12;5Mx", {key('X', 'x')}},
        DecodeCase{"SgrMouseRelease", "\x1b[<0;12;5mx", {key('X', 'x')}},
        DecodeCase{"X10MouseReport", "\x1b[M !\"x", {key('X', 'x')}},
        DecodeCase{"X10MouseReportWithHighBytes", "\x1b[M\xe0\xff\x80x", {key('X', 'x')}},
        DecodeCase{"FocusIn", "\x1b[Ix", {key('X', 'x')}},
        DecodeCase{"FocusOut", "\x1b[Ox", {key('X', 'x')}},
        DecodeCase{"ModeReportWithIntermediate", "\x1b[?1;2$yx", {key('X', 'x')}},
        DecodeCase{"CursorPositionReport", "\x1b[12;40Rx", {key('X', 'x')}},
        DecodeCase{"SubParameters", "\x1b[1;2:3Ax", {key('X', 'x')}},
        DecodeCase{"TooManyParameters", "\x1b[1;2;3;4;5Ax", {key('X', 'x')}},
        DecodeCase{"HugeParameter", "\x1b[99999999999999999999~x", {key('X', 'x')}},
        DecodeCase{"ModifierOnAnUnknownKey", "\x1b[1;5Xx", {key('X', 'x')}},
        DecodeCase{"OscEndedByBell", "\x1b]11;rgb:0000/0000/0000\ax", {key('X', 'x')}},
        DecodeCase{"OscEndedByStringTerminator", "\x1b]0;title\x1b\\x", {key('X', 'x')}},
        DecodeCase{"DcsReport", "\x1bP1$r0m\x1b\\x", {key('X', 'x')}},
        DecodeCase{"ApcReport", "\x1b_Gi=1;OK\x1b\\x", {key('X', 'x')}},
        DecodeCase{"StringCutByAKey", "\x1b]11;rgb\x1b[A", {up}},
        DecodeCase{"SequenceCutByAControlByte", "\x1b[1;\r", {key(0x0D, 13)}},
        DecodeCase{"SequenceCutByAnotherSequence", "\x1b[1\x1b[A", {up}},
        DecodeCase{"EscBeforeAnUnknownSequenceIsEsc", "\x1b\x1b[<0;1;1M", {esc_key}},
        DecodeCase{"IncompleteSequenceAtTheTimeout", "\x1b[1;5", {}, true}),
    case_name);

INSTANTIATE_TEST_SUITE_P(
    Utf8, DecodeBytes,
    testing::Values(DecodeCase{"EAcute", "\xc3\xa9", {typed(0x82)}},
                    DecodeCase{"Pound", "\xc2\xa3", {typed(0x9C)}},
                    DecodeCase{"NTilde", "\xc3\xb1", {typed(0xA4)}},
                    DecodeCase{"FullBlock", "\xe2\x96\x88", {typed(0xDB)}},
                    DecodeCase{"EuroHasNoByteAndIsSkipped",
                               "\xe2\x82\xac"
                               "a",
                               {key('A', 'a')}},
                    DecodeCase{"FourByteCharacterIsSkipped",
                               "\xf0\x9f\x98\x80"
                               "a",
                               {key('A', 'a')}},
                    DecodeCase{"C1ControlIsSkipped",
                               "\xc2\x9b"
                               "a",
                               {key('A', 'a')}},
                    DecodeCase{"StrayContinuationByte",
                               "\x80"
                               "a",
                               {key('A', 'a')}},
                    DecodeCase{"TruncatedCharacter",
                               "\xc3"
                               "a",
                               {key('A', 'a')}},
                    DecodeCase{"TruncatedBeforeASequence", "\xe2\x96\x1b[A", {up}},
                    DecodeCase{"Overlong",
                               "\xc0\xaf\xe0\x80\xaf"
                               "a",
                               {key('A', 'a')}},
                    DecodeCase{"Surrogate",
                               "\xed\xa0\x80"
                               "a",
                               {key('A', 'a')}},
                    DecodeCase{"BeyondUnicode",
                               "\xf4\x90\x80\x80"
                               "a",
                               {key('A', 'a')}},
                    DecodeCase{"InvalidLeadByte",
                               "\xff"
                               "a",
                               {key('A', 'a')}},
                    DecodeCase{"EscBeforeAnInvalidByteIsEsc",
                               "\x1b\xff"
                               "a",
                               {esc_key, key('A', 'a')}},
                    DecodeCase{"IncompleteAtTheTimeout", "\xe2\x96", {}, true}),
    case_name);

INSTANTIATE_TEST_SUITE_P(
    EightBitLatin1, DecodeBytes,
    testing::Values(DecodeCase{"EAcute", "\xe9", {typed(0x82)}, false, false},
                    DecodeCase{"Pound", "\xa3", {typed(0x9C)}, false, false},
                    DecodeCase{"NoBreakSpace", "\xa0", {typed(0xFF)}, false, false},
                    DecodeCase{"CopyrightHasNoByte",
                               "\xa9"
                               "a",
                               {key('A', 'a')},
                               false,
                               false},
                    DecodeCase{"C1ControlIsSkipped",
                               "\x9b"
                               "a",
                               {key('A', 'a')},
                               false,
                               false},
                    DecodeCase{"AltEAcute", "\x1b\xe9", {typed(0x82, alt)}, false, false}),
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
    EXPECT_EQ(all_events(decoder), std::vector<KeyEvent>{key('X', 'x', alt)});
}

TEST_F(EscapeTimeout, KeyAfterTheTimeoutFollowsTheEscKeyEvenWithoutAdvance) {
    decoder.feed("\x1b", 1000);
    decoder.feed("x", 1050);
    EXPECT_EQ(all_events(decoder), (std::vector<KeyEvent>{esc_key, key('X', 'x')}));
}

TEST_F(EscapeTimeout, SequenceIntroducerAfterTheTimeoutIsAKeyOfItsOwn) {
    decoder.feed("\x1b", 1000);
    decoder.feed("[A", 1080);
    EXPECT_EQ(all_events(decoder),
              (std::vector<KeyEvent>{esc_key, key(0xDB, '['), key('A', 'A', shift)}));
}

TEST_F(EscapeTimeout, WaitCountsFromTheLastByteSoASlowSequenceStillDecodes) {
    std::int64_t now = 1000;
    for (char byte : std::string_view("\x1b[1;5A"))
        decoder.feed(std::string_view(&byte, 1), now += 40);
    EXPECT_EQ(all_events(decoder), std::vector<KeyEvent>{key(0x26, 0, ctrl)});
}

TEST_F(EscapeTimeout, AnotherTimeoutIsHonoured) {
    KeyDecoder patient({.utf8 = true, .escape_timeout_ms = 200});
    patient.feed("\x1b", 0);
    patient.advance(199);
    EXPECT_FALSE(patient.has_events());
    patient.feed("x", 199);
    EXPECT_EQ(all_events(patient), std::vector<KeyEvent>{key('X', 'x', alt)});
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
    EXPECT_EQ(decoder.take(), key('A', 'a'));
    EXPECT_EQ(all_events(decoder), (std::vector<KeyEvent>{up, key('B', 'b')}));
    decoder.feed("c", 1);
    EXPECT_EQ(decoder.take(), up);
    EXPECT_EQ(decoder.take(), key('B', 'b'));
    EXPECT_EQ(decoder.take(), key('C', 'c'));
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

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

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
    testing::Values(ReadCase{"F1", "\x1bOP", {0, 59}}, ReadCase{"F12", "\x1b[24~", {0, 134}},
                    ReadCase{"ShiftF5", "\x1b[15;2~", {0, 88}},
                    ReadCase{"CtrlUp", "\x1b[1;5A", {0, 141}},
                    ReadCase{"AltUp", "\x1b[1;3A", {0, 152}}, ReadCase{"Home", "\x1b[H", {0, 71}},
                    ReadCase{"AltXTypesX", "\x1bx", {'x'}}, ReadCase{"CtrlC", "\x03", {3}},
                    ReadCase{"CtrlSpace", std::string(1, '\0'), {0, 3}},
                    ReadCase{"Esc", "\x1b", {27}}, ReadCase{"Backspace", "\x7f", {8}},
                    ReadCase{"Enter", "\r", {13}}, ReadCase{"ShiftTabTypesATab", "\x1b[Z", {9}},
                    ReadCase{"EAcuteIsTypedButNotAWaitingKey", "\xc3\xa9", {-126}, false}),
    test_support::case_name<ReadCase>);

}  // namespace
}  // namespace console
