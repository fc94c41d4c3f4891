/*
 * Plays the rain until it ends against a byte array, from a seeded random source, and returns the
 * step count with the final board. The rain loop drives the drawing class through its calls: place
 * sets the position and counts a step, and print writes at that position.
 */
#include "bench/rain_simulation.h"

#include <cstddef>

#include "console/glyphs.h"
#include "runtime/random_source.h"

namespace bench {
namespace {

// The rain drawn straight into the array, counting its steps; no key ever waits.
class PlainRain {
public:
    explicit PlainRain(PlainScreen& screen) : screen_(screen) {}

    bool key_waiting() const { return false; }
    void place(int column, int row) {
        ++steps_;
        column_ = column;
        row_ = row;
    }
    void print(char digit) { cell(column_, row_) = static_cast<std::uint8_t>(digit); }
    void lock(int column, char digit) {
        cell(column, app::locked_digit_row) = static_cast<std::uint8_t>(digit);
        for (int row = app::first_rain_row; row <= app::last_blanked_row; ++row)
            cell(column, row) = static_cast<std::uint8_t>(console::full_block);
    }
    std::int64_t steps() const { return steps_; }

private:
    std::uint8_t& cell(int column, int row) {
        // Positions count from 1 and the row index comes first: column 80, row 25 is
        // screen_[24][79].
        return screen_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
    }

    PlainScreen& screen_;
    std::int64_t steps_ = 0;
    // Zero lies off the screen, so place must run before the first print.
    int column_ = 0;
    int row_ = 0;
};

}  // namespace

SimulatedRain simulate_rain(std::uint32_t seed, std::int32_t lock_chance, PlainScreen& screen) {
    runtime::RandomSource random;
    random.seed_random(seed);
    SimulatedRain rain;
    PlainRain drawing(screen);
    app::let_rain_fall(drawing, rain.board, random, lock_chance);
    rain.steps = drawing.steps();
    return rain;
}

}  // namespace bench
