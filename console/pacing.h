#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace console {

class Screen;
class Terminal;

// How fast the console accepts operations: the pace of a PC text console
// scaled by `speed`, or, when `unlimited`, as fast as the terminal takes the
// output.
struct Pace {
    double speed = 1.0;
    bool unlimited = false;

    // The speeds a user may ask for: a thousandth of the pace still moves, a
    // million times it is as good as none.
    static constexpr double slowest = 0.001;
    static constexpr double fastest = 1'000'000;

    static Pace standard() { return {}; }
    static Pace as_fast_as_possible() { return {1.0, true}; }
};

// A pace as written by a user: a decimal number from Pace::slowest to
// Pace::fastest (2 is twice as fast, 0.5 half as fast) or "max"; empty for
// anything else.
std::optional<Pace> parse_pace(std::string_view text);

// The operations that cost time on a PC text console.
enum class PacedOperation : std::uint8_t {
    key_waiting,
    move_to,
    set_text_colour,
    write_text,
    clear_screen,
};

// Keeps the console at its pace while an animation runs: from the first look at
// the keyboard until a key is waiting or the program waits of its own accord,
// so panels, pauses and key reads are never slowed. Each operation adds its
// modelled cost to a modelled clock; whenever that clock runs more than a
// frame ahead of the terminal's real one, the frame is sent and the console
// waits, and a key arriving ends the wait at once. Whether paced or not, the
// terminal gets at most one frame per frame interval of real time, so a cell
// that changes many times between two frames is sent once; a frame is also
// when the terminal takes in the keys typed since the last. The clock, the
// frames and the wait all belong to the terminal, so tests play a run in no
// real time.
class Pacer {
public:
    // Thirty frames a second, as terminal rains are usually drawn: each frame
    // costs a wake-up, and at sixty the rain took twice the processor time
    // (bench/README.md has the figures).
    static constexpr std::int64_t frame_interval_ns = 1'000'000'000 / 30;

    Pacer(Terminal& terminal, const Screen& screen, Pace pace);

    // Inline: the rain spends on every step.
    void spend(PacedOperation operation) {
        if (!pacing_) return;
        modelled_ns_ += costs_ns_[static_cast<std::size_t>(operation)];
        if (modelled_ns_ >= next_check_ns_) keep_pace();
    }
    // The pace is kept from the first look at the keyboard: an animation polls
    // for the key that ends it, a panel is drawn and then waits for one.
    void start_polling() {
        if (pacing_) return;
        pacing_ = true;
        started_ = false;  // time spent before owes nothing
    }
    // Until the next look at the keyboard, nothing is paced: a key is waiting
    // and whatever answers it is drawn at once, or the program itself waits
    // (a pause, a key read).
    void stop() { pacing_ = false; }

private:
    void keep_pace();
    bool key_ready();
    void start(std::int64_t now_ns);
    void present(std::int64_t now_ns);

    Terminal& terminal_;
    const Screen& screen_;
    bool unlimited_;
    std::array<std::int64_t, 5> costs_ns_{};
    std::int64_t check_interval_ns_;
    std::int64_t modelled_ns_ = 0;
    std::int64_t next_check_ns_ = 0;
    std::int64_t origin_ns_ = 0;      // real time at which the modelled clock read 0
    std::int64_t last_frame_ns_ = 0;  // real time of the last frame sent
    bool started_ = false;
    bool pacing_ = false;
};

}  // namespace console
