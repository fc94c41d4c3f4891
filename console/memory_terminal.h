#pragma once

#include <deque>
#include <string>
#include <vector>

#include "console/terminal.h"

namespace console {

// A terminal that lives in memory: a fixed size, scripted key events, and a record
// of what the console asked of it that a screen cannot show (beeps, cursor shape,
// raw-input spans, pauses, frames and the waits of its pace). The cells
// themselves are the console's screen model. Its clock moves only when the
// console pauses or waits, as if everything else took no time at all.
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
    void set_cursor_position(Position) override {}
    void set_cursor_shape(CursorShape shape) override { cursor_shape_ = shape; }
    void put_cells(Position, std::span<const Cell>) override {}
    void fill_screen(Cell) override {}
    void scroll_up(std::uint8_t) override {}
    void write_at_unknown_cursor(std::string_view bytes, std::uint8_t) override {
        unplaced_text_.append(bytes);
    }
    void beep() override { ++beeps_; }
    bool enter_raw_input() override;
    bool leave_raw_input() override;
    // An empty script reads as a failure rather than a hang, so a test that
    // forgets a key ends instead of waiting forever.
    bool read_event(KeyEvent& event) override;
    std::span<const KeyEvent> pending_events() override;
    bool input_failed() const override {
        return input_lost_at_poll_ >= 0 && polls_ >= input_lost_at_poll_;
    }
    void sleep_milliseconds(int milliseconds) override {
        slept_ += milliseconds;
        clock_ns_ += std::int64_t{milliseconds} * 1'000'000;
    }
    std::int64_t now_ns() override { return clock_ns_ += clock_step_ns_; }
    void present() override { ++frames_; }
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

    std::deque<KeyEvent> events_;
    std::deque<LaterEvent> later_;
    int polls_ = 0;
    int input_lost_at_poll_ = -1;
    std::vector<KeyEvent> peek_view_;
    CursorShape cursor_shape_ = CursorShape::normal;
    std::string unplaced_text_;
    int beeps_ = 0;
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
