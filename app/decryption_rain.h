#pragma once

#include <array>
#include <cstdint>

#include "app/run_settings.h"
#include "console/console.h"
#include "runtime/random_source.h"

namespace app {

// The state of the rain, read afterwards by the outcome panel.
struct LockBoard {
    static constexpr int first_column = 2;
    static constexpr int last_column = 79;
    static constexpr int column_count = last_column - first_column + 1;  // 78

    std::array<bool, 80> column_locked{};            // by screen column; 2..79 used
    std::array<char, column_count> result_digits{};  // index = column - 2
    std::int32_t printed_count = 0;
    std::int32_t locked_count = 0;

    bool complete() const { return locked_count == column_count; }
};

// Prints digits at random cells of columns 2-79, rows 4-24, with no pause; after a
// warm-up of 2857 printed digits a digit may lock its column. Ends when a key is
// waiting (tested before every step; nothing is consumed) or every column is locked.
// Expects the screen just cleared in the rain colour, which is current, and a lock
// chance other than 0 (start-up never lets 0 through); its sign plays no part.
void run_rain(console::Console& console, const RunSettings& settings, LockBoard& board,
              runtime::RandomSource& random);

}  // namespace app
