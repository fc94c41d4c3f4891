#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/pace_setting.h"
#include "app/run_sequence.h"
#include "app/self_description.h"
#include "console/console.h"
#include "platform/win32/win32_console_terminal.h"
#include "runtime/command_line.h"

namespace {

// The full path of this program's file, whatever name it was started by.
std::string program_file_path() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);  // truncated: try a larger buffer
    }
}

// The command line comes in the ANSI code page, whose lead bytes are these.
bool is_lead_byte(unsigned char byte) {
    return IsDBCSLeadByte(byte) != FALSE;
}

}  // namespace

int main() {
    // The standard-output message carries its own "\r\n": no second carriage return.
    _setmode(_fileno(stdout), _O_BINARY);
    // The one command-line string split by the program's own rules, not the C
    // runtime's, with the program file's full path as argument 0.
    const std::vector<std::string> arguments =
        runtime::split_command_line(GetCommandLineA(), program_file_path(), is_lead_byte);
    if (app::describe_self(arguments, stdout, app::manual_on_windows)) return 0;
    const app::PaceSetting speed = app::pace_setting(std::getenv(app::speed_variable));
    // Said before the screen is taken, and again once the run is over: the
    // run's first clear wipes the first.
    std::fputs(speed.warning.c_str(), stderr);
    platform::Win32ConsoleTerminal terminal;
    console::Console console(terminal, speed.pace);
    const int status = app::run_decrypt(console, arguments);
    console.present();
    if (console.screen().clears() > 0) std::fputs(speed.warning.c_str(), stderr);
    return status;
}
