#include "app/decryption_rain.h"

#include "console/glyphs.h"

namespace app {
namespace {

constexpr int warm_up_digits = 2857;
constexpr int first_rain_row = 4;
constexpr int rain_rows = 21;  // rows 4 to 24
constexpr int locked_digit_row = 2;
constexpr int last_blanked_row = 25;
constexpr int black = 0;

struct RainStep {
    int column;
    int row;
    char digit;
    int lock_test;
};

// Always four draws, in this order, whatever the step then does with them.
RainStep draw_step(runtime::RandomSource& random, std::int32_t lock_chance) {
    RainStep step{};
    step.column = random.next_random() % LockBoard::column_count + LockBoard::first_column;
    step.row = random.next_random() % rain_rows + first_rain_row;
    step.digit = static_cast<char>('0' + random.next_random() % 2);
    // A draw is never negative, so the truncating remainder ignores the divisor's sign.
    step.lock_test = random.next_random() % lock_chance;
    return step;
}

void lock_column(console::Console& console, const RunSettings& settings, LockBoard& board,
                 const RainStep& step) {
    board.column_locked[static_cast<std::size_t>(step.column)] = true;
    console.move_to(step.column, locked_digit_row);
    console.set_text_colour(settings.lock_colour);
    console.write_text("%c", step.digit);
    board.result_digits[static_cast<std::size_t>(step.column - LockBoard::first_column)] =
        step.digit;
    console.set_text_colour(black);
    for (int row = first_rain_row; row <= last_blanked_row; ++row) {
        console.move_to(step.column, row);
        console.write_text("%c", console::full_block);
    }
    console.set_text_colour(settings.rain_colour);
    ++board.locked_count;
}

}  // namespace

void run_rain(console::Console& console, const RunSettings& settings, LockBoard& board,
              runtime::RandomSource& random) {
    while (!console.key_waiting() && !board.complete()) {
        const RainStep step = draw_step(random, settings.lock_chance);
        console.move_to(step.column, step.row);
        if (board.column_locked[static_cast<std::size_t>(step.column)]) continue;

        console.write_text("%c", step.digit);
        console.set_text_colour(settings.rain_colour);
        ++board.printed_count;
        if (step.lock_test != 0 || board.printed_count <= warm_up_digits) continue;
        lock_column(console, settings, board, step);
    }
}

}  // namespace app
