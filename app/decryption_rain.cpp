/*
 * Draws the rain by handing the shared loop a drawing that turns each of its calls into cursor
 * moves, colours and glyphs. The loop decides where digits fall and when a column locks; the code
 * here only shows it and borrows the console and settings for that time.
 */
#include "app/decryption_rain.h"

#include "console/glyphs.h"

namespace app {
namespace {

constexpr int black = 0;

// The rain on the console, each step in the colours the run chose.
class ConsoleRain {
public:
    ConsoleRain(console::Console& console, const RunSettings& settings)
        : console_(console), settings_(settings) {}

    bool key_waiting() { return console_.key_waiting(); }
    void place(int column, int row) { console_.move_to(column, row); }
    void print(char digit) {
        console_.put_glyph(digit);
        console_.set_text_colour(settings_.rain_colour);
    }
    void lock(int column, char digit) {
        console_.move_to(column, locked_digit_row);
        console_.set_text_colour(settings_.lock_colour);
        console_.put_glyph(digit);
        console_.set_text_colour(black);
        for (int row = first_rain_row; row <= last_blanked_row; ++row) {
            console_.move_to(column, row);
            console_.put_glyph(static_cast<char>(console::full_block));
        }
        // Needed because print puts its glyph before it sets a colour: the next digit would
        // otherwise come out black.
        console_.set_text_colour(settings_.rain_colour);
    }

private:
    console::Console& console_;
    const RunSettings& settings_;
};

}  // namespace

void run_rain(console::Console& console, const RunSettings& settings, LockBoard& board,
              runtime::RandomSource& random) {
    ConsoleRain drawing(console, settings);
    let_rain_fall(drawing, board, random, settings.lock_chance);
}

}  // namespace app
