#include "platform/web/page.h"

#include <emscripten.h>

// The page installs its host object as Module.host before the program starts.
// clang-format off
EM_JS(void, host_write, (const char* bytes, std::size_t length), {
    // The page's terminal parses later: it gets a copy, not a view of the heap.
    Module.host.write(HEAPU8.slice(bytes, bytes + length));
});

EM_ASYNC_JS(void, host_drain_output, (), {
    await Module.host.drainOutput();
});

EM_ASYNC_JS(void, host_wait_for_input, (double timeout_ms), {
    await Module.host.waitForInput(timeout_ms);
});

EM_JS(std::size_t, host_take_input, (char* buffer, std::size_t capacity), {
    const bytes = Module.host.takeInput(capacity);
    HEAPU8.set(bytes, buffer);
    return bytes.length;
});

EM_JS(void, host_report_exit, (int status), {
    Module.host.exit(status);
});
// clang-format on

namespace platform::page {

void write(std::span<const char> bytes) {
    if (!bytes.empty()) host_write(bytes.data(), bytes.size());
}

void drain_output() {
    host_drain_output();
}

void wait_for_input(double timeout_ms) {
    host_wait_for_input(timeout_ms);
}

std::size_t take_input(std::span<char> buffer) {
    return host_take_input(buffer.data(), buffer.size());
}

double now_ms() {
    return emscripten_get_now();
}

void sleep_ms(int milliseconds) {
    emscripten_sleep(static_cast<unsigned>(milliseconds));
}

void report_exit(int status) {
    host_report_exit(status);
}

}  // namespace platform::page
