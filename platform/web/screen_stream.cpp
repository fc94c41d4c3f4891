/*
 * Opens a C stream whose output lands on the console, with each line feed expanded to carriage
 * return and line feed on the way. The stream holds a bare pointer to the console, which must
 * therefore outlive it.
 */
#include "platform/web/screen_stream.h"

#include <stdio.h>  // fopencookie

#include <sys/types.h>
#include <string_view>

namespace platform {
namespace {

ssize_t write_to_screen(void* cookie, const char* bytes, std::size_t size) {
    auto& console = *static_cast<console::Console*>(cookie);
    const std::string_view text(bytes, size);
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string_view::npos;
         start = end + 1, end = text.find('\n', start)) {
        console.write_bytes(text.substr(start, end - start));
        console.write_bytes("\r\n");
    }
    console.write_bytes(text.substr(start));
    // Reports the bytes received, not the longer count written: "a\nb" returns 3.
    return static_cast<ssize_t>(size);
}

}  // namespace

runtime::OwnedFile open_screen_stream(console::Console& console) {
    const cookie_io_functions_t functions{nullptr, write_to_screen, nullptr, nullptr};
    return runtime::OwnedFile(fopencookie(&console, "w", functions));
}

}  // namespace platform
