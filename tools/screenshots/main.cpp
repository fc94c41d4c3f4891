// Makes the README's pictures from a real run of decrypt:
//   screenshots SAMPLE_DIRECTORY OUTPUT_DIRECTORY
// writes target-panel.svg, rain.svg, done-panel.svg, run.svg (animated) and
// wide-terminal.svg.
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "tools/screenshots/run_capture.h"
#include "tools/screenshots/svg_picture.h"

namespace {

constexpr int exit_failure = 1;
// Kept apart from exit_failure so that a calling script can tell a wrong command line from a run
// that failed.
constexpr int exit_usage = 2;

void write_file(const std::filesystem::path& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    // Closing writes out what is still buffered, so the test after it also catches a disk that
    // fills up at the end. A failed open leaves the stream in a failed state and is caught by the
    // same test.
    file.close();
    if (!file) throw std::runtime_error("cannot write " + path.string());
    std::cout << "wrote " << path.string() << '\n';
}

void write_pictures(const screenshots::RunPictures& pictures,
                    const std::filesystem::path& directory) {
    // Makes missing parent directories too, and accepts a directory that already exists.
    std::filesystem::create_directories(directory);
    write_file(directory / "target-panel.svg",
               screenshots::render_svg(pictures.target_panel, "decrypt: the target panel"));
    write_file(directory / "rain.svg",
               screenshots::render_svg(pictures.rain, "decrypt: the rain, columns locking"));
    write_file(directory / "done-panel.svg",
               screenshots::render_svg(pictures.done, "decrypt: the DECRYPT DONE panel"));
    write_file(directory / "run.svg",
               screenshots::render_animated_svg(pictures.animation, "decrypt: a whole run"));
    write_file(directory / "wide-terminal.svg",
               screenshots::render_svg(pictures.wide_done,
                                       "decrypt: the DECRYPT DONE panel in a wide terminal"));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "Usage: screenshots SAMPLE_DIRECTORY OUTPUT_DIRECTORY\n";
        return exit_usage;
    }
    try {
        screenshots::RunScript script;
        // The sample directory becomes the working directory of the captured program, so a
        // relative path is resolved here, against the directory this tool was started in.
        script.sample_directory = std::filesystem::absolute(argv[1]);
        // All pictures are captured before the first file is written, so a run that fails leaves
        // earlier pictures as they were.
        write_pictures(screenshots::capture_run(script), argv[2]);
    } catch (const std::exception& error) {
        std::cerr << "screenshots: " << error.what() << '\n';
        return exit_failure;
    }
    return 0;
}
