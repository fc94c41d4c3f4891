#include "platform/web/page.h"

#include <emscripten.h>

#include <string>

// The page installs its host object as Module.host before the program starts.
// clang-format off
EM_JS(void, host_describe_screen, (int columns, int rows, const std::uint32_t* palette,
                                   int palette_size, const char32_t* glyphs, int glyph_count,
                                   int input_capacity), {
    Module.host.describeScreen({
        columns, rows, inputCapacity: input_capacity,
        // The program's memory as it is now: a larger memory is a new buffer.
        memory: () => HEAPU8,
        palette: Array.from(HEAPU32.subarray(palette >> 2, (palette >> 2) + palette_size)),
        glyphs: Array.from(HEAPU32.subarray(glyphs >> 2, (glyphs >> 2) + glyph_count)),
    });
});

EM_JS(void, host_describe_key, (const char* name, int virtual_key), {
    Module.host.describeKey(UTF8ToString(name), virtual_key);
});

EM_JS(void, host_describe_modifier, (const char* name, std::uint32_t bit), {
    Module.host.describeModifier(UTF8ToString(name), bit);
});

EM_JS(void, host_show, (const console::Cell* cells, std::size_t count, int column, int row,
                        int cursor_sixteenths), {
    // Where the cells are: the page reads them there when it paints.
    Module.host.show(cells, 2 * count, column, row, cursor_sixteenths);
});

EM_JS(void, host_prompt, (), {
    Module.host.prompt();
});

EM_ASYNC_JS(void, host_wait_for_input, (double timeout_ms), {
    await Module.host.waitForInput(timeout_ms);
});

EM_JS(std::size_t, host_take_input, (std::uint32_t* records, std::size_t capacity), {
    return Module.host.takeInput(HEAPU32.subarray(records >> 2, (records >> 2) + 3 * capacity));
});

EM_JS(void, host_report_exit, (int status), {
    Module.host.exit(status);
});
// clang-format on

namespace platform::page {

static_assert(sizeof(console::Cell) == 2, "the page reads a cell as two bytes");
static_assert(sizeof(KeyRecord) == 3 * sizeof(std::uint32_t), "the page writes three numbers");

void describe_screen(int columns, int rows, std::span<const std::uint32_t> palette,
                     std::span<const char32_t> glyphs, int input_capacity) {
    host_describe_screen(columns, rows, palette.data(), static_cast<int>(palette.size()),
                         glyphs.data(), static_cast<int>(glyphs.size()), input_capacity);
}

void describe_key(std::string_view name, std::uint16_t virtual_key) {
    host_describe_key(std::string(name).c_str(), virtual_key);
}

void describe_modifier(std::string_view name, std::uint32_t bit) {
    host_describe_modifier(std::string(name).c_str(), bit);
}

void show(std::span<const console::Cell> cells, console::Position cursor, int cursor_sixteenths) {
    host_show(cells.data(), cells.size(), cursor.column, cursor.row, cursor_sixteenths);
}

void prompt() {
    host_prompt();
}

void wait_for_input(double timeout_ms) {
    host_wait_for_input(timeout_ms);
}

std::size_t take_input(std::span<KeyRecord> records) {
    return host_take_input(&records.data()->virtual_key, records.size());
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
