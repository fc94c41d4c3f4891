#include "platform/web/page.h"

#include <emscripten.h>

#include <string>

// The page installs its host object as Module.host before the program starts.
// clang-format off
EM_JS(void, host_describe_screen, (int columns, int rows, const std::uint32_t* palette,
                                   int palette_size, const char32_t* glyphs, int glyph_count,
                                   int input_capacity), {
    // The browser's own words for a key, on the program's stack for the call.
    const withText = (texts, call) => {
        const top = stackSave();
        try {
            return call(...texts.map((text) => allocateUTF8OnStack(text)));
        } finally {
            stackRestore(top);
        }
    };
    Module.host.describeScreen({
        columns, rows, inputCapacity: input_capacity,
        // Each says what became of the key: 0 the browser's, 1 queued, 2 dropped.
        keyDown: (code, key, modifiers, composing) =>
            withText([code, key], (codeAt, keyAt) =>
                _page_key_down(codeAt, keyAt, modifiers, composing ? 1 : 0)),
        character: (codePoint) => _page_character(codePoint),
        // The program's memory as it is now: a larger memory is a new buffer.
        memory: () => HEAPU8,
        palette: Array.from(HEAPU32.subarray(palette >> 2, (palette >> 2) + palette_size)),
        glyphs: Array.from(HEAPU32.subarray(glyphs >> 2, (glyphs >> 2) + glyph_count)),
    });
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


EM_JS(void, host_report_exit, (int status), {
    Module.host.exit(status);
});
// clang-format on

namespace {

platform::page::KeyListener* key_listener = nullptr;

}  // namespace

// The page's calls into the program, while it waits: a key going down, a
// character pasted; each returns what became of it (page::KeyOutcome).
extern "C" {

EMSCRIPTEN_KEEPALIVE int page_key_down(const char* code, const char* key, std::uint32_t modifiers,
                                       int composing) {
    if (key_listener == nullptr) return 0;
    return static_cast<int>(key_listener->key_down(
        {.code = code, .key = key, .modifiers = modifiers, .composing = composing != 0}));
}

EMSCRIPTEN_KEEPALIVE int page_character(std::uint32_t character) {
    if (key_listener == nullptr) return 0;
    return static_cast<int>(key_listener->character(static_cast<char32_t>(character)));
}

}  // extern "C"

namespace platform::page {

static_assert(sizeof(console::Cell) == 2, "the page reads a cell as two bytes");

void describe_screen(int columns, int rows, std::span<const std::uint32_t> palette,
                     std::span<const char32_t> glyphs, KeyListener& keys, int input_capacity) {
    key_listener = &keys;
    host_describe_screen(columns, rows, palette.data(), static_cast<int>(palette.size()),
                         glyphs.data(), static_cast<int>(glyphs.size()), input_capacity);
}

void end_keys() {
    key_listener = nullptr;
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
