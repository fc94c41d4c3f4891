#include "platform/web/keys/page_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "console/key_rules.h"
#include "console/key_table.h"
#include "testing/support/case_name.h"

namespace {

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

void PrintTo(const PressCase& c, std::ostream* out) {
    *out << c.name;
}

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
        PressCase{"Letter", "KeyA", 0, U'a', 'a'},
        PressCase{"ShiftedLetter", "KeyA", page_shift, U'A', 'A'},
        PressCase{"CtrlCIsAKey", "KeyC", page_ctrl, U'c', 3},
        PressCase{"AltLetterAsTheTableSays", "KeyA", page_alt, U'a', ext(30)},
        PressCase{"AltGrTypesItsCharacter", "KeyQ", page_alt_graph, U'@', '@'},
        PressCase{"ShiftedDigit", "Digit1", page_shift, U'!', '!'},
        PressCase{"CtrlDigitWithoutValue", "Digit1", page_ctrl, U'1', std::nullopt},
        PressCase{"Enter", "Enter", 0, 0, 13}, PressCase{"KeypadEnter", "NumpadEnter", 0, 0, 13},
        PressCase{"CtrlEnter", "Enter", page_ctrl, 0, 10}, PressCase{"Escape", "Escape", 0, 0, 27},
        PressCase{"Backspace", "Backspace", 0, 0, 8},
        PressCase{"CtrlBackspace", "Backspace", page_ctrl, 0, 127},
        PressCase{"Tab", "Tab", 0, 0, 9}, PressCase{"ShiftTab", "Tab", page_shift, 0, ext(15)},
        PressCase{"Space", "Space", 0, U' ', ' '},
        PressCase{"CtrlSpace", "Space", page_ctrl, U' ', ext(3)},
        PressCase{"UpArrow", "ArrowUp", 0, 0, ext(72)},
        PressCase{"CtrlLeftArrow", "ArrowLeft", page_ctrl, 0, ext(115)},
        PressCase{"Home", "Home", 0, 0, ext(71)}, PressCase{"End", "End", 0, 0, ext(79)},
        PressCase{"Insert", "Insert", 0, 0, ext(82)}, PressCase{"Delete", "Delete", 0, 0, ext(83)},
        PressCase{"PageUp", "PageUp", 0, 0, ext(73)},
        PressCase{"PageDown", "PageDown", 0, 0, ext(81)}, PressCase{"F1", "F1", 0, 0, ext(59)},
        PressCase{"ShiftF5", "F5", page_shift, 0, ext(88)},
        PressCase{"CtrlF12", "F12", page_ctrl, 0, ext(138)},
        PressCase{"KeypadDigitWithNumLock", "Numpad7", page_num_lock, U'7', '7'},
        PressCase{"KeypadWithoutNumLockIsItsArrow", "ArrowUp", 0, 0, ext(72)},
        PressCase{"CharacterBeyondAscii", "KeyE", 0, U'\u00e9', static_cast<std::int8_t>(0x82)}),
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

void PrintTo(const CharacterCase& c, std::ostream* out) {
    *out << c.name;
}

class CharacterPress : public testing::TestWithParam<CharacterCase> {};

TEST_P(CharacterPress, ComesFromTheKeyThatTypesIt) {
    EXPECT_EQ(character_press(GetParam().character), GetParam().event);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CharacterPress,
    testing::Values(
        CharacterCase{"Letter", U'x', console::KeyEvent{true, 'X', 0, 'x'}},
        CharacterCase{"Capital", U'X', console::KeyEvent{true, 'X', console::shift_pressed, 'X'}},
        CharacterCase{"CarriageReturnIsEnter", U'\r',
                      console::KeyEvent{true, console::vk_enter, 0, 13}},
        CharacterCase{"BeyondAsciiComesFromNoKey", U'\u00e9', console::KeyEvent{true, 0, 0, 0x82}},
        CharacterCase{"NotInTheCodePage", U'\u20ac', std::nullopt}),
    test_support::case_name<CharacterCase>);

}  // namespace
