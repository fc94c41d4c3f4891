#include "platform/web/web_terminal.h"

#include <array>

#include "console/cp437.h"
#include "console/pacing.h"
#include "console/palette.h"
#include "platform/web/keys/page_keys.h"

namespace platform {
namespace {

constexpr console::ScreenInfo page_screen{.width = console::screen_width,
                                          .height = console::screen_height,
                                          .attribute = console::start_up_attribute,
                                          .starts_blank = true};
constexpr double nanoseconds_per_ms = 1e6;
constexpr int glyph_count = 256;

// A PC's text mode draws its normal cursor on the cell's two bottom lines of
// sixteen; solid fills the cell.
int cursor_sixteenths(console::CursorShape shape) {
    switch (shape) {
        case console::CursorShape::hidden:
            return 0;
        case console::CursorShape::solid:
            return 16;
        case console::CursorShape::normal:
            break;
    }
    return 2;
}

}  // namespace

WebTerminal::WebTerminal() {
    std::array<char32_t, glyph_count> glyphs{};
    for (int byte = 0; byte < glyph_count; ++byte)
        glyphs[static_cast<std::size_t>(byte)] =
            console::cp437_to_unicode(static_cast<std::uint8_t>(byte));
    page::describe_screen(page_screen.width, page_screen.height, console::pc_palette, glyphs, *this,
                          static_cast<int>(input_capacity));
    for (const page_keys::NamedModifier& modifier : page_keys::named_modifiers)
        page::describe_modifier(modifier.name, modifier.bit);
}

WebTerminal::~WebTerminal() {
    page::end_keys();
}

page::KeyOutcome WebTerminal::queue(const std::optional<console::KeyEvent>& event) {
    if (!event) return page::KeyOutcome::not_the_programs;
    return keys_.push(*event) ? page::KeyOutcome::queued : page::KeyOutcome::dropped;
}

page::KeyOutcome WebTerminal::key_down(const page_keys::BrowserKey& key) {
    return queue(page_keys::browser_key_press(key));
}

page::KeyOutcome WebTerminal::character(char32_t character) {
    return queue(page_keys::character_press(character));
}

console::ScreenInfo WebTerminal::screen_info() const {
    return page_screen;
}

void WebTerminal::note_handover() {
    last_handover_ns_ = now_ns();
}

// When the pace never waits (no pace, or one the machine cannot keep), once a
// frame has gone by since the page last had control, it gets control: the page
// keeps painting, keys keep arriving.
void WebTerminal::present(const console::Screen& screen) {
    const std::optional<console::Position> cursor = screen.cursor();
    page::show(screen.cells(), cursor.value_or(console::Position{1, 1}),
               cursor ? cursor_sixteenths(screen.cursor_shape().value_or(
                            console::CursorShape::normal))
                      : 0);
    if (now_ns() - last_handover_ns_ < console::Pacer::frame_interval_ns) return;
    page::wait_for_input(0);
    note_handover();
}

// The console has presented the screen with its prompt: screen readers hear it
// before the wait for its key.
bool WebTerminal::enter_raw_input() {
    page::prompt();
    return true;
}

bool WebTerminal::read_event(console::KeyEvent& event) {
    std::optional<console::KeyEvent> key = keys_.take();
    while (!key) {
        page::wait_for_input(-1);
        note_handover();
        key = keys_.take();
    }
    event = *key;
    return true;
}

// Keys arrive only while the page has control, straight into the queue: there
// is nothing new to look for here, and a page's input never fails.
std::optional<std::span<const console::KeyEvent>> WebTerminal::waiting_events() {
    return keys_.waiting();
}

void WebTerminal::sleep_milliseconds(int milliseconds) {
    page::sleep_ms(milliseconds);
    note_handover();
}

std::int64_t WebTerminal::now_ns() {
    return static_cast<std::int64_t>(page::now_ms() * nanoseconds_per_ms);
}

// The pace's wait, with the frame already on the page: a key cuts it short,
// and one already waiting leaves nothing to wait for.
void WebTerminal::wait_for_input(std::int64_t nanoseconds) {
    if (!keys_.waiting().empty()) return;
    page::wait_for_input(static_cast<double>(nanoseconds) / nanoseconds_per_ms);
    note_handover();
}

}  // namespace platform
