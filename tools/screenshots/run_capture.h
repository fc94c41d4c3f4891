#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "testing/support/run_arguments.h"
#include "tools/screenshots/screen_picture.h"
#include "tools/screenshots/svg_picture.h"

namespace screenshots {

// The run the pictures show: the sample directory, the colours and lock
// chance of `./dev.sh run`, and a clock pinned by the harness, so the seed
// and with it every draw is the same on every run.
struct RunScript {
    std::filesystem::path sample_directory;
    std::vector<std::string> arguments = test_support::example_run();
    // The rain picture is taken once row 2 shows at least this many digits.
    int rain_picture_locks = 24;
    // The animation's rain frames: one once the field holds this many digits,
    // then one at each of these counts of locked columns.
    int warm_up_frame_digits = 600;
    std::vector<int> animation_locks{8, 24, 44, 62, 74};
    // The terminal the show is pictured in the middle of, as a user who
    // maximises the window sees it.
    int wide_columns = 160;
    int wide_rows = 50;
};

struct RunPictures {
    ScreenPicture target_panel;  // waiting for the key that starts the rain
    ScreenPicture rain;          // mid-run; differs a little between runs
    ScreenPicture done;          // waiting for the closing key
    std::vector<TimedPicture> animation;
    ScreenPicture wide_done;  // the same in a wide terminal, the whole window
};

// Runs the real program on a pseudo-terminal with no key during the rain, and
// captures the screen at each moment; then runs it again in a wide terminal
// up to the DONE panel. Throws std::runtime_error, naming the moment, when
// the program does not get there in time or fails.
RunPictures capture_run(const RunScript& script);

}  // namespace screenshots
