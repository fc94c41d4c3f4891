// Writes arbitrary bytes at arbitrary positions (inside, outside and far outside
// the screen) into a console of arbitrary size, from 0 by 0 up to 255 by 255,
// and compares everything after each operation with a plain restatement of the
// writing rules: the cells of the rows it may have changed, the cursor, the
// attribute, the bells and the text written before the cursor was ever placed.
//
// Input layout: width, height (see screen_size_from), start-up attribute, then operations (see
// console_script.h); operation 6 sets the cursor's shape.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "console/console.h"
#include "console/memory_terminal.h"
#include "fuzz/console_script.h"

namespace {

using fuzz_script::check;

FUZZ_CHECKING void compare_rows(const console::Console& console,
                                const fuzz_script::ReferenceScreen& reference,
                                fuzz_script::ChangedRows rows) {
    static_assert(sizeof(console::Cell) == 2, "cells compare as bytes");
    for (int row = rows.first; row <= rows.last; ++row) {
        const std::span<const console::Cell> shown = console.screen().row(row);
        const std::span<const console::Cell> expected = reference.row(row);
        check(shown.size() == expected.size());
        check(std::memcmp(shown.data(), expected.data(), shown.size_bytes()) == 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_script::ByteReader input(data, size);
    const console::ScreenInfo info = fuzz_script::screen_info_from(input);
    console::MemoryTerminal terminal(info);
    console::Console console(terminal);
    fuzz_script::ReferenceScreen reference(info.width, info.height, info.attribute);

    const auto extra = [&](std::uint8_t operation, fuzz_script::ByteReader&) {
        console.set_cursor_shape(static_cast<console::CursorShape>(operation / 8 % 3));
        return false;
    };
    const auto after = [&](fuzz_script::ChangedRows rows) {
        compare_rows(console, reference, rows);
        check(terminal.beeps() == reference.bells());
        check(terminal.unplaced_text() == reference.unplaced());
    };
    fuzz_script::play(input, console, reference, extra, after);
    check(terminal.unplaced_text() == reference.unplaced());
    if (!reference.has_screen()) return 0;
    compare_rows(console, reference, {1, reference.height()});
    return 0;
}
