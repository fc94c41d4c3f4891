// The screen a run leaves, played in-process on a memory terminal, for the
// browser tests to compare the page's screen with: the same directory file,
// the clock pinned at the given second, Enter (a complete run) or an arrow (a
// run halted before its rain) at the target panel, and an arrow at the end
// (the final panel stays). Writes one JSON object: "rows", 25 rows of 80
// cells, each the console's own [glyph byte, attribute byte].
//
//   web_final_screen DIRECTORY SECONDS RAIN PANEL LOCK CHANCE CODE enter|up

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/run_sequence.h"
#include "console/console.h"
#include "console/memory_terminal.h"

namespace {

std::int32_t pinned_second = 0;
std::int32_t pinned_clock() {
    return pinned_second;
}

// A key typed only once a read waits for it: no look at the pending keys sees it.
constexpr int typed_when_read = 1'000'000'000;
constexpr console::KeyEvent enter{true, 0x0D, 0, '\r'};
constexpr console::KeyEvent up_arrow{true, 0x26, 0, 0};

void print_screen(const console::ScreenModel& screen) {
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
    const std::string panel_key = argc == 9 ? argv[8] : "";
    if (panel_key != "enter" && panel_key != "up") {
        std::fputs(
            "usage: web_final_screen DIRECTORY SECONDS RAIN PANEL LOCK CHANCE CODE enter|up\n",
            stderr);
        return 2;
    }
    pinned_second = static_cast<std::int32_t>(std::strtol(argv[2], nullptr, 10));
    console::MemoryTerminal terminal;
    terminal.queue_event(panel_key == "enter" ? enter : up_arrow);
    terminal.queue_event_after_polls(up_arrow, typed_when_read);
    console::Console console(terminal);
    app::RunEnvironment environment;
    environment.clock = pinned_clock;
    environment.standard_output = stderr;
    environment.directory_path = argv[1];
    const std::vector<std::string> arguments{"decrypt", argv[3], argv[4],
                                             argv[5],   argv[6], argv[7]};
    app::run_decrypt(console, arguments, environment);
    print_screen(console.screen());
    return 0;
}
