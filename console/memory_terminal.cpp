/*
 * Plays scripted key events through two queues, one readable now and one still counting down. Each
 * look at the waiting events advances the poll count, which can end input, and moves due events
 * across. Reads leave that count alone.
 */
#include "console/memory_terminal.h"

namespace console {

void MemoryTerminal::queue_events(const std::vector<KeyEvent>& events) {
    events_.insert(events_.end(), events.begin(), events.end());
}

void MemoryTerminal::queue_event_after_polls(const KeyEvent& event, int polls) {
    later_.push_back({event, polls});
}

void MemoryTerminal::deliver_due_events() {
    // Only the front is tested, so an event due after 1 look still waits behind one due after 3.
    while (!later_.empty() && later_.front().polls_left <= 0) {
        events_.push_back(later_.front().event);
        later_.pop_front();
    }
}

bool MemoryTerminal::enter_raw_input() {
    if (input_failed()) return false;
    if (fail_enter_) {
        fail_enter_ = false;
        return false;
    }
    raw_ = true;
    return true;
}

bool MemoryTerminal::leave_raw_input() {
    raw_ = false;
    if (fail_leave_) {
        fail_leave_ = false;
        return false;
    }
    return true;
}

bool MemoryTerminal::read_event(KeyEvent& event) {
    if (input_failed()) return false;
    if (events_.empty() && !later_.empty()) {
        later_.front().polls_left = 0;  // a blocking read waits until it arrives
        deliver_due_events();
    }
    if (events_.empty()) return false;
    event = events_.front();
    events_.pop_front();
    return true;
}

std::optional<std::span<const KeyEvent>> MemoryTerminal::waiting_events() {
    ++polls_;
    deliver_due_events();
    // Counting down after delivery hides an event queued with 1 for exactly one look.
    for (LaterEvent& later : later_)
        --later.polls_left;
    if (input_failed()) return std::nullopt;
    // A span needs contiguous storage, which a deque lacks; the next call overwrites this copy.
    peek_view_.assign(events_.begin(), events_.end());
    return std::span<const KeyEvent>(peek_view_);
}

}  // namespace console
