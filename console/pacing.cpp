#include "console/pacing.h"

#include <algorithm>
#include <cmath>

#include "console/key_rules.h"
#include "console/screen.h"
#include "console/terminal.h"

namespace console {
namespace {

// A call into a PC console host costs about ten microseconds. Polling the
// keyboard and placing the cursor are one call each; a write reads the cursor
// back, puts the cells and places the cursor, three calls; a clear fills the
// characters and the colours and homes the cursor; a colour change touches
// only the console's own state.
constexpr std::array<std::int64_t, 5> standard_costs_ns = {
    10'000,  // key_waiting
    10'000,  // move_to
    1'000,   // set_text_colour
    30'000,  // write_text
    30'000,  // clear_screen
};

// How often the real clock is read: often enough that a frame is never late by
// more than a millisecond, rarely enough that reading it costs nothing.
constexpr std::int64_t paced_check_interval_ns = 1'000'000;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Digits with at most one decimal point among them ("2", "0.5", ".5", "3."),
// read without the locale's idea of a decimal point; empty for anything else.
std::optional<double> plain_decimal(std::string_view text) {
    double value = 0;
    double fraction_scale = 1;
    bool point_seen = false;
    bool digit_seen = false;
    for (const char c : text) {
        if (c == '.' && !point_seen) {
            point_seen = true;
            continue;
        }
        if (!is_digit(c)) return std::nullopt;
        digit_seen = true;
        if (point_seen) {
            fraction_scale /= 10;
            value += (c - '0') * fraction_scale;
        } else {
            value = value * 10 + (c - '0');
        }
    }
    if (!digit_seen) return std::nullopt;
    return value;
}

}  // namespace

std::optional<Pace> parse_pace(std::string_view text) {
    if (text == "max") return Pace::as_fast_as_possible();
    const std::optional<double> speed = plain_decimal(text);
    if (!speed || *speed < Pace::slowest || *speed > Pace::fastest) return std::nullopt;
    return Pace{*speed, false};
}

Pacer::Pacer(Terminal& terminal, const Screen& screen, Pace pace)
    : terminal_(terminal),
      screen_(screen),
      unlimited_(pace.unlimited),
      check_interval_ns_(pace.unlimited ? frame_interval_ns : paced_check_interval_ns) {
    const double scale = pace.unlimited ? 1.0 : 1.0 / pace.speed;
    for (std::size_t i = 0; i < costs_ns_.size(); ++i) {
        const double cost = std::round(static_cast<double>(standard_costs_ns[i]) * scale);
        // At least a nanosecond, so that even a very fast pace reads the clock
        // now and then and frames keep going out.
        costs_ns_[i] = static_cast<std::int64_t>(std::max(cost, 1.0));
    }
}

void Pacer::start(std::int64_t now_ns) {
    origin_ns_ = now_ns - modelled_ns_;
    last_frame_ns_ = now_ns;
    started_ = true;
}

void Pacer::present(std::int64_t now_ns) {
    terminal_.present(screen_);
    last_frame_ns_ = now_ns;
}

bool Pacer::key_ready() {
    return any_waiting_key(terminal_.waiting_events());
}

void Pacer::keep_pace() {
    const std::int64_t now = terminal_.now_ns();
    next_check_ns_ = modelled_ns_ + check_interval_ns_;
    if (!started_) start(now);
    const std::int64_t ahead = modelled_ns_ - (now - origin_ns_);
    if (!unlimited_ && ahead > frame_interval_ns) {
        present(now);
        // A key the frame took in would not end the wait: it is already in,
        // and whatever answers it is not paced.
        if (key_ready()) {
            stop();
            return;
        }
        terminal_.wait_for_input(ahead);
        last_frame_ns_ = now + ahead;  // the frame stands for the time waited
        return;
    }
    // A console slower than its pace (a slow machine or terminal) owes nothing:
    // catching up later would only be a burst.
    if (!unlimited_ && ahead < -frame_interval_ns) origin_ns_ = now - modelled_ns_;
    if (now - last_frame_ns_ >= frame_interval_ns) present(now);
}

}  // namespace console
