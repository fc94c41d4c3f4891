// The screen a run leaves, played in-process on a memory terminal, for the
// browser tests to compare the page's screen with: the same directory file,
// the clock pinned at the given second, Enter (a complete run) or an arrow (a
// run halted before its rain) at the target panel, and an arrow at the end
// (the final panel stays). Writes one JSON object: "rows", 25 rows of 80
// cells, each the console's own [glyph byte, attribute byte]. The program's
// messages go to standard error.
//
//   web_final_screen DIRECTORY SECONDS RAIN PANEL LOCK CHANCE CODE enter|up
//   web_final_screen --pinned-second   (the second the native tests pin)

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "testing/support/in_process_run.h"
#include "testing/support/keys.h"
#include "testing/support/pinned_clock.h"

namespace {

std::int32_t given_second = 0;
std::int32_t given_clock() {
    return given_second;
}

void print_screen(const console::Screen& screen) {
    std::fputs("{\"rows\":[", stdout);
    for (int row = 1; row <= screen.height(); ++row) {
        std::fputs(row == 1 ? "\n[" : ",\n[", stdout);
        for (int column = 1; column <= screen.width(); ++column) {
            const console::Cell cell = screen.cell(console::Position{column, row});
            std::printf("%s[%u,%u]", column == 1 ? "" : ",", static_cast<unsigned>(cell.glyph),
                        static_cast<unsigned>(cell.attribute));
        }
        std::fputs("]", stdout);
    }
    std::fputs("]}\n", stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--pinned-second") {
        std::printf("%ld\n", static_cast<long>(test_support::pinned_second));
        return 0;
    }
    const std::string panel_key = argc == 9 ? argv[8] : "";
    if (panel_key != "enter" && panel_key != "up") {
        std::fputs(
            "usage: web_final_screen DIRECTORY SECONDS RAIN PANEL LOCK CHANCE CODE enter|up\n"
            "       web_final_screen --pinned-second\n",
            stderr);
        return 2;
    }
    given_second = static_cast<std::int32_t>(std::strtol(argv[2], nullptr, 10));
    const test_support::PlayedRun played = test_support::play_run(
        {.arguments = {argv[3], argv[4], argv[5], argv[6], argv[7]},
         .directory_path = argv[1],
         .keys = {panel_key == "enter" ? test_support::enter_key() : test_support::up_arrow()},
         .keys_typed_when_read = {test_support::up_arrow()},
         .clock = given_clock});
    std::fputs(played.output.c_str(), stderr);
    print_screen(played.screen);
    return 0;
}
