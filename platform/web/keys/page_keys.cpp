/*
 * Turns the browser's report of a key into a console key event and holds such events until they
 * are read. Presses the browser keeps are sifted out first; then the key's names are looked up,
 * and virtual key, modifiers and typed character meet in key_press. A character whose key has no
 * known name goes through character_press instead. The queue knows nothing of this translation and
 * only stores finished events.
 */
#include "platform/web/keys/page_keys.h"

#include <array>
#include <string_view>

#include "console/cp437.h"
#include "console/key_table.h"
#include "runtime/utf8.h"
#include "vt/ascii_keys.h"

namespace platform::page_keys {
namespace {

using namespace console;

struct FixedName {
    std::string_view name;
    std::uint16_t virtual_key;
};

// The keys whose names follow no pattern. The keypad's Enter is Enter, as on
// the Win32 console; "Clear" is the keypad's 5 while Num Lock is off.
constexpr std::array<FixedName, 33> fixed_names{{
    {"Backspace", vk_backspace},
    {"Tab", vk_tab},
    {"Clear", vk_clear},
    {"Enter", vk_enter},
    {"NumpadEnter", vk_enter},
    {"Escape", vk_escape},
    {"Space", vk_space},
    {"PageUp", vk_page_up},
    {"PageDown", vk_page_down},
    {"End", vk_end},
    {"Home", vk_home},
    {"ArrowLeft", vk_left},
    {"ArrowUp", vk_up},
    {"ArrowRight", vk_right},
    {"ArrowDown", vk_down},
    {"Insert", vk_insert},
    {"Delete", vk_delete},
    {"NumpadMultiply", vk_keypad_multiply},
    {"NumpadAdd", vk_keypad_add},
    {"NumpadSubtract", vk_keypad_subtract},
    {"NumpadDecimal", vk_keypad_decimal},
    {"NumpadDivide", vk_keypad_divide},
    {"Semicolon", vk_semicolon},
    {"Equal", vk_equals},
    {"Comma", vk_comma},
    {"Minus", vk_minus},
    {"Period", vk_full_stop},
    {"Slash", vk_slash},
    {"Backquote", vk_grave_accent},
    {"BracketLeft", vk_left_bracket},
    {"Backslash", vk_backslash},
    {"BracketRight", vk_right_bracket},
    {"Quote", vk_apostrophe},
}};

constexpr int function_keys = 12;

// A table value that is a character, or 0 for an extended key or none.
std::uint8_t character_value(std::int16_t value) {
    // The range is checked before narrowing: -1 cast to a byte would become 255 and pass for a
    // character.
    return value > 0 && value < 0x80 ? static_cast<std::uint8_t>(value) : 0;
}

std::uint32_t console_modifiers(std::uint32_t page_modifiers) {
    std::uint32_t modifiers = 0;
    if (page_modifiers & page_shift) modifiers |= shift_pressed;
    if (page_modifiers & page_ctrl) modifiers |= left_ctrl_pressed;
    if (page_modifiers & page_alt) modifiers |= left_alt_pressed;
    // AltGr sets an Alt and a Ctrl bit together, which is how character_of tells it from Alt
    // alone.
    if (page_modifiers & page_alt_graph) modifiers |= right_alt_pressed | left_ctrl_pressed;
    if (page_modifiers & page_num_lock) modifiers |= num_lock_on;
    return modifiers;
}

std::uint8_t typed_character(char32_t typed) {
    return typed == 0 ? 0 : unicode_to_cp437(typed).value_or(0);
}

std::uint8_t character_of(std::uint16_t virtual_key, std::uint32_t modifiers, char32_t typed) {
    const bool ctrl = (modifiers & ctrl_pressed) != 0;
    const bool alt = (modifiers & alt_pressed) != 0;
    // Has to come before the test for Alt alone, which would turn every AltGr character into 0.
    if (ctrl && alt) return typed_character(typed);
    if (alt) return 0;
    const KeyTableRow* row = find_key_row(virtual_key);
    if (ctrl) return row != nullptr ? character_value(row->ctrl) : 0;
    // What was typed wins over the table row, so the user's own layout counts; the row serves keys
    // such as Enter, whose typed value is 0.
    if (typed != 0) return typed_character(typed);
    if (row == nullptr) return 0;
    return character_value((modifiers & shift_pressed) != 0 ? row->shift : row->plain);
}

// The character a browser's key value types: the value when it is one
// character, 0 when it names a key (Enter, Shift, F5) or is empty.
char32_t typed_by(std::string_view key) {
    const std::optional<runtime::DecodedCharacter> first = runtime::decode_utf8(key, 0);
    // "Enter" decodes to E with length 1 against a size of 5 and gives 0; "é" decodes with length
    // 2 against a size of 2 and gives U+00E9.
    return first && first->length == key.size() ? first->code_point : 0;
}

std::optional<std::uint16_t> virtual_key_named(std::string_view name) {
    // Built on the first call and kept, since each key going down may search it twice.
    static const std::vector<NamedKey> keys = named_keys();
    for (const NamedKey& key : keys)
        if (key.name == name) return key.virtual_key;
    return std::nullopt;
}

bool is_letter_key(std::string_view code) {
    // The size test comes first, so code[3] exists when it is read.
    return code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z';
}

}  // namespace

std::vector<NamedKey> named_keys() {
    std::vector<NamedKey> keys;
    for (const FixedName& key : fixed_names)
        keys.push_back({std::string(key.name), key.virtual_key});
    // Letter and digit virtual keys equal their ASCII codes: KeyC is 67, Digit7 is 55.
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        keys.push_back({std::string("Key") + letter, static_cast<std::uint16_t>(letter)});
    for (int digit = 0; digit <= 9; ++digit) {
        keys.push_back({"Digit" + std::to_string(digit), static_cast<std::uint16_t>('0' + digit)});
        keys.push_back(
            {"Numpad" + std::to_string(digit), static_cast<std::uint16_t>(vk_keypad_0 + digit)});
    }
    // Relies on the function keys' codes being consecutive: F12 is vk_f1 + 11.
    for (int number = 1; number <= function_keys; ++number)
        keys.push_back(
            {"F" + std::to_string(number), static_cast<std::uint16_t>(vk_f1 + number - 1)});
    return keys;
}

KeyEvent key_press(std::uint16_t virtual_key, std::uint32_t page_modifiers, char32_t typed) {
    const std::uint32_t modifiers = console_modifiers(page_modifiers);
    return KeyEvent{.pressed = true,
                    .virtual_key = virtual_key,
                    .modifiers = modifiers,
                    .character = character_of(virtual_key, modifiers, typed)};
}

std::optional<KeyEvent> browser_key_press(const BrowserKey& key) {
    const bool ctrl = (key.modifiers & page_ctrl) != 0;
    const bool shift = (key.modifiers & page_shift) != 0;
    if (key.composing || (key.modifiers & page_meta) != 0 || key.key == "Dead") return std::nullopt;
    if (ctrl && shift && is_letter_key(key.code)) return std::nullopt;
    std::optional<std::uint16_t> virtual_key = virtual_key_named(key.code);
    // With Num Lock off, Numpad7 comes with the key value "Home", which is a known name and
    // replaces the keypad digit. With it on, the value is "7", which names no key, so the digit
    // stays.
    if (key.code.starts_with("Numpad"))
        if (const std::optional<std::uint16_t> marked = virtual_key_named(key.key)) virtual_key = marked;
    const char32_t typed = typed_by(key.key);
    if (!virtual_key) {
        // A modifier pressed alone ends here: ShiftLeft is not a known name and "Shift" is not one
        // character.
        if (typed == 0) return std::nullopt;
        return character_press(typed);
    }
    // AltGr reported with Ctrl and Alt is 8 + 2 + 4 = 14 and is cut down to 8; otherwise left Alt
    // would be reported as held too.
    std::uint32_t held = key.modifiers & (page_shift | page_num_lock);
    held |= (key.modifiers & page_alt_graph) != 0 ? page_alt_graph
                                                   : key.modifiers & (page_ctrl | page_alt);
    return key_press(*virtual_key, held, typed);
}

std::optional<KeyEvent> character_press(char32_t character) {
    if (character < 0x80) return vt::ascii_key_event(static_cast<std::uint8_t>(character));
    const std::optional<std::uint8_t> byte = unicode_to_cp437(character);
    if (!byte) return std::nullopt;
    return KeyEvent{.pressed = true, .virtual_key = 0, .modifiers = 0, .character = *byte};
}

bool KeyQueue::push(const KeyEvent& event) {
    // Only waiting events count against the capacity, not taken ones still stored at the front.
    if (events_.size() - first_ >= capacity_) {
        ++dropped_;
        return false;
    }
    // Taken events leave room at the front: the waiting ones move back first.
    if (first_ > 0) {
        // Shifts the stored events, so a span obtained from waiting() must not be used after a
        // push.
        events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(first_));
        first_ = 0;
    }
    events_.push_back(event);
    return true;
}

std::optional<KeyEvent> KeyQueue::take() {
    if (first_ == events_.size()) return std::nullopt;
    // Only the index moves; the slot is reclaimed by a later push.
    return events_[first_++];
}

}  // namespace platform::page_keys
