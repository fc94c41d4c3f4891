#pragma once

#include <array>
#include <cstddef>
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

// Where the rain falls and what a lock covers.
inline constexpr int rain_warm_up_digits = 2857;
inline constexpr int first_rain_row = 4;
inline constexpr int rain_row_count = 21;  // rows 4 to 24
inline constexpr int locked_digit_row = 2;
inline constexpr int last_blanked_row = 25;  // a locked column is blanked from the first rain row

// Prints digits at random cells of columns 2-79, rows 4-24, with no pause; after a
// warm-up of 2857 printed digits a digit may lock its column. Ends when a key is
// waiting (tested before every step; nothing is consumed) or every column is locked.
// Expects the screen just cleared in the rain colour, which is current, and a lock
// chance other than 0 (start-up never lets 0 through); its sign plays no part.
void run_rain(console::Console& console, const RunSettings& settings, LockBoard& board,
              runtime::RandomSource& random);

// The rain's rule apart from how it is shown, so that the program and the
// benchmark that counts its steps run the very same steps. `Drawing` shows them:
//   bool key_waiting()                tested before every step; true ends the rain
//   void place(int column, int row)   every step, on a locked column too
//   void print(char digit)            a digit printed where the step placed it
//   void lock(int column, char digit) that digit locks its column
// Inline, so that each drawing costs no more than code written for it alone.
template <typename Drawing>
void let_rain_fall(Drawing& drawing, LockBoard& board, runtime::RandomSource& random,
                   std::int32_t lock_chance) {
    while (!drawing.key_waiting() && !board.complete()) {
        // Always four draws, in this order, whatever the step then does with them.
        const int column = random.next_random() % LockBoard::column_count + LockBoard::first_column;
        const int row = random.next_random() % rain_row_count + first_rain_row;
        const char digit = static_cast<char>('0' + random.next_random() % 2);
        // A draw is never negative, so the truncating remainder ignores the divisor's sign.
        const int lock_test = random.next_random() % lock_chance;
        drawing.place(column, row);
        if (board.column_locked[static_cast<std::size_t>(column)]) continue;

        drawing.print(digit);
        ++board.printed_count;
        if (lock_test != 0 || board.printed_count <= rain_warm_up_digits) continue;
        board.column_locked[static_cast<std::size_t>(column)] = true;
        board.result_digits[static_cast<std::size_t>(column - LockBoard::first_column)] = digit;
        drawing.lock(column, digit);
        ++board.locked_count;
    }
}

}  // namespace app
