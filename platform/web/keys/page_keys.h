#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_event.h"

// How the page's keyboard becomes the console's key events, as a Win32 console
// reports them, all of it: the page only passes on what the browser says of a
// key going down, and the program decides what it is, and whether it is the
// program's at all; no terminal bytes come in between. And the one queue of
// key events waiting for the program. Pure, so it is tested without a
// browser.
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
    page_meta = 32,  // the system's own key
};

// Each page modifier by the browser's name for its state
// (KeyboardEvent.getModifierState).
struct NamedModifier {
    const char* name;
    PageModifier bit;
};
inline constexpr NamedModifier named_modifiers[] = {
    {"Shift", page_shift},        {"Control", page_ctrl},     {"Alt", page_alt},
    {"AltGraph", page_alt_graph}, {"NumLock", page_num_lock}, {"Meta", page_meta},
};

// A key going down as a browser reports it (KeyboardEvent): `code`, the key's
// place on a US keyboard; `key`, the character it types or the key's own
// name; the states of the page modifiers above; and whether it is part of a
// character being composed.
struct BrowserKey {
    std::string_view code;
    std::string_view key;
    std::uint32_t modifiers = 0;
    bool composing = false;
};

// The press a key going down makes, or none for one the program never sees,
// which the browser keeps: a modifier alone, a dead key or one being
// composed, anything with the system's own key (Meta), and Ctrl+Shift with a
// letter (copy, paste, the developer tools), as a terminal window keeps them.
// The keypad's keys with Num Lock off are the keys marked on them; AltGr,
// which some systems report with Ctrl and Alt as well, is AltGr alone; a
// character from a key without a name here comes as character_press has it.
std::optional<console::KeyEvent> browser_key_press(const BrowserKey& key);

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

// The key events waiting for the program, oldest first, no more than
// `capacity`: what does not fit is dropped, as a full terminal buffer drops
// it, and counted.
class KeyQueue {
public:
    explicit KeyQueue(std::size_t capacity) : capacity_(capacity) {}

    // False, and the event dropped, when the queue is full.
    bool push(const console::KeyEvent& event);
    std::span<const console::KeyEvent> waiting() const {
        return std::span<const console::KeyEvent>(events_).subspan(first_);
    }
    // The oldest event, taken out; none when none waits.
    std::optional<console::KeyEvent> take();
    std::size_t capacity() const { return capacity_; }
    std::size_t dropped() const { return dropped_; }

private:
    std::size_t capacity_;
    std::vector<console::KeyEvent> events_;
    std::size_t first_ = 0;  // events before it have been taken
    std::size_t dropped_ = 0;
};

}  // namespace platform::page_keys
