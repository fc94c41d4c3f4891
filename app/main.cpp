#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/pace_setting.h"
#include "app/run_sequence.h"
#include "app/self_description.h"
#include "console/console.h"
#include "platform/posix/posix_terminal.h"

int main(int argc, char** argv) {
    // The arguments as the shell delivered them, the program's name as typed.
    const std::vector<std::string> arguments(argv, argv + argc);
    if (app::describe_self(arguments, stdout, app::manual_on_unix)) return 0;
    const app::PaceSetting speed = app::pace_setting(std::getenv(app::speed_variable));
    // Said before the screen is taken, and again once it is handed back: the
    // run's first clear wipes the first.
    std::fputs(speed.warning.c_str(), stderr);
#ifdef DECRYPT_ANY_LINUX
    platform::PosixTerminal terminal(platform::Portability::any_linux);
#else
    platform::PosixTerminal terminal;
#endif
    console::Console console(terminal, speed.pace);
    const int status = app::run_decrypt(console, arguments);
    console.present();
    terminal.finish();
    if (console.screen().clears() > 0) std::fputs(speed.warning.c_str(), stderr);
    return status;
}
