#include "platform/web/web_terminal.h"

#include <algorithm>
#include <array>

#include "console/pacing.h"
#include "platform/web/page.h"
#include "vt/capabilities.h"

namespace platform {
namespace {

constexpr console::ScreenInfo page_screen{console::least_screen_width, console::least_screen_height,
                                          console::start_up_attribute};
constexpr double nanoseconds_per_ms = 1e6;

}  // namespace

void WebTerminal::PageSink::flush() {
    page::write(buffer_);
    buffer_.clear();
}

// The page's terminal takes UTF-8 and plain ANSI sequences, whatever the
// browser.
WebTerminal::WebTerminal()
    : screen_renderer_(vt::ansi_capabilities(true), page_screen.width, page_screen.height, sink_),
      decoder_(vt::KeyDecoder::Options{.utf8 = true}) {
    attach(page_screen, screen_renderer_);
}

void WebTerminal::finish() {
    renderer_->place_cursor();
    renderer_->reset_attributes();
    sink_.flush();
}

void WebTerminal::flush_for_wait() {
    renderer_->place_cursor();
    sink_.flush();
}

void WebTerminal::take_input() {
    std::array<char, 4096> bytes;
    const std::int64_t now_ms = now_ns() / 1'000'000;
    for (std::size_t count = page::take_input(bytes); count > 0; count = page::take_input(bytes))
        decoder_.feed(std::string_view(bytes.data(), count), now_ms);
    decoder_.advance(now_ms);
    last_handover_ns_ = now_ns();
}

// When the pace never waits (no pace, or one the machine cannot keep), once a
// frame has gone by since the page last had control, it gets control until its
// terminal has taken the frame in: the page keeps drawing, keys keep arriving.
void WebTerminal::present() {
    renderer_->present();
    sink_.flush();
    if (now_ns() - last_handover_ns_ < console::Pacer::frame_interval_ns) return;
    page::drain_output();
    take_input();
}

bool WebTerminal::enter_raw_input() {
    // The key prompt is on the page before the wait for its key.
    flush_for_wait();
    return true;
}

bool WebTerminal::read_event(console::KeyEvent& event) {
    flush_for_wait();
    while (!decoder_.has_events()) {
        // No timeout unless an ESC is held back for what may follow it.
        page::wait_for_input(decoder_.milliseconds_until_decision(now_ns() / 1'000'000));
        take_input();
    }
    event = decoder_.take();
    return true;
}

// The page queues keys only while it has control, and every hand-over takes
// them: there is nothing new to look for here.
std::span<const console::KeyEvent> WebTerminal::pending_events() {
    return decoder_.events();
}

void WebTerminal::sleep_milliseconds(int milliseconds) {
    flush_for_wait();
    page::sleep_ms(milliseconds);
    take_input();
}

std::int64_t WebTerminal::now_ns() {
    return static_cast<std::int64_t>(page::now_ms() * nanoseconds_per_ms);
}

// The pace's wait, with the frame already on the page: a key cuts it short.
void WebTerminal::wait_for_input(std::int64_t nanoseconds) {
    // A lone Esc held back for what may follow is decided within the wait.
    const int decision_ms = decoder_.milliseconds_until_decision(now_ns() / 1'000'000);
    double timeout_ms = static_cast<double>(nanoseconds) / nanoseconds_per_ms;
    if (decision_ms >= 0) timeout_ms = std::min(timeout_ms, static_cast<double>(decision_ms));
    page::wait_for_input(timeout_ms);
    take_input();
}

}  // namespace platform
