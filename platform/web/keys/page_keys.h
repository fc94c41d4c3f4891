#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/key_event.h"

// How the page's keyboard becomes the console's key events, as a Win32 console
// reports them: the page names a key by the browser's name for it and says which
// character it typed; no terminal bytes come in between. Pure, so it is tested
// without a browser.
namespace platform::page_keys {

// A key by the name a browser gives it in KeyboardEvent.code (the key's place
// on a US keyboard, whatever the layout), or, for the keypad's keys while Num
// Lock is off, in KeyboardEvent.key.
struct NamedKey {
    std::string name;
    std::uint16_t virtual_key;
};

// Every key the key table knows, under every name a browser gives it.
std::vector<NamedKey> named_keys();

// The modifiers a page reports with a key, in its own bits.
enum PageModifier : std::uint32_t {
    page_shift = 1,
    page_ctrl = 2,
    page_alt = 4,
    page_alt_graph = 8,  // the right Alt of many layouts, which types a third character
    page_num_lock = 16,
};

// Each page modifier by the browser's name for its state
// (KeyboardEvent.getModifierState).
struct NamedModifier {
    const char* name;
    PageModifier bit;
};
inline constexpr NamedModifier named_modifiers[] = {
    {"Shift", page_shift},        {"Control", page_ctrl},     {"Alt", page_alt},
    {"AltGraph", page_alt_graph}, {"NumLock", page_num_lock},
};

// A press of a known key with these page modifiers, having typed `typed` (0 when
// it typed no character), as a Win32 console reports it: AltGr is right Alt with
// left Ctrl and types its character; Alt alone types none (the key table's Alt
// column answers); Ctrl types its column's character (Ctrl+C types 3); otherwise
// the key types what was typed, or the character the key stands for (Enter 13).
console::KeyEvent key_press(std::uint16_t virtual_key, std::uint32_t page_modifiers,
                            char32_t typed);

// A character that came without a key: pasted text, or a key no name above
// covers. It arrives as a terminal's byte would: from the key that types it on a
// US keyboard, or, beyond ASCII, from no key at all. Empty when code page 437
// has no such character.
std::optional<console::KeyEvent> character_press(char32_t character);

}  // namespace platform::page_keys
