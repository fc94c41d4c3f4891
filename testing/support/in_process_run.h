#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/run_sequence.h"
#include "console/console.h"
#include "console/key_event.h"
#include "console/memory_terminal.h"
#include "console/screen.h"
#include "testing/support/keys.h"
#include "testing/support/pinned_clock.h"
#include "testing/support/run_arguments.h"
#include "testing/support/temp_directory.h"

namespace test_support {

// A whole run of the program played in-process: its arguments, its directory
// file, the keys typed and the clock it reads.
struct RunScript {
    Arguments arguments{};  // as typed after the program's name
    std::string directory_path = "hosts.dat";
    std::vector<console::KeyEvent> keys{};  // waiting from the start, in order
    // Then each of these, typed only once a read waits for it.
    std::vector<console::KeyEvent> keys_typed_when_read{};
    console::Pace pace = console::Pace::standard();
    std::int32_t (*clock)() = pinned_clock;
};

// What the run left: its exit status, the console as it ended and what it
// wrote to standard output.
struct PlayedRun {
    int status = -1;
    console::Screen screen{0, 0};
    std::uint8_t attribute = 0;
    std::optional<console::Position> cursor;
    std::string output;
};

// Plays the run on `terminal`, which may hold keys of its own queued before
// the script's.
inline PlayedRun play_run(console::MemoryTerminal& terminal, const RunScript& script) {
    for (const console::KeyEvent& key : script.keys)
        terminal.queue_event(key);
    for (const console::KeyEvent& key : script.keys_typed_when_read)
        terminal.queue_event_after_polls(key, typed_when_read);
    console::Console console(terminal, script.pace);
    CapturedStream output;
    app::RunEnvironment environment;
    environment.clock = script.clock;
    environment.standard_output = output.file();
    environment.directory_path = script.directory_path.c_str();
    Arguments arguments{"decrypt"};
    arguments.insert(arguments.end(), script.arguments.begin(), script.arguments.end());

    PlayedRun played;
    played.status = app::run_decrypt(console, arguments, environment);
    console.present();  // as the program does at its end
    played.screen = console.screen();
    played.attribute = console.attribute();
    played.cursor = console.cursor();
    played.output = output.text();
    return played;
}

// The same on an 80x25 console that starts in light grey on black.
inline PlayedRun play_run(const RunScript& script) {
    console::MemoryTerminal terminal;
    return play_run(terminal, script);
}

}  // namespace test_support
