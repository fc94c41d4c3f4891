#pragma once

#include "app/decryption_rain.h"
#include "app/run_settings.h"
#include "app/target_directory.h"
#include "console/console.h"

namespace app {

enum class Outcome { complete, halted };

// Where the DONE panel stands: its box spans these rows from this column.
struct DonePanelBox {
    static constexpr int left_column = 29;
    static constexpr int right_column = left_column + 26;  // 25 cells between the borders
    static constexpr int top_row = 9;  // then the title, a rule, six digit rows, the bottom
    static constexpr int title_row = top_row + 1;
    static constexpr int bottom_row = 18;
};

// Complete exactly when every column locked, however the rain ended.
Outcome outcome_of(const LockBoard& board);

// Draws the DONE panel or the HALTED panel (rows 12-14, from the same column) in
// the panel colour, over whatever the rain left.
void show_outcome_panel(console::Console& console, const RunSettings& settings,
                        const TargetLookup& lookup, const LockBoard& board);

// One key after a complete run, two after a halted one (the first takes the key
// that stopped the rain); the screen is restored only if no read returned 0.
void await_closing_keys(console::Console& console, Outcome outcome);

// Normal cursor, colour 7, cleared screen.
void restore_screen(console::Console& console);

}  // namespace app
