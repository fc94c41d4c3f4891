#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/key_event.h"
#include "console/key_table.h"
#include "console/memory_terminal.h"
#include "testing/support/case_name.h"
#include "testing/support/keys.h"

namespace {

using console::KeyEvent;
using test_support::press;
using test_support::release;

constexpr std::uint32_t shift = console::shift_pressed;
constexpr std::uint32_t ctrl = console::left_ctrl_pressed;
constexpr std::uint32_t alt = console::left_alt_pressed;
constexpr std::uint32_t altgr = console::right_alt_pressed | console::left_ctrl_pressed;
constexpr std::uint32_t num_lock = console::num_lock_on;

struct KeyCase {
    const char* name;
    std::vector<KeyEvent> events;
    std::vector<int> reads;  // successive read_key results; the script then runs dry (-1)
};

void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.name;
}

class ReadKey : public testing::TestWithParam<KeyCase> {};

TEST_P(ReadKey, YieldsTheKeyTableValues) {
    console::MemoryTerminal terminal;
    console::Console console(terminal);
    terminal.queue_events(GetParam().events);
    std::vector<int> reads;
    for (std::size_t i = 0; i < GetParam().reads.size(); ++i)
        reads.push_back(console.read_key());
    EXPECT_EQ(reads, GetParam().reads);
    EXPECT_EQ(console.read_key(), -1) << "every scripted event should have been used";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadKey,
    testing::Values(
        KeyCase{"LetterYieldsItsCharacter", {press('A', 'a')}, {'a'}},
        KeyCase{"ShiftedLetterYieldsItsCharacter", {press('A', 'A', shift)}, {'A'}},
        KeyCase{"CtrlLetterYieldsTheControlCode", {press('C', 3, ctrl)}, {3}},
        KeyCase{"LetterWithoutCharacterYieldsZeroAndNothingPending",
                {press('A', 0), press('B', 'b')},
                {0, 'b'}},
        KeyCase{"FunctionKeyComesInTwoParts", {press(0x70)}, {0, 59}},
        KeyCase{"ShiftF5", {press(0x74, 0, shift)}, {0, 88}},
        KeyCase{"CtrlF12", {press(0x7B, 0, ctrl)}, {0, 138}},
        KeyCase{"UpArrow", {press(0x26)}, {0, 72}},
        KeyCase{"CtrlUpArrow", {press(0x26, 0, ctrl)}, {0, 141}},
        KeyCase{"AltUpArrow", {press(0x26, 0, alt)}, {0, 152}},
        KeyCase{"AltLetter", {press('A', 0, alt)}, {0, 30}},
        KeyCase{"AltZ", {press('Z', 0, alt)}, {0, 44}},
        KeyCase{"AltGrCharacterWinsOverTheTable", {press('Q', '@', altgr)}, {'@'}},
        KeyCase{"AltGrWithoutCharacterCountsAsAlt", {press('Q', 0, altgr)}, {0, 16}},
        KeyCase{"CtrlDigitWithoutValueIsIgnored", {press('1', 0, ctrl), press('X', 'x')}, {'x'}},
        KeyCase{"CtrlTwoIsExtended", {press('2', 0, ctrl)}, {0, 3}},
        KeyCase{"AltKeypadDigitIsIgnored", {press(0x61, 0, alt), press(0x0D, 13)}, {13}},
        KeyCase{"ShiftKeypadDigitIsExtended", {press(0x67, 0, shift)}, {0, 71}},
        KeyCase{"DeleteWithNumLockIsTheDecimalKey", {press(0x2E, 0, num_lock)}, {46}},
        KeyCase{"CtrlDeleteWithNumLock", {press(0x2E, 0, num_lock | ctrl)}, {0, 83}},
        KeyCase{"DeleteWithoutNumLock", {press(0x2E)}, {0, 83}},
        KeyCase{"ShiftTab", {press(0x09, 0, shift)}, {0, 15}},
        KeyCase{"CtrlEnter", {press(0x0D, 0, ctrl)}, {10}},
        KeyCase{"AltEsc", {press(0x1B, 0, alt)}, {0, 1}},
        KeyCase{"CtrlBackspace", {press(0x08, 0, ctrl)}, {127}},
        KeyCase{"AltBackspace", {press(0x08, 0, alt)}, {0, 14}},
        KeyCase{"CtrlSpace", {press(0x20, 0, ctrl)}, {0, 3}},
        KeyCase{"AltSpaceIsASpace", {press(0x20, 0, alt)}, {32}},
        KeyCase{"AltGraveAccent", {press(0xC0, 0, alt)}, {0, 41}},
        KeyCase{"CtrlSlashHasNoValue", {press(0xBF, 0, ctrl), press(0xBF, '/')}, {'/'}},
        KeyCase{"HighCharacterIsASignedByte", {press('E', 0xE9)}, {-23}},
        KeyCase{"CharacterFFReadsLikeAFailure", {press('Y', 0xFF)}, {-1}},
        KeyCase{"CharacterWinsForKeysOutsideTheTable", {press(0xE2, '<')}, {'<'}},
        KeyCase{"ReleasesModifiersAndUnknownKeysAreSkipped",
                {release('A', 'a'), press(0x10, 0, shift), press(0x11, 0, ctrl),
                 press(0x12, 0, alt), press(0x14), press(0x91), press(0x13), press('G', 'g')},
                {'g'}}),
    test_support::case_name<KeyCase>);

struct WaitingCase {
    const char* name;
    KeyEvent event;
    bool counts;
};

void PrintTo(const WaitingCase& c, std::ostream* out) {
    *out << c.name;
}

class KeyWaiting : public testing::TestWithParam<WaitingCase> {};

TEST_P(KeyWaiting, CountsOnlyKeysThatWouldYieldAValue) {
    console::MemoryTerminal terminal;
    console::Console console(terminal);
    terminal.queue_event(GetParam().event);
    EXPECT_EQ(console.key_waiting(), GetParam().counts ? 1 : 0);
    EXPECT_EQ(terminal.unread_events(), 1u) << "key_waiting must not consume";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyWaiting,
    testing::Values(WaitingCase{"Letter", press('A', 'a'), true},
                    WaitingCase{"LetterWithoutCharacter", press('A', 0), true},
                    WaitingCase{"LetterWithCharacterFF", press('A', 0xFF), false},
                    WaitingCase{"FunctionKey", press(0x70), true},
                    WaitingCase{"Release", release('A', 'a'), false},
                    WaitingCase{"ShiftAlone", press(0x10, 0, shift), false},
                    WaitingCase{"CtrlAlone", press(0x11, 0, ctrl), false},
                    WaitingCase{"AltAlone", press(0x12, 0, alt), false},
                    WaitingCase{"CtrlDigitWithoutValue", press('1', 0, ctrl), false},
                    WaitingCase{"AltKeypadDigit", press(0x60, 0, alt), false},
                    WaitingCase{"KeyOutsideTheTableEvenWithACharacter", press(0xE2, '<'), false},
                    WaitingCase{"DeleteInEveryColumn", press(0x2E, 0, alt | num_lock), true},
                    WaitingCase{"CtrlC", press('C', 3, ctrl), true}),
    test_support::case_name<WaitingCase>);

TEST(KeyTable, HoldsEachKeyOnceWithValuesInRange) {
    std::vector<int> seen(256, 0);
    for (const console::KeyTableRow& row : console::key_table) {
        EXPECT_EQ(++seen[row.virtual_key], 1) << "virtual key " << row.virtual_key;
        for (const int value : {row.plain, row.shift, row.ctrl, row.alt}) {
            const bool character = value >= 0 && value <= 127;
            const bool extended = value >= 257 && value <= 256 + 166;
            EXPECT_TRUE(character || extended || value == console::no_value)
                << "virtual key " << row.virtual_key << " value " << value;
        }
        EXPECT_EQ(console::find_key_row(row.virtual_key), &row);
    }
    EXPECT_EQ(console::find_key_row(0x10), nullptr);
}

}  // namespace
