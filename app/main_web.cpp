#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/pace_setting.h"
#include "app/run_sequence.h"
#include "console/console.h"
#include "platform/web/page.h"
#include "platform/web/screen_stream.h"
#include "platform/web/web_terminal.h"
#include "runtime/owned_file.h"

// The page passes the five arguments as a command line would give them, sets
// the speed variable from its address and puts the directory file in the
// current directory before the program starts. Standard error goes to the page,
// which keeps it in a line under the screen for the whole run.
int main(int argc, char** argv) {
    const app::PaceSetting speed = app::pace_setting(std::getenv(app::speed_variable));
    std::fputs(speed.warning.c_str(), stderr);
    platform::WebTerminal terminal;
    console::Console console(terminal, speed.pace);
    const runtime::OwnedFile screen_output = platform::open_screen_stream(console);
    app::RunEnvironment environment;
    if (screen_output) environment.standard_output = screen_output.get();
    const std::vector<std::string> arguments(argv, argv + argc);
    const int status = app::run_decrypt(console, arguments, environment);
    if (screen_output) std::fflush(screen_output.get());
    console.present();
    platform::page::report_exit(status);
    return status;
}
