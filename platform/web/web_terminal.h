#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "console/key_event.h"
#include "vt/key_decoder.h"
#include "vt/output_sink.h"
#include "vt/renderer.h"
#include "vt/rendering_terminal.h"

namespace platform {

// The console on a terminal in a browser page: the renderer and key decoder of
// any escape-sequence terminal, its bytes handed to the page, its keys the bytes
// the page's terminal sends for them. The screen is always 80 by 25 and input is
// always raw: a page has no line discipline and no signals.
//
// The page draws and delivers keys only while the program waits, so every wait
// (a pause, a key read, the pace's frame wait) hands control to the browser; a
// run that never waits (no pace at all) hands it over at each frame.
class WebTerminal final : public vt::RenderingTerminal {
public:
    WebTerminal();

    // Places a visible cursor, resets the colours and hands everything over.
    void finish();

    void present() override;
    bool enter_raw_input() override;
    bool read_event(console::KeyEvent& event) override;
    std::span<const console::KeyEvent> pending_events() override;
    void sleep_milliseconds(int milliseconds) override;
    std::int64_t now_ns() override;
    void wait_for_input(std::int64_t nanoseconds) override;

private:
    // Collects a frame's bytes so the page gets them in one piece.
    class PageSink final : public vt::OutputSink {
    public:
        void append(std::string_view bytes) override { buffer_.append(bytes); }
        void flush();

    private:
        std::string buffer_;
    };

    void flush_for_wait();
    // After control comes back from the page: the keys it queued meanwhile.
    void take_input();

    PageSink sink_;
    vt::Renderer screen_renderer_;
    vt::KeyDecoder decoder_;
    std::int64_t last_handover_ns_ = 0;
};

}  // namespace platform
