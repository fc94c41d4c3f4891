#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "console/cell.h"
#include "platform/web/keys/page_keys.h"

// The page around the program, reached through the functions its script
// provides: the only calls into JavaScript. The waits hand control back to the
// browser (Asyncify unwinds the program and rewinds it once their promise
// settles), so the page paints and takes keys meanwhile and nothing spins.
namespace platform::page {

// Keys come from the page while the program waits: what the browser says of
// each key going down, and each character pasted, as the page's calls into
// the program deliver them (page.cpp), to `keys`' methods.
// What became of a key the page handed over.
enum class KeyOutcome { not_the_programs = 0, queued = 1, dropped = 2 };

class KeyListener {
public:
    virtual ~KeyListener() = default;
    // A key the program does not take is the browser's: the page leaves it
    // to the browser. A key dropped for want of room is still the program's.
    virtual KeyOutcome key_down(const page_keys::BrowserKey& key) = 0;
    virtual KeyOutcome character(char32_t character) = 0;
};
// What the page needs to know of the console before it shows a screen: the
// screen's size, the colours by console colour index (0xRRGGBB), the
// character each of the 256 glyph bytes shows, and where its keys go, the
// most that may wait, and which modifier states (by the browser's name for
// each, KeyboardEvent.getModifierState) it reports with each key, in which bit.
void describe_screen(int columns, int rows, std::span<const std::uint32_t> palette,
                     std::span<const char32_t> glyphs, KeyListener& keys, int input_capacity);
void describe_modifier(std::string_view name, std::uint32_t bit);
// Keys from the page go nowhere from now on.
void end_keys();

// The screen to paint at the page's next frame: its cells row by row (glyph
// byte, attribute byte) and the cursor, as the sixteenths of its cell it fills
// from the bottom (0 for a hidden cursor). The page copies nothing: it reads
// the cells where they are whenever it paints, so they stay there, unchanged
// while the program waits, until the next call or the program's end.
void show(std::span<const console::Cell> cells, console::Position cursor, int cursor_sixteenths);
// A key read begins, the screen shown: the page tells screen readers what the
// screen now says.
void prompt();

// Returns once a key arrives or `timeout_ms` has passed; a negative timeout
// waits for a key alone.
void wait_for_input(double timeout_ms);

// Milliseconds on the page's monotonic clock.
double now_ms();
// A pause on the page's timer.
void sleep_ms(int milliseconds);
// The program has ended with this status; main's own return value reaches no
// one once the program has waited.
void report_exit(int status);

}  // namespace platform::page
