#include "app/run_sequence.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/decryption_rain.h"
#include "app/directory_stream.h"
#include "app/outcome_panel.h"
#include "app/run_settings.h"
#include "app/target_panel.h"
#include "runtime/owned_file.h"
#include "runtime/random_source.h"

namespace app {
namespace {

constexpr std::size_t expected_argument_count = 6;  // the program path and five arguments
constexpr std::size_t target_code_length = 4;

// A directory, a device or a pipe of that name holds no targets: it is not
// there, as far as the run is concerned. Looked at before opening, so that a
// pipe nobody writes to cannot hold the run up.
runtime::OwnedFile open_directory_file(const char* path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return runtime::OwnedFile(nullptr);
    return runtime::OwnedFile(std::fopen(path, "rb"));
}

}  // namespace

int run_decrypt(console::Console& console, const std::vector<std::string>& arguments,
                const RunEnvironment& environment) {
    if (arguments.size() != expected_argument_count) {
        console.write_text("ERROR: Incorrect parameters.\r\n");
        return 0;
    }
    if (std::strlen(arguments[5].c_str()) != target_code_length) {
        console.write_text("ERROR: Incorrect target code, must be four characters.\r\n");
        return 0;
    }
    // Binary mode: the stream applies the text-mode rules itself, the same everywhere.
    const runtime::OwnedFile file = open_directory_file(environment.directory_path);
    if (!file) {
        std::fputs("Error: hosts.dat not found.\r\n", environment.standard_output);
        std::fflush(environment.standard_output);
        return 0;
    }
    DirectoryStream directory(file.get());
    const int count = directory.read_byte();

    RunSettings settings = parse_run_settings(arguments);
    TargetLookup lookup;
    LockBoard board;
    runtime::RandomSource random;
    random.seed_random(static_cast<std::uint32_t>(environment.clock()));
    apply_random_defaults(settings, random);

    console.set_text_colour(settings.panel_colour);
    console.set_cursor_shape(console::CursorShape::hidden);
    console.clear_screen();
    console.pause_seconds(1);
    lookup = show_target_panel(console, directory, count, settings.target_code.data());
    console.read_key();

    console.set_text_colour(settings.rain_colour);
    console.clear_screen();
    console.pause_seconds(1);
    run_rain(console, settings, board, random);
    show_outcome_panel(console, settings, lookup, board);
    await_closing_keys(console, outcome_of(board));
    return 0;
}

}  // namespace app
