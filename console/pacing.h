#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace console {

class Terminal;

// How fast the console accepts operations: the pace of a PC text console
// scaled by `speed`, or, when `unlimited`, as fast as the terminal takes the
// output.
struct Pace {
    double speed = 1.0;
    bool unlimited = false;

    static Pace standard() { return {}; }
    static Pace as_fast_as_possible() { return {1.0, true}; }
};

// A pace as written by a user: a positive decimal number (2 is twice as fast,
// 0.5 half as fast) or "max"; empty for anything else.
std::optional<Pace> parse_pace(std::string_view text);

// The operations that cost time on a PC text console.
enum class PacedOperation : std::uint8_t {
    key_waiting,
    move_to,
    set_text_colour,
    write_text,
    clear_screen,
};

// Keeps the console at its pace. Each operation adds its modelled cost to a
// modelled clock; whenever that clock runs more than a frame ahead of the
// terminal's real one, the frame is sent and the console waits, and a key
// arriving ends the wait at once. Whether paced or not, the terminal gets at
// most one frame per frame interval of real time, so a cell that changes
// many times between two frames is sent once. The clock, the frames and the
// wait all belong to the terminal, so tests play a run in no real time.
class Pacer {
public:
    // Thirty frames a second, as terminal rains are usually drawn: each frame
    // costs a wake-up, and at sixty the rain took twice the processor time
    // (1% of a core on a virtual machine here).
    static constexpr std::int64_t frame_interval_ns = 1'000'000'000 / 30;

    Pacer(Terminal& terminal, Pace pace);

    // Inline: the rain spends on every step.
    void spend(PacedOperation operation) {
        modelled_ns_ += costs_ns_[static_cast<std::size_t>(operation)];
        if (modelled_ns_ >= next_check_ns_) keep_pace();
    }
    // After a wait of the program's own (a pause, a key read): time spent
    // there is no debt to make up, and the next frame starts afresh.
    void restart() { started_ = false; }

private:
    void keep_pace();
    void start(std::int64_t now_ns);
    void present(std::int64_t now_ns);

    Terminal& terminal_;
    bool unlimited_;
    std::array<std::int64_t, 5> costs_ns_{};
    std::int64_t check_interval_ns_;
    std::int64_t modelled_ns_ = 0;
    std::int64_t next_check_ns_ = 0;
    std::int64_t origin_ns_ = 0;      // real time at which the modelled clock read 0
    std::int64_t last_frame_ns_ = 0;  // real time of the last frame sent
    bool started_ = false;
};

}  // namespace console
