#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "console/key_event.h"
#include "console/screen.h"
#include "console/terminal.h"
#include "platform/web/keys/page_keys.h"
#include "platform/web/page.h"

namespace platform {

// The console on a page's screen: cells, attribute bytes, the cursor and key
// events are the console's own, as on the Win32 console; the page paints the
// console's screen itself, straight from the program's memory, and keeps only
// what its canvas shows. No escape sequence and no terminal emulator come in
// between. The screen is always 80 by 25, blank at the start, and input is
// always raw: a page has no line discipline and no signals.
//
// The page paints and delivers keys only while the program waits, so every wait
// (a pause, a key read, the pace's frame wait) hands control to the browser; a
// run that never waits (no pace at all) hands it over at each frame.
class WebTerminal final : public console::Terminal, private page::KeyListener {
public:
    // At most this many key presses wait for the program; more are dropped,
    // as a full terminal buffer drops them.
    static constexpr std::size_t input_capacity = 4096;

    // Tells the page the screen's size, colours and glyphs, and that its keys
    // come here, until the terminal goes.
    WebTerminal();
    ~WebTerminal() override;
    WebTerminal(const WebTerminal&) = delete;
    WebTerminal& operator=(const WebTerminal&) = delete;

    console::ScreenInfo screen_info() const override;
    void present(const console::Screen& screen) override;
    // Never asked: a page's screen starts blank with the cursor placed.
    void write_unplaced(std::string_view, std::uint8_t) override {}
    bool enter_raw_input() override;
    bool leave_raw_input() override { return true; }
    std::optional<std::span<const console::KeyEvent>> waiting_events() override;
    bool read_event(console::KeyEvent& event) override;
    void wait_for_input(std::int64_t nanoseconds) override;
    void sleep_milliseconds(int milliseconds) override;
    std::int64_t now_ns() override;

private:
    // The page hands keys over while the program waits, straight into the queue.
    page::KeyOutcome key_down(const page_keys::BrowserKey& key) override;
    page::KeyOutcome character(char32_t character) override;
    page::KeyOutcome queue(const std::optional<console::KeyEvent>& event);
    // Back from the page.
    void note_handover();

    page_keys::KeyQueue keys_{input_capacity};
    std::int64_t last_handover_ns_ = 0;
};

}  // namespace platform
