#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "console/cell.h"

// The page around the program, reached through the functions its script
// provides: the only calls into JavaScript. The waits hand control back to the
// browser (Asyncify unwinds the program and rewinds it once their promise
// settles), so the page paints and takes keys meanwhile and nothing spins.
namespace platform::page {

// What the page needs to know of the console before it shows a screen: the
// screen's size, the colours by console colour index (0xRRGGBB), the character
// each of the 256 glyph bytes shows, and how many key presses it may hold for
// the program before it drops them, as a full terminal buffer would.
void describe_screen(int columns, int rows, std::span<const std::uint32_t> palette,
                     std::span<const char32_t> glyphs, int input_capacity);
// A key by the browser's name for it, with its virtual key.
void describe_key(std::string_view name, std::uint16_t virtual_key);
// A modifier by the browser's name for its state, with its bit in a KeyRecord.
void describe_modifier(std::string_view name, std::uint32_t bit);

// The screen to paint at the page's next frame: its cells row by row (glyph
// byte, attribute byte) and the cursor, as the sixteenths of its cell it fills
// from the bottom (0 for a hidden cursor). The page copies nothing: it reads
// the cells where they are whenever it paints, so they stay there, unchanged
// while the program waits, until the next call or the program's end.
void show(std::span<const console::Cell> cells, console::Position cursor, int cursor_sixteenths);
// A key read begins, the screen shown: the page tells screen readers what the
// screen now says.
void prompt();

// Returns once a key press is queued or `timeout_ms` has passed; a negative
// timeout waits for a key alone.
void wait_for_input(double timeout_ms);
// One queued key press: its virtual key (0 for a character that came without a
// key, as pasted text does), the page's modifier bits (page_keys::PageModifier),
// and the character it typed as a Unicode code point (0 for none).
struct KeyRecord {
    std::uint32_t virtual_key;
    std::uint32_t modifiers;
    std::uint32_t character;
};
// Moves queued key presses into `records`, oldest first; returns their count.
std::size_t take_input(std::span<KeyRecord> records);

// Milliseconds on the page's monotonic clock.
double now_ms();
// A pause on the page's timer.
void sleep_ms(int milliseconds);
// The program has ended with this status; main's own return value reaches no
// one once the program has waited.
void report_exit(int status);

}  // namespace platform::page
