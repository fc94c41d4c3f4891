/*
 * Checks how key presses from a web page become the console's KeyEvents and how they queue for the
 * program. Three tables cover a named key with modifiers, a bare character, and a browser's own
 * key report, where the press may also be left to the browser. Events from the first and last are
 * judged by what console::read_value_of makes of them, so those tables state the value the program
 * reads and not the event's fields. The key names are held against the console's key table in both
 * directions, and KeyQueue is tried for its limit and its order.
 */
#include "platform/web/keys/page_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "console/key_rules.h"
#include "console/key_table.h"
#include "testing/support/case_name.h"

namespace {

using test_support::PrintTo;
using namespace platform::page_keys;
using console::ext;
using console::KeyEvent;

std::uint16_t virtual_key_named(const std::string& name) {
    for (const NamedKey& key : named_keys())
        if (key.name == name) return key.virtual_key;
    // Records the failure without stopping: the ASSERT macros need a void function and this one
    // returns a value, so the caller goes on with key 0.
    ADD_FAILURE() << "no key named " << name;
    return 0;
}

struct PressCase {
    const char* name;
    const char* key;  // as a browser names it
    std::uint32_t modifiers = 0;
    char32_t typed = 0;                       // 0: the key types no character
    std::optional<int> value = std::nullopt;  // what the program's key read makes of it
};

class KeyPress : public testing::TestWithParam<PressCase> {};

TEST_P(KeyPress, ReadsAsTheKeyTableSays) {
    const PressCase& c = GetParam();
    const console::KeyEvent event = key_press(virtual_key_named(c.key), c.modifiers, c.typed);
    EXPECT_EQ(console::read_value_of(event), c.value);
    // The two rules have to agree: a key without a value, such as Ctrl with 1, must not count as
    // waiting, or a program told of a key would find nothing to read.
    EXPECT_EQ(console::counts_as_waiting_key(event), c.value.has_value());
}

// é, which code page 437 holds at 0x82, as the program's signed key read gives it.
constexpr int e_acute_read = static_cast<std::int8_t>(0x82);

// A value left out means that the read gives nothing. Ctrl with a letter gives its place in the
// alphabet, so C reads as 3. The signed read turns byte 0x82, or 130, into 130 - 256 = -126.
const PressCase press_cases[] = {
    {.name = "Letter", .key = "KeyA", .typed = U'a', .value = 'a'},
    {.name = "ShiftedLetter", .key = "KeyA", .modifiers = page_shift, .typed = U'A', .value = 'A'},
    {.name = "CtrlCIsAKey", .key = "KeyC", .modifiers = page_ctrl, .typed = U'c', .value = 3},
    {.name = "AltLetterAsTheTableSays",
     .key = "KeyA",
     .modifiers = page_alt,
     .typed = U'a',
     .value = ext(30)},
    {.name = "AltGrTypesItsCharacter",
     .key = "KeyQ",
     .modifiers = page_alt_graph,
     .typed = U'@',
     .value = '@'},
    {.name = "ShiftedDigit", .key = "Digit1", .modifiers = page_shift, .typed = U'!', .value = '!'},
    {.name = "CtrlDigitWithoutValue", .key = "Digit1", .modifiers = page_ctrl, .typed = U'1'},
    {.name = "Enter", .key = "Enter", .value = 13},
    {.name = "KeypadEnter", .key = "NumpadEnter", .value = 13},
    {.name = "CtrlEnter", .key = "Enter", .modifiers = page_ctrl, .value = 10},
    {.name = "Escape", .key = "Escape", .value = 27},
    {.name = "Backspace", .key = "Backspace", .value = 8},
    {.name = "CtrlBackspace", .key = "Backspace", .modifiers = page_ctrl, .value = 127},
    {.name = "Tab", .key = "Tab", .value = 9},
    {.name = "ShiftTab", .key = "Tab", .modifiers = page_shift, .value = ext(15)},
    {.name = "Space", .key = "Space", .typed = U' ', .value = ' '},
    {.name = "CtrlSpace", .key = "Space", .modifiers = page_ctrl, .typed = U' ', .value = ext(3)},
    {.name = "UpArrow", .key = "ArrowUp", .value = ext(72)},
    {.name = "CtrlLeftArrow", .key = "ArrowLeft", .modifiers = page_ctrl, .value = ext(115)},
    {.name = "Home", .key = "Home", .value = ext(71)},
    {.name = "End", .key = "End", .value = ext(79)},
    {.name = "Insert", .key = "Insert", .value = ext(82)},
    {.name = "Delete", .key = "Delete", .value = ext(83)},
    {.name = "PageUp", .key = "PageUp", .value = ext(73)},
    {.name = "PageDown", .key = "PageDown", .value = ext(81)},
    {.name = "F1", .key = "F1", .value = ext(59)},
    {.name = "ShiftF5", .key = "F5", .modifiers = page_shift, .value = ext(88)},
    {.name = "CtrlF12", .key = "F12", .modifiers = page_ctrl, .value = ext(138)},
    {.name = "KeypadDigitWithNumLock",
     .key = "Numpad7",
     .modifiers = page_num_lock,
     .typed = U'7',
     .value = '7'},
    {.name = "KeypadWithoutNumLockIsItsArrow", .key = "ArrowUp", .value = ext(72)},
    {.name = "CharacterBeyondAscii", .key = "KeyE", .typed = U'\u00e9', .value = e_acute_read},
};

INSTANTIATE_TEST_SUITE_P(Cases, KeyPress, testing::ValuesIn(press_cases),
                         test_support::case_name<PressCase>);

TEST(NamedKeys, NameEachKeyOnceAndOnlyKeysTheTableKnows) {
    std::set<std::string> names;
    for (const NamedKey& key : named_keys()) {
        // The second member of insert's result is false when the name is already in the set, which
        // catches a name listed twice.
        EXPECT_TRUE(names.insert(key.name).second) << key.name;
        // vk_clear may have a name without a row in the key table; each other named key needs one.
        if (key.virtual_key != console::vk_clear) {
            EXPECT_NE(console::find_key_row(key.virtual_key), nullptr) << key.name;
        }
    }
    // Every row of the table has a name.
    for (const console::KeyTableRow& row : console::key_table) {
        // Starts over for each row, and a failure does not stop the loop, so one run reports all
        // rows without a name.
        bool named = false;
        for (const NamedKey& key : named_keys())
            named = named || key.virtual_key == row.virtual_key;
        EXPECT_TRUE(named) << "virtual key " << row.virtual_key;
    }
}

struct CharacterCase {
    const char* name;
    char32_t character;
    std::optional<console::KeyEvent> event;
};

class CharacterPress : public testing::TestWithParam<CharacterCase> {};

TEST_P(CharacterPress, ComesFromTheKeyThatTypesIt) {
    // Compares the events themselves and not the value read from them; two empty optionals are
    // equal.
    EXPECT_EQ(character_press(GetParam().character), GetParam().event);
}

// The key code is the capital letter for both x and X, and shift_pressed tells them apart. A
// character beyond ASCII names no key: its event sets only the code page byte, 0x82 for é.
const CharacterCase character_cases[] = {
    {.name = "Letter", .character = U'x', .event = KeyEvent{.virtual_key = 'X', .character = 'x'}},
    {.name = "Capital",
     .character = U'X',
     .event = KeyEvent{.virtual_key = 'X', .modifiers = console::shift_pressed, .character = 'X'}},
    {.name = "CarriageReturnIsEnter",
     .character = U'\r',
     .event = KeyEvent{.virtual_key = console::vk_enter, .character = 13}},
    {.name = "BeyondAsciiComesFromNoKey",
     .character = U'\u00e9',
     .event = KeyEvent{.character = 0x82}},
    {.name = "NotInTheCodePage", .character = U'\u20ac', .event = std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Cases, CharacterPress, testing::ValuesIn(character_cases),
                         test_support::case_name<CharacterCase>);

struct BrowserCase {
    const char* name;
    BrowserKey key;
    bool programs;                            // whether the program sees the press at all
    // Checked only when programs is true. Left out there, the press reaches the program but reads
    // as no value, as Ctrl+Shift with 1 does.
    std::optional<int> value = std::nullopt;  // what the program's key read makes of it
};

class BrowserKeyPress : public testing::TestWithParam<BrowserCase> {};

TEST_P(BrowserKeyPress, IsTheProgramsOrTheBrowsers) {
    const BrowserCase& c = GetParam();
    const std::optional<console::KeyEvent> press = browser_key_press(c.key);
    // Ends the test on a mismatch. Presses left to the browser pass here with no event, so the
    // value check needs its own condition before it dereferences.
    ASSERT_EQ(press.has_value(), c.programs);
    if (press) {
        EXPECT_EQ(console::read_value_of(*press), c.value);
    }
}

// Can be reported together with AltGr. The case with all three bits expects '@', so AltGr must win
// over Ctrl and Alt.
constexpr std::uint32_t ctrl_alt = page_ctrl | page_alt;

// Code and key count together: Numpad8 reads as ext(72) when its key is ArrowUp and as the digit
// when it is 8. Ctrl with C goes to the program, and adding Shift leaves it to the browser, yet
// Ctrl+Shift with a digit still goes to the program.
const BrowserCase browser_cases[] = {
    {.name = "Letter", .key = {.code = "KeyA", .key = "a"}, .programs = true, .value = 'a'},
    {.name = "ShiftedLetter",
     .key = {.code = "KeyA", .key = "A", .modifiers = page_shift},
     .programs = true,
     .value = 'A'},
    {.name = "CtrlCIsTheProgramsKey",
     .key = {.code = "KeyC", .key = "c", .modifiers = page_ctrl},
     .programs = true,
     .value = 3},
    {.name = "AltLetterAsTheTableSays",
     .key = {.code = "KeyA", .key = "a", .modifiers = page_alt},
     .programs = true,
     .value = ext(30)},
    {.name = "KeyNamedByItsName",
     .key = {.code = "F5", .key = "F5"},
     .programs = true,
     .value = ext(63)},
    {.name = "EnterTypesNoCharacterOfItsName",
     .key = {.code = "Enter", .key = "Enter"},
     .programs = true,
     .value = 13},
    {.name = "AltGrIsAltGrAloneThoughCtrlAndAltCome",
     .key = {.code = "KeyQ", .key = "@", .modifiers = page_alt_graph | ctrl_alt},
     .programs = true,
     .value = '@'},
    {.name = "KeypadWithoutNumLockIsTheKeyMarkedOnIt",
     .key = {.code = "Numpad8", .key = "ArrowUp"},
     .programs = true,
     .value = ext(72)},
    {.name = "KeypadWithNumLockTypesItsDigit",
     .key = {.code = "Numpad8", .key = "8", .modifiers = page_num_lock},
     .programs = true,
     .value = '8'},
    {.name = "KeyWithoutANameStillTypes",
     .key = {.code = "IntlBackslash", .key = "<"},
     .programs = true,
     .value = '<'},
    {.name = "CharacterBeyondAsciiFromAnUnnamedKey",
     .key = {.code = "IntlRo", .key = "\u00e9"},
     .programs = true,
     .value = e_acute_read},
    {.name = "CharacterNotInTheCodePage", .key = {.code = "", .key = "\u20ac"}, .programs = false},
    {.name = "ModifierAlone",
     .key = {.code = "ShiftLeft", .key = "Shift", .modifiers = page_shift},
     .programs = false},
    {.name = "DeadKey", .key = {.code = "Quote", .key = "Dead"}, .programs = false},
    {.name = "KeyBeingComposed",
     .key = {.code = "KeyA", .key = "a", .composing = true},
     .programs = false},
    {.name = "WithTheSystemsKey",
     .key = {.code = "KeyA", .key = "a", .modifiers = page_meta},
     .programs = false},
    {.name = "CtrlShiftLetterIsTheBrowsers",
     .key = {.code = "KeyC", .key = "C", .modifiers = page_ctrl | page_shift},
     .programs = false},
    {.name = "CtrlShiftDigitIsTheProgramsKey",
     .key = {.code = "Digit1", .key = "!", .modifiers = page_ctrl | page_shift},
     .programs = true,
     .value = std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Cases, BrowserKeyPress, testing::ValuesIn(browser_cases),
                         test_support::case_name<BrowserCase>);

// Enough to tell events apart in a queue, but not what a real press gives: the byte itself serves
// as key code, where character_press uses the capital.
console::KeyEvent letter(char byte) {
    return console::KeyEvent{.virtual_key = static_cast<std::uint16_t>(byte),
                             .character = static_cast<std::uint8_t>(byte)};
}

// Empties the queue as it reads, since take gives an empty optional once nothing is left. Checks
// on waiting events have to come before it.
std::string taken(KeyQueue& queue) {
    std::string bytes;
    while (const std::optional<console::KeyEvent> event = queue.take())
        bytes += static_cast<char>(event->character);
    return bytes;
}

TEST(KeyQueue, AFullQueueDropsWhatComesAndCountsItWhatItHoldsStays) {
    KeyQueue queue(3);
    std::string pushed;
    // Five pushes into room for three: a, b and c are accepted, d and e refused, so the count of
    // dropped events is 2. The newest are the ones lost, and abc still waits in order.
    for (const char byte : std::string("abcde"))
        pushed += queue.push(letter(byte)) ? '+' : '-';
    EXPECT_EQ(pushed, "+++--");
    EXPECT_EQ(queue.dropped(), 2U);
    EXPECT_EQ(queue.waiting().size(), 3U);
    EXPECT_EQ(taken(queue), "abc");
}

TEST(KeyQueue, WaitingEventsStayUntilTakenAndRoomTakenOutIsRoomAgain) {
    KeyQueue queue(2);
    ASSERT_TRUE(queue.push(letter('a')));
    ASSERT_TRUE(queue.push(letter('b')));
    EXPECT_EQ(queue.waiting().size(), 2U);
    EXPECT_EQ(queue.waiting().size(), 2U) << "looking takes nothing";
    // Taking the oldest frees one of the two places, so c fits, d is refused and b moves to the
    // front.
    EXPECT_EQ(queue.take(), letter('a'));
    ASSERT_TRUE(queue.push(letter('c')));
    EXPECT_FALSE(queue.push(letter('d')));
    ASSERT_EQ(queue.waiting().size(), 2U);
    EXPECT_EQ(queue.waiting().front(), letter('b'));
    EXPECT_EQ(taken(queue), "bc");
    // The line above drained the queue; taking from it then gives an empty optional.
    EXPECT_EQ(queue.take(), std::nullopt);
}

}  // namespace
