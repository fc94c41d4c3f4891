#include "platform/web/web_terminal.h"

#include <algorithm>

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

void describe_console_to_page() {
    std::array<char32_t, glyph_count> glyphs{};
    for (int byte = 0; byte < glyph_count; ++byte)
        glyphs[static_cast<std::size_t>(byte)] =
            console::cp437_to_unicode(static_cast<std::uint8_t>(byte));
    page::describe_screen(page_screen.width, page_screen.height, console::pc_palette, glyphs,
                          static_cast<int>(WebTerminal::input_capacity));
    for (const page_keys::NamedKey& key : page_keys::named_keys())
        page::describe_key(key.name, key.virtual_key);
    for (const page_keys::NamedModifier& modifier : page_keys::named_modifiers)
        page::describe_modifier(modifier.name, modifier.bit);
}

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

std::optional<console::KeyEvent> key_event_of(const page::KeyRecord& record) {
    const auto character = static_cast<char32_t>(record.character);
    if (record.virtual_key == 0) return page_keys::character_press(character);
    return page_keys::key_press(static_cast<std::uint16_t>(record.virtual_key), record.modifiers,
                                character);
}

}  // namespace

WebTerminal::WebTerminal() {
    describe_console_to_page();
}

console::ScreenInfo WebTerminal::screen_info() const {
    return page_screen;
}

void WebTerminal::take_input() {
    last_handover_ns_ = now_ns();
    // Read keys leave room at the front: move the unread ones back first.
    if (first_event_ > 0) {
        events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(first_event_));
        first_event_ = 0;
    }
    while (events_.size() < input_capacity) {
        const std::size_t room = std::min(records_.size(), input_capacity - events_.size());
        const std::size_t count = page::take_input(std::span(records_.data(), room));
        for (std::size_t i = 0; i < count; ++i)
            if (const std::optional<console::KeyEvent> event = key_event_of(records_[i]))
                events_.push_back(*event);
        if (count < room) break;
    }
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
    take_input();
}

// The console has presented the screen with its prompt: screen readers hear it
// before the wait for its key.
bool WebTerminal::enter_raw_input() {
    page::prompt();
    return true;
}

bool WebTerminal::read_event(console::KeyEvent& event) {
    while (first_event_ == events_.size()) {
        page::wait_for_input(-1);
        take_input();
    }
    event = events_[first_event_++];
    return true;
}

// The page queues keys only while it has control, and every hand-over takes
// them: there is nothing new to look for here, and a page's input never fails.
std::optional<std::span<const console::KeyEvent>> WebTerminal::waiting_events() {
    return std::span<const console::KeyEvent>(events_).subspan(first_event_);
}

void WebTerminal::sleep_milliseconds(int milliseconds) {
    page::sleep_ms(milliseconds);
    take_input();
}

std::int64_t WebTerminal::now_ns() {
    return static_cast<std::int64_t>(page::now_ms() * nanoseconds_per_ms);
}

// The pace's wait, with the frame already on the page: a key cuts it short.
void WebTerminal::wait_for_input(std::int64_t nanoseconds) {
    page::wait_for_input(static_cast<double>(nanoseconds) / nanoseconds_per_ms);
    take_input();
}

}  // namespace platform
