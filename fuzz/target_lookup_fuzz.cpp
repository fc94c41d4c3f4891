// Runs the target lookup and draws the target panel for an arbitrary directory file,
// and checks what must hold whatever the file holds: the panel keeps to its rows,
// its borders are whole, a miss shows the unknown-target rows, a hit names a code
// that matches, and the cursor ends after the bottom border.
//
// Input layout:
//   byte 0      options: bit 0 = take the count from the next four bytes (a
//               little-endian int) instead of the file's own count byte;
//               bit 1 = read plain bytes instead of applying the text-mode rules
//   bytes 1..4  the target code, as typed
//   [4 bytes]   the count, when bit 0 is set
//   the rest    the directory file's bytes
#include <sys/types.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "app/directory_stream.h"
#include "app/target_directory.h"
#include "app/target_panel.h"
#include "console/console.h"
#include "console/memory_terminal.h"
#include "fuzz/fuzz_checking.h"

namespace {

constexpr int panel_colour = 14;
constexpr std::uint8_t panel_attribute = 0x0E;
constexpr int left_column = app::TargetPanelBox::left_column;
constexpr int right_column = app::TargetPanelBox::right_column;
constexpr int top_row = app::TargetPanelBox::top_row;
constexpr int bottom_row = app::TargetPanelBox::bottom_row;

using fuzz_checking::check;

struct Options {
    bool own_count = false;
    bool plain_bytes = false;
    int count = 0;
    std::array<char, 5> target_code{};
    const std::uint8_t* file = nullptr;
    std::size_t file_size = 0;
};

bool parse(const std::uint8_t* data, std::size_t size, Options& options) {
    if (size < 5) return false;
    options.own_count = (data[0] & 1) != 0;
    options.plain_bytes = (data[0] & 2) != 0;
    std::memcpy(options.target_code.data(), data + 1, 4);
    std::size_t used = 5;
    if (options.own_count) {
        if (size < used + 4) return false;
        std::uint32_t raw = 0;
        for (int i = 3; i >= 0; --i)
            raw = raw << 8 | data[used + static_cast<std::size_t>(i)];
        used += 4;
        options.count = static_cast<std::int32_t>(raw);
    }
    options.file = data + used;
    options.file_size = size - used;
    return true;
}

// The directory's bytes as a read-only stream with a file's seek rules: a seek
// beyond the end succeeds and reads there find the end. (A memory stream from
// fmemopen refuses such seeks, and a temporary file costs system calls on every
// seek, a few thousand per input.)
struct MemoryFile {
    const std::uint8_t* bytes;
    std::size_t size;
    std::size_t position = 0;
};

ssize_t read_memory(void* cookie, char* buffer, std::size_t wanted) {
    auto& file = *static_cast<MemoryFile*>(cookie);
    const std::size_t left = file.position < file.size ? file.size - file.position : 0;
    const std::size_t given = wanted < left ? wanted : left;
    if (given > 0) std::memcpy(buffer, file.bytes + file.position, given);
    file.position += given;
    return static_cast<ssize_t>(given);
}

int seek_memory(void* cookie, off64_t* offset, int whence) {
    auto& file = *static_cast<MemoryFile*>(cookie);
    const off64_t base = whence == SEEK_SET   ? 0
                         : whence == SEEK_CUR ? static_cast<off64_t>(file.position)
                                              : static_cast<off64_t>(file.size);
    const off64_t target = base + *offset;
    if (target < 0) return -1;
    file.position = static_cast<std::size_t>(target);
    *offset = target;
    return 0;
}

std::FILE* open_memory(MemoryFile& file) {
    cookie_io_functions_t functions{};
    functions.read = read_memory;
    functions.seek = seek_memory;
    return fopencookie(&file, "rb", functions);
}

// The lookup makes one pass per count whatever the file holds, so a count far
// above the records present mostly repeats itself. Pass k (from 1 on) starts
// with a seek to record k; once that offset is at or past the end, every read
// of the pass meets the end and leaves the code and line buffers as they were,
// and so does every later pass. Each such pass therefore compares the same code
// and, on a match, draws the same text at the same four rows; a draw places the
// cursor first and overwrites its cells whatever they held, so repeating it
// changes nothing that is checked (only the unchecked bell count grows). The
// count is cut to the first such pass: the passes left out are exact repeats.
// (Pass 0 starts where reading the count byte left the stream, so it is never
// counted as one: text-mode rules may have skipped bytes or met an end there.)
int passes_before_repeats(std::size_t file_size) {
    long first_empty_pass = 1;
    while (app::TargetDirectory::record_offset(first_empty_pass) < static_cast<long>(file_size))
        ++first_empty_pass;
    return static_cast<int>(first_empty_pass) + 1;
}

FUZZ_CHECKING std::string row_bytes(const console::Console& console, int row) {
    std::string text;
    for (const console::Cell& cell :
         console.screen().row(row).subspan(left_column - 1, right_column - left_column + 1))
        text += static_cast<char>(cell.glyph);
    return text;
}

FUZZ_CHECKING std::string rule(char left, char right) {
    return left + std::string(35, '\xC4') + right;
}

FUZZ_CHECKING void check_unknown_rows(const console::Console& console, const char* code) {
    const std::string code_row = "\xB3" + std::string(14, ' ') + code[0] + ' ' + code[1] + ' ' +
                                 code[2] + ' ' + code[3] + std::string(14, ' ') + "\xB3";
    check(row_bytes(console, 11) == code_row);
    check(row_bytes(console, 12) == "\xB3" + std::string(35, ' ') + "\xB3");
    check(row_bytes(console, 13) == "\xB3       UNKNOWN TARGET SYSTEM       \xB3");
    check(row_bytes(console, 14) == "\xB3      SYSTEM LOCATION UNKNOWN      \xB3");
}

// Rows 11 to 14 may reach left of the box: a backspace moves the cursor left
// whatever the box. Nothing reaches right of it, and without a carriage return
// (text mode drops it from the file) nor a line feed but as a line's last byte,
// nothing reaches above row 10 or below row 15.
FUZZ_CHECKING bool reachable(int column, int row) {
    return row >= top_row && row <= bottom_row && column <= right_column;
}

FUZZ_CHECKING void check_panel_stays_in_its_rows(const console::Console& console) {
    const console::Cell cleared{' ', console::start_up_attribute};
    for (int row = 1; row <= 25; ++row) {
        const std::span<const console::Cell> cells = console.screen().row(row);
        for (int column = 1; column <= 80; ++column) {
            const console::Cell& cell = cells[static_cast<std::size_t>(column - 1)];
            if (!reachable(column, row))
                check(cell == cleared);
            else
                check(cell == cleared || cell.attribute == panel_attribute);
        }
    }
}

FUZZ_CHECKING bool carried_out(char byte) {
    return byte == '\a' || byte == '\b' || byte == '\n' || byte == '\r';
}

FUZZ_CHECKING bool code_writes_in_place(const char* code) {
    return std::none_of(code, code + 4, carried_out);
}

FUZZ_CHECKING void check_panel(const console::Console& console, const Options& options,
                               const app::TargetLookup& lookup) {
    check(row_bytes(console, top_row) == rule('\xDA', '\xBF'));
    check(row_bytes(console, bottom_row) == rule('\xC0', '\xD9'));
    check(console.cursor() == (console::Position{right_column + 1, bottom_row}));
    check(lookup.matched_code.back() == '\0');
    const bool plain_code = code_writes_in_place(options.target_code.data());
    if (lookup.found)
        check(app::codes_match(options.target_code.data(), lookup.matched_code.data()));
    else if (plain_code)
        check_unknown_rows(console, options.target_code.data());
    if (!options.plain_bytes && plain_code) check_panel_stays_in_its_rows(console);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Options options;
    if (!parse(data, size, options)) return 0;
    MemoryFile memory{options.file, options.file_size};
    std::FILE* file = open_memory(memory);
    if (file == nullptr) return 0;

    console::MemoryTerminal terminal({80, 25, console::start_up_attribute});
    console::Console console(terminal);
    console.clear_screen();
    console.set_text_colour(panel_colour);

    app::DirectoryStream stream(file, !options.plain_bytes);
    const int file_count = stream.read_byte();
    const int count = std::min(options.own_count ? options.count : file_count,
                               passes_before_repeats(options.file_size));
    const app::TargetLookup lookup =
        app::show_target_panel(console, stream, count, options.target_code.data());
    check_panel(console, options, lookup);

    std::fclose(file);
    return 0;
}
