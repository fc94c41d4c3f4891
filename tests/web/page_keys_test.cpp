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

std::uint16_t virtual_key_named(const std::string& name) {
    for (const NamedKey& key : named_keys())
        if (key.name == name) return key.virtual_key;
    ADD_FAILURE() << "no key named " << name;
    return 0;
}

struct PressCase {
    const char* name;
    const char* key_name;  // as a browser names it
    std::uint32_t modifiers;
    char32_t typed;
    std::optional<int> value;  // what the program's key read makes of it
};

class KeyPress : public testing::TestWithParam<PressCase> {};

TEST_P(KeyPress, ReadsAsTheKeyTableSays) {
    const PressCase& c = GetParam();
    const console::KeyEvent event = key_press(virtual_key_named(c.key_name), c.modifiers, c.typed);
    EXPECT_EQ(console::read_value_of(event), c.value);
    EXPECT_EQ(console::counts_as_waiting_key(event), c.value.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyPress,
    testing::Values(
        PressCase{
            .name = "Letter", .key_name = "KeyA", .modifiers = 0, .typed = U'a', .value = 'a'},
        PressCase{.name = "ShiftedLetter",
                  .key_name = "KeyA",
                  .modifiers = page_shift,
                  .typed = U'A',
                  .value = 'A'},
        PressCase{.name = "CtrlCIsAKey",
                  .key_name = "KeyC",
                  .modifiers = page_ctrl,
                  .typed = U'c',
                  .value = 3},
        PressCase{.name = "AltLetterAsTheTableSays",
                  .key_name = "KeyA",
                  .modifiers = page_alt,
                  .typed = U'a',
                  .value = ext(30)},
        PressCase{.name = "AltGrTypesItsCharacter",
                  .key_name = "KeyQ",
                  .modifiers = page_alt_graph,
                  .typed = U'@',
                  .value = '@'},
        PressCase{.name = "ShiftedDigit",
                  .key_name = "Digit1",
                  .modifiers = page_shift,
                  .typed = U'!',
                  .value = '!'},
        PressCase{.name = "CtrlDigitWithoutValue",
                  .key_name = "Digit1",
                  .modifiers = page_ctrl,
                  .typed = U'1',
                  .value = std::nullopt},
        PressCase{.name = "Enter", .key_name = "Enter", .modifiers = 0, .typed = 0, .value = 13},
        PressCase{.name = "KeypadEnter",
                  .key_name = "NumpadEnter",
                  .modifiers = 0,
                  .typed = 0,
                  .value = 13},
        PressCase{.name = "CtrlEnter",
                  .key_name = "Enter",
                  .modifiers = page_ctrl,
                  .typed = 0,
                  .value = 10},
        PressCase{.name = "Escape", .key_name = "Escape", .modifiers = 0, .typed = 0, .value = 27},
        PressCase{
            .name = "Backspace", .key_name = "Backspace", .modifiers = 0, .typed = 0, .value = 8},
        PressCase{.name = "CtrlBackspace",
                  .key_name = "Backspace",
                  .modifiers = page_ctrl,
                  .typed = 0,
                  .value = 127},
        PressCase{.name = "Tab", .key_name = "Tab", .modifiers = 0, .typed = 0, .value = 9},
        PressCase{.name = "ShiftTab",
                  .key_name = "Tab",
                  .modifiers = page_shift,
                  .typed = 0,
                  .value = ext(15)},
        PressCase{
            .name = "Space", .key_name = "Space", .modifiers = 0, .typed = U' ', .value = ' '},
        PressCase{.name = "CtrlSpace",
                  .key_name = "Space",
                  .modifiers = page_ctrl,
                  .typed = U' ',
                  .value = ext(3)},
        PressCase{
            .name = "UpArrow", .key_name = "ArrowUp", .modifiers = 0, .typed = 0, .value = ext(72)},
        PressCase{.name = "CtrlLeftArrow",
                  .key_name = "ArrowLeft",
                  .modifiers = page_ctrl,
                  .typed = 0,
                  .value = ext(115)},
        PressCase{.name = "Home", .key_name = "Home", .modifiers = 0, .typed = 0, .value = ext(71)},
        PressCase{.name = "End", .key_name = "End", .modifiers = 0, .typed = 0, .value = ext(79)},
        PressCase{
            .name = "Insert", .key_name = "Insert", .modifiers = 0, .typed = 0, .value = ext(82)},
        PressCase{
            .name = "Delete", .key_name = "Delete", .modifiers = 0, .typed = 0, .value = ext(83)},
        PressCase{
            .name = "PageUp", .key_name = "PageUp", .modifiers = 0, .typed = 0, .value = ext(73)},
        PressCase{.name = "PageDown",
                  .key_name = "PageDown",
                  .modifiers = 0,
                  .typed = 0,
                  .value = ext(81)},
        PressCase{.name = "F1", .key_name = "F1", .modifiers = 0, .typed = 0, .value = ext(59)},
        PressCase{.name = "ShiftF5",
                  .key_name = "F5",
                  .modifiers = page_shift,
                  .typed = 0,
                  .value = ext(88)},
        PressCase{.name = "CtrlF12",
                  .key_name = "F12",
                  .modifiers = page_ctrl,
                  .typed = 0,
                  .value = ext(138)},
        PressCase{.name = "KeypadDigitWithNumLock",
                  .key_name = "Numpad7",
                  .modifiers = page_num_lock,
                  .typed = U'7',
                  .value = '7'},
        PressCase{.name = "KeypadWithoutNumLockIsItsArrow",
                  .key_name = "ArrowUp",
                  .modifiers = 0,
                  .typed = 0,
                  .value = ext(72)},
        PressCase{.name = "CharacterBeyondAscii",
                  .key_name = "KeyE",
                  .modifiers = 0,
                  .typed = U'\u00e9',
                  .value = static_cast<std::int8_t>(0x82)}),
    test_support::case_name<PressCase>);

TEST(NamedKeys, NameEachKeyOnceAndOnlyKeysTheTableKnows) {
    std::set<std::string> names;
    for (const NamedKey& key : named_keys()) {
        EXPECT_TRUE(names.insert(key.name).second) << key.name;
        if (key.virtual_key != console::vk_clear) {
            EXPECT_NE(console::find_key_row(key.virtual_key), nullptr) << key.name;
        }
    }
    // Every row of the table has a name.
    for (const console::KeyTableRow& row : console::key_table) {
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
    EXPECT_EQ(character_press(GetParam().character), GetParam().event);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CharacterPress,
    testing::Values(
        CharacterCase{
            .name = "Letter", .character = U'x', .event = console::KeyEvent{true, 'X', 0, 'x'}},
        CharacterCase{.name = "Capital",
                      .character = U'X',
                      .event = console::KeyEvent{true, 'X', console::shift_pressed, 'X'}},
        CharacterCase{.name = "CarriageReturnIsEnter",
                      .character = U'\r',
                      .event = console::KeyEvent{true, console::vk_enter, 0, 13}},
        CharacterCase{.name = "BeyondAsciiComesFromNoKey",
                      .character = U'\u00e9',
                      .event = console::KeyEvent{true, 0, 0, 0x82}},
        CharacterCase{.name = "NotInTheCodePage", .character = U'\u20ac', .event = std::nullopt}),
    test_support::case_name<CharacterCase>);

struct BrowserCase {
    const char* name;
    BrowserKey key;
    bool programs;             // whether the program sees the press at all
    std::optional<int> value;  // what the program's key read makes of it
};

class BrowserKeyPress : public testing::TestWithParam<BrowserCase> {};

TEST_P(BrowserKeyPress, IsTheProgramsOrTheBrowsers) {
    const BrowserCase& c = GetParam();
    const std::optional<console::KeyEvent> press = browser_key_press(c.key);
    ASSERT_EQ(press.has_value(), c.programs);
    if (press) {
        EXPECT_EQ(console::read_value_of(*press), c.value);
    }
}

constexpr std::uint32_t ctrl_alt = page_ctrl | page_alt;

INSTANTIATE_TEST_SUITE_P(
    Cases, BrowserKeyPress,
    testing::Values(
        BrowserCase{"Letter", {"KeyA", "a"}, true, 'a'},
        BrowserCase{"ShiftedLetter", {"KeyA", "A", page_shift}, true, 'A'},
        BrowserCase{"CtrlCIsTheProgramsKey", {"KeyC", "c", page_ctrl}, true, 3},
        BrowserCase{"AltLetterAsTheTableSays", {"KeyA", "a", page_alt}, true, ext(30)},
        BrowserCase{"KeyNamedByItsName", {"F5", "F5"}, true, ext(63)},
        BrowserCase{"EnterTypesNoCharacterOfItsName", {"Enter", "Enter"}, true, 13},
        BrowserCase{"AltGrIsAltGrAloneThoughCtrlAndAltCome",
                    {"KeyQ", "@", page_alt_graph | ctrl_alt}, true, '@'},
        BrowserCase{"KeypadWithoutNumLockIsTheKeyMarkedOnIt", {"Numpad8", "ArrowUp"}, true,
                    ext(72)},
        BrowserCase{"KeypadWithNumLockTypesItsDigit", {"Numpad8", "8", page_num_lock}, true, '8'},
        BrowserCase{"KeyWithoutANameStillTypes", {"IntlBackslash", "<"}, true, '<'},
        BrowserCase{"CharacterBeyondAsciiFromAnUnnamedKey", {"IntlRo", "\u00e9"}, true,
                    static_cast<std::int8_t>(0x82)},
        BrowserCase{"CharacterNotInTheCodePage", {"", "\u20ac"}, false, std::nullopt},
        BrowserCase{"ModifierAlone", {"ShiftLeft", "Shift", page_shift}, false, std::nullopt},
        BrowserCase{"DeadKey", {"Quote", "Dead"}, false, std::nullopt},
        BrowserCase{"KeyBeingComposed", {"KeyA", "a", 0, true}, false, std::nullopt},
        BrowserCase{"WithTheSystemsKey", {"KeyA", "a", page_meta}, false, std::nullopt},
        BrowserCase{"CtrlShiftLetterIsTheBrowsers", {"KeyC", "C", page_ctrl | page_shift}, false,
                    std::nullopt},
        BrowserCase{"CtrlShiftDigitIsTheProgramsKey", {"Digit1", "!", page_ctrl | page_shift},
                    true, std::nullopt}),
    test_support::case_name<BrowserCase>);

console::KeyEvent letter(char byte) {
    return console::KeyEvent{true, static_cast<std::uint16_t>(byte), 0, static_cast<std::uint8_t>(byte)};
}

std::string taken(KeyQueue& queue) {
    std::string bytes;
    while (const std::optional<console::KeyEvent> event = queue.take())
        bytes += static_cast<char>(event->character);
    return bytes;
}

TEST(KeyQueue, AFullQueueDropsWhatComesAndCountsItWhatItHoldsStays) {
    KeyQueue queue(3);
    std::string pushed;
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
    EXPECT_EQ(queue.take(), letter('a'));
    ASSERT_TRUE(queue.push(letter('c')));
    EXPECT_FALSE(queue.push(letter('d')));
    ASSERT_EQ(queue.waiting().size(), 2U);
    EXPECT_EQ(queue.waiting().front(), letter('b'));
    EXPECT_EQ(taken(queue), "bc");
    EXPECT_EQ(queue.take(), std::nullopt);
}

}  // namespace
