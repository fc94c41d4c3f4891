#pragma once

#include "app/directory_stream.h"
#include "app/target_directory.h"
#include "console/console.h"

namespace app {

// Where the target panel stands: its box spans these columns and rows.
struct TargetPanelBox {
    static constexpr int left_column = 24;
    static constexpr int right_column = left_column + TargetRecord::info_line_length + 1;  // 60
    static constexpr int top_row = 10;
    static constexpr int bottom_row = 15;
};

// Draws the 37-column target panel at column 24, rows 10 to 15, in the current
// colour: the info lines of every matching record as they are read, or the code
// and the unknown-target rows. Nothing beneath the panel is cleared.
TargetLookup show_target_panel(console::Console& console, DirectoryStream& stream, int count,
                               const char* target_code);

}  // namespace app
