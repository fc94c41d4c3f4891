#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/pace_setting.h"
#include "app/run_sequence.h"
#include "console/console.h"
#include "platform/web/page.h"
#include "platform/web/web_terminal.h"

// The page passes the five arguments as a command line would give them, sets
// the speed variable from its address and puts the directory file in the
// current directory before the program starts.
int main(int argc, char** argv) {
    const console::Pace pace = app::pace_setting(std::getenv(app::speed_variable), stderr);
    platform::WebTerminal terminal;
    console::Console console(terminal, pace);
    const std::vector<std::string> arguments(argv, argv + argc);
    const int status = app::run_decrypt(console, arguments);
    terminal.finish();
    std::fflush(stdout);
    platform::page::report_exit(status);
    return status;
}
