/*
 * Plays scripted key events through a console on an in-memory terminal and compares what read_key
 * and key_waiting report. read_key returns a character at once, or for an extended key a 0 and
 * then a second code on the next call, and it steps over events that have no value. key_waiting
 * looks at the same queue without consuming anything. The last test checks the key table itself
 * for duplicate keys and values out of range.
 */
#include <gtest/gtest.h>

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
using test_support::PrintTo;
using test_support::release;
using enum console::VirtualKey;

constexpr std::uint32_t shift = console::shift_pressed;
constexpr std::uint32_t ctrl = console::left_ctrl_pressed;
constexpr std::uint32_t alt = console::left_alt_pressed;
// Windows reports AltGr as right Alt together with left Ctrl, so code that tested Ctrl first would
// take it for a Ctrl key. Without a character, the cases below expect it to count as Alt.
constexpr std::uint32_t altgr = console::right_alt_pressed | console::left_ctrl_pressed;
constexpr std::uint32_t num_lock = console::num_lock_on;

// Keys the console's table leaves out: the extra key of European keyboards
// (< and > beside the left Shift), and keys that type nothing.
constexpr std::uint16_t vk_oem_102 = 0xE2;
constexpr std::uint16_t vk_caps_lock = 0x14;
constexpr std::uint16_t vk_scroll_lock = 0x91;
constexpr std::uint16_t vk_pause = 0x13;

struct KeyCase {
    const char* name;
    std::vector<KeyEvent> events;
    std::vector<int> reads;  // successive read_key results; the script then runs dry (-1)
};

class ReadKey : public testing::TestWithParam<KeyCase> {};

// Makes as many read_key calls as the case lists results, all on one console, so that the second
// half of an extended key is carried from one call to the next. F1 lists 0 and 59 and so takes two
// calls for one event.
TEST_P(ReadKey, YieldsTheKeyTableValues) {
    console::MemoryTerminal terminal;
    console::Console console(terminal);
    terminal.queue_events(GetParam().events);
    std::vector<int> reads;
    for (std::size_t i = 0; i < GetParam().reads.size(); ++i)
        reads.push_back(console.read_key());
    EXPECT_EQ(reads, GetParam().reads);
    // One more read must find the script dry. A leftover event or an unlisted second half would
    // show up here instead of -1.
    EXPECT_EQ(console.read_key(), -1) << "every scripted event should have been used";
}

// An event's own character wins over the table: AltGr+Q with '@' reads '@', and without it 0 and
// 16. A letter pressed with character 0 gives a single 0 and no second half, so the next read is
// already the 'b'. An ignored key does not end a call: with Ctrl+1 and then x queued, the first
// read returns 'x'. Characters come back as signed bytes, so 0xE9 is 233 - 256 = -23, and 0xFF is
// -1, the same value as a dry script.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadKey,
    testing::Values(
        KeyCase{.name = "LetterYieldsItsCharacter", .events = {press('A', 'a')}, .reads = {'a'}},
        KeyCase{.name = "ShiftedLetterYieldsItsCharacter",
                .events = {press('A', 'A', shift)},
                .reads = {'A'}},
        KeyCase{.name = "CtrlLetterYieldsTheControlCode",
                .events = {press('C', 3, ctrl)},
                .reads = {3}},
        KeyCase{.name = "LetterWithoutCharacterYieldsZeroAndNothingPending",
                .events = {press('A', 0), press('B', 'b')},
                .reads = {0, 'b'}},
        KeyCase{.name = "FunctionKeyComesInTwoParts", .events = {press(vk_f1)}, .reads = {0, 59}},
        KeyCase{.name = "ShiftF5", .events = {press(vk_f5, 0, shift)}, .reads = {0, 88}},
        KeyCase{.name = "CtrlF12", .events = {press(vk_f12, 0, ctrl)}, .reads = {0, 138}},
        KeyCase{.name = "UpArrow", .events = {press(vk_up)}, .reads = {0, 72}},
        KeyCase{.name = "CtrlUpArrow", .events = {press(vk_up, 0, ctrl)}, .reads = {0, 141}},
        KeyCase{.name = "AltUpArrow", .events = {press(vk_up, 0, alt)}, .reads = {0, 152}},
        KeyCase{.name = "AltLetter", .events = {press('A', 0, alt)}, .reads = {0, 30}},
        KeyCase{.name = "AltZ", .events = {press('Z', 0, alt)}, .reads = {0, 44}},
        KeyCase{.name = "AltGrCharacterWinsOverTheTable",
                .events = {press('Q', '@', altgr)},
                .reads = {'@'}},
        KeyCase{.name = "AltGrWithoutCharacterCountsAsAlt",
                .events = {press('Q', 0, altgr)},
                .reads = {0, 16}},
        KeyCase{.name = "CtrlDigitWithoutValueIsIgnored",
                .events = {press('1', 0, ctrl), press('X', 'x')},
                .reads = {'x'}},
        KeyCase{.name = "CtrlTwoIsExtended", .events = {press('2', 0, ctrl)}, .reads = {0, 3}},
        KeyCase{.name = "AltKeypadDigitIsIgnored",
                .events = {press(vk_keypad_1, 0, alt), press(vk_enter, 13)},
                .reads = {13}},
        KeyCase{.name = "ShiftKeypadDigitIsExtended",
                .events = {press(vk_keypad_7, 0, shift)},
                .reads = {0, 71}},
        KeyCase{.name = "DeleteWithNumLockIsTheDecimalKey",
                .events = {press(vk_delete, 0, num_lock)},
                .reads = {46}},
        KeyCase{.name = "CtrlDeleteWithNumLock",
                .events = {press(vk_delete, 0, num_lock | ctrl)},
                .reads = {0, 83}},
        KeyCase{.name = "DeleteWithoutNumLock", .events = {press(vk_delete)}, .reads = {0, 83}},
        KeyCase{.name = "ShiftTab", .events = {press(vk_tab, 0, shift)}, .reads = {0, 15}},
        KeyCase{.name = "CtrlEnter", .events = {press(vk_enter, 0, ctrl)}, .reads = {10}},
        KeyCase{.name = "AltEsc", .events = {press(vk_escape, 0, alt)}, .reads = {0, 1}},
        KeyCase{.name = "CtrlBackspace", .events = {press(vk_backspace, 0, ctrl)}, .reads = {127}},
        KeyCase{.name = "AltBackspace", .events = {press(vk_backspace, 0, alt)}, .reads = {0, 14}},
        KeyCase{.name = "CtrlSpace", .events = {press(vk_space, 0, ctrl)}, .reads = {0, 3}},
        KeyCase{.name = "AltSpaceIsASpace", .events = {press(vk_space, 0, alt)}, .reads = {32}},
        KeyCase{
            .name = "AltGraveAccent", .events = {press(vk_grave_accent, 0, alt)}, .reads = {0, 41}},
        KeyCase{.name = "CtrlSlashHasNoValue",
                .events = {press(vk_slash, 0, ctrl), press(vk_slash, '/')},
                .reads = {'/'}},
        KeyCase{.name = "HighCharacterIsASignedByte", .events = {press('E', 0xE9)}, .reads = {-23}},
        KeyCase{
            .name = "CharacterFFReadsLikeAFailure", .events = {press('Y', 0xFF)}, .reads = {-1}},
        KeyCase{.name = "CharacterWinsForKeysOutsideTheTable",
                .events = {press(vk_oem_102, '<')},
                .reads = {'<'}},
        KeyCase{.name = "ReleasesModifiersAndUnknownKeysAreSkipped",
                .events = {release('A', 'a'), press(vk_shift, 0, shift), press(vk_control, 0, ctrl),
                           press(vk_alt, 0, alt), press(vk_caps_lock), press(vk_scroll_lock),
                           press(vk_pause), press('G', 'g')},
                .reads = {'g'}}),
    test_support::case_name<KeyCase>);

struct WaitingCase {
    const char* name;
    KeyEvent event;
    bool counts;
};

class KeyWaiting : public testing::TestWithParam<WaitingCase> {};

// Queues a single event, then checks both the answer and the queue. The event must stay unread
// even when it does not count, so a release is still there for read_key to step over later.
TEST_P(KeyWaiting, CountsOnlyKeysThatWouldYieldAValue) {
    console::MemoryTerminal terminal;
    console::Console console(terminal);
    terminal.queue_event(GetParam().event);
    EXPECT_EQ(console.key_waiting(), GetParam().counts ? 1 : 0);
    EXPECT_EQ(terminal.unread_events(), 1u) << "key_waiting must not consume";
}

// For the key outside the table the two functions differ: read_key returns its '<' but key_waiting
// answers 0, so a loop that polls before it reads does not notice the key. Character 0xFF does not
// count, and read_key would return it as -1. A letter with character 0 does count, because its 0
// is a value.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyWaiting,
    testing::Values(
        WaitingCase{.name = "Letter", .event = press('A', 'a'), .counts = true},
        WaitingCase{.name = "LetterWithoutCharacter", .event = press('A', 0), .counts = true},
        WaitingCase{.name = "LetterWithCharacterFF", .event = press('A', 0xFF), .counts = false},
        WaitingCase{.name = "FunctionKey", .event = press(vk_f1), .counts = true},
        WaitingCase{.name = "Release", .event = release('A', 'a'), .counts = false},
        WaitingCase{.name = "ShiftAlone", .event = press(vk_shift, 0, shift), .counts = false},
        WaitingCase{.name = "CtrlAlone", .event = press(vk_control, 0, ctrl), .counts = false},
        WaitingCase{.name = "AltAlone", .event = press(vk_alt, 0, alt), .counts = false},
        WaitingCase{.name = "CtrlDigitWithoutValue", .event = press('1', 0, ctrl), .counts = false},
        WaitingCase{.name = "AltKeypadDigit", .event = press(vk_keypad_0, 0, alt), .counts = false},
        WaitingCase{.name = "KeyOutsideTheTableEvenWithACharacter",
                    .event = press(vk_oem_102, '<'),
                    .counts = false},
        WaitingCase{.name = "DeleteInEveryColumn",
                    .event = press(vk_delete, 0, alt | num_lock),
                    .counts = true},
        WaitingCase{.name = "CtrlC", .event = press('C', 3, ctrl), .counts = true}),
    test_support::case_name<WaitingCase>);

TEST(KeyTable, HoldsEachKeyOnceWithValuesInRange) {
    // Indexed by virtual key, which therefore has to be below 256.
    std::vector<int> seen(256, 0);
    for (const console::KeyTableRow& row : console::key_table) {
        // The count is raised before the compare, so a second row for the same key gives 2 and
        // fails.
        EXPECT_EQ(++seen[row.virtual_key], 1) << "virtual key " << row.virtual_key;
        for (const int value : {row.plain, row.shift, row.ctrl, row.alt}) {
            const bool character = value >= 0 && value <= 127;
            // An extended value is 256 plus a code from 1 to 166, which keeps it apart from the
            // characters at 0 to 127. A bare 256 is refused.
            const bool extended = value >= 257 && value <= 256 + 166;
            EXPECT_TRUE(character || extended || value == console::no_value)
                << "virtual key " << row.virtual_key << " value " << value;
        }
        // Compares addresses, so the lookup has to return the row inside the table and not a copy.
        EXPECT_EQ(console::find_key_row(row.virtual_key), &row);
    }
    // 0x10 is the Windows code for Shift, and a key without a row gives null.
    EXPECT_EQ(console::find_key_row(0x10), nullptr);
}

}  // namespace
