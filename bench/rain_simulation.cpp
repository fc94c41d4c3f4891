#include "bench/rain_simulation.h"

#include "runtime/random_source.h"

namespace bench {
namespace {

constexpr int warm_up_digits = 2857;
constexpr int column_count = 78;
constexpr std::uint8_t full_block = 0xDB;

void lock_column(PlainScreen& screen, int column, std::uint8_t digit) {
    screen[1][static_cast<std::size_t>(column - 1)] = digit;  // row 2
    for (int row = 4; row <= 25; ++row)
        screen[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)] =
            full_block;
}

}  // namespace

SimulatedRain simulate_rain(std::uint32_t seed, std::int32_t lock_chance, PlainScreen& screen,
                            std::int64_t step_limit) {
    runtime::RandomSource random;
    random.seed_random(seed);
    std::array<bool, 80> column_locked{};
    SimulatedRain rain;
    while (rain.locked < column_count && rain.steps < step_limit) {
        ++rain.steps;
        const int column = random.next_random() % column_count + 2;
        const int row = random.next_random() % 21 + 4;
        const auto digit = static_cast<std::uint8_t>('0' + random.next_random() % 2);
        const int lock_test = random.next_random() % lock_chance;
        if (column_locked[static_cast<std::size_t>(column)]) continue;

        screen[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)] = digit;
        ++rain.printed;
        if (lock_test != 0 || rain.printed <= warm_up_digits) continue;
        column_locked[static_cast<std::size_t>(column)] = true;
        rain.result_digits[static_cast<std::size_t>(column - 2)] = static_cast<char>(digit);
        lock_column(screen, column, digit);
        ++rain.locked;
    }
    return rain;
}

}  // namespace bench
