#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/pace_setting.h"
#include "app/run_sequence.h"
#include "console/console.h"
#include "platform/posix/posix_terminal.h"

int main(int argc, char** argv) {
    const console::Pace pace = app::pace_setting(std::getenv(app::speed_variable), stderr);
#ifdef DECRYPT_ANY_LINUX
    platform::PosixTerminal terminal(platform::Portability::any_linux);
#else
    platform::PosixTerminal terminal;
#endif
    console::Console console(terminal, pace);
    // The arguments as the shell delivered them, the program's name as typed.
    const std::vector<std::string> arguments(argv, argv + argc);
    const int status = app::run_decrypt(console, arguments);
    terminal.finish();
    return status;
}
