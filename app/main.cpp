#include <string>
#include <vector>

#include "app/run_sequence.h"
#include "console/console.h"
#include "platform/posix/posix_terminal.h"

int main(int argc, char** argv) {
    platform::PosixTerminal terminal;
    console::Console console(terminal);
    // The arguments as the shell delivered them, the program's name as typed.
    const std::vector<std::string> arguments(argv, argv + argc);
    const int status = app::run_decrypt(console, arguments);
    terminal.finish();
    return status;
}
