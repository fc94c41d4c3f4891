#pragma once

#include <deque>
#include <string>
#include <vector>

#include "console/terminal.h"

namespace console {

// A terminal that lives in memory: a fixed size, scripted key events, and a record
// of what the console asked of it that its screen does not hold (beeps rung,
// raw-input spans, pauses, frames and the waits of its pace). The cells
// themselves are the console's screen. Its clock moves only when the console
// pauses or waits, as if everything else took no time at all.
class MemoryTerminal : public Terminal {
public:
    explicit MemoryTerminal(ScreenInfo info = {screen_width, screen_height, start_up_attribute})
        : info_(info) {}

    // Key events become readable in the order they are queued.
    void queue_event(const KeyEvent& event) { events_.push_back(event); }
    void queue_events(const std::vector<KeyEvent>& events);
    // An event that arrives later: it stays out of sight for `polls` looks at the
    // pending events, or until a blocking read has nothing else to take.
    void queue_event_after_polls(const KeyEvent& event, int polls);
    // Makes the next raw-input switch (entering or leaving) fail once.
    void fail_next_enter_raw_input() { fail_enter_ = true; }
    void fail_next_leave_raw_input() { fail_leave_ = true; }
    // The keyboard goes away after `polls` more looks at the pending events (0:
    // at once): from then on raw input cannot be entered and reads fail.
    void lose_input_after_polls(int polls) { input_lost_at_poll_ = polls_ + polls; }

    // The bells rung by the frames presented so far, and the cursor's shape in
    // the last (normal before any).
    int beeps() const { return beeps_; }
    CursorShape cursor_shape() const { return cursor_shape_; }
    bool in_raw_input() const { return raw_; }
    int slept_milliseconds() const { return slept_; }
    const std::string& unplaced_text() const { return unplaced_text_; }
    std::size_t unread_events() const { return events_.size() + later_.size(); }
    int polls() const { return polls_; }
    // A machine that takes time: every reading of the clock finds it this much
    // later than the one before.
    void advance_clock_per_reading(std::int64_t nanoseconds) { clock_step_ns_ = nanoseconds; }
    const std::vector<std::int64_t>& waits_ns() const { return waits_ns_; }
    int frames() const { return frames_; }

    ScreenInfo screen_info() const override { return info_; }
    void present(const Screen& screen) override {
        ++frames_;
        beeps_ = static_cast<int>(screen.bells());
        cursor_shape_ = screen.cursor_shape().value_or(cursor_shape_);
    }
    void write_unplaced(std::string_view bytes, std::uint8_t) override {
        unplaced_text_.append(bytes);
    }
    bool enter_raw_input() override;
    bool leave_raw_input() override;
    // An empty script reads as a failure rather than a hang, so a test that
    // forgets a key ends instead of waiting forever.
    bool read_event(KeyEvent& event) override;
    std::optional<std::span<const KeyEvent>> waiting_events() override;
    void sleep_milliseconds(int milliseconds) override {
        slept_ += milliseconds;
        clock_ns_ += std::int64_t{milliseconds} * 1'000'000;
    }
    std::int64_t now_ns() override { return clock_ns_ += clock_step_ns_; }
    void wait_for_input(std::int64_t nanoseconds) override {
        waits_ns_.push_back(nanoseconds);
        clock_ns_ += nanoseconds;
    }

private:
    ScreenInfo info_;
    struct LaterEvent {
        KeyEvent event;
        int polls_left;
    };
    void deliver_due_events();
    bool input_failed() const { return input_lost_at_poll_ >= 0 && polls_ >= input_lost_at_poll_; }

    std::deque<KeyEvent> events_;
    std::deque<LaterEvent> later_;
    int polls_ = 0;
    int input_lost_at_poll_ = -1;
    std::vector<KeyEvent> peek_view_;
    std::string unplaced_text_;
    int beeps_ = 0;
    CursorShape cursor_shape_ = CursorShape::normal;
    int slept_ = 0;
    std::int64_t clock_ns_ = 0;
    std::int64_t clock_step_ns_ = 0;
    std::vector<std::int64_t> waits_ns_;
    int frames_ = 0;
    bool raw_ = false;
    bool fail_enter_ = false;
    bool fail_leave_ = false;
};

}  // namespace console
