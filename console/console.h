#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>  // defines MinGW's __MINGW_PRINTF_FORMAT
#include <optional>
#include <string_view>

#include "console/cell.h"
#include "console/pacing.h"
#include "console/screen.h"
#include "console/terminal.h"

// Format checks for the printf family that does the formatting: on MinGW its own
// C99 one (gnu_printf) or the system C library's (ms_printf), as the build chose.
#if defined(__MINGW_PRINTF_FORMAT)
#define CONSOLE_PRINTF_FORMAT(format_index, first_argument) \
    __attribute__((format(__MINGW_PRINTF_FORMAT, format_index, first_argument)))
#elif defined(__GNUC__)
#define CONSOLE_PRINTF_FORMAT(format_index, first_argument) \
    __attribute__((format(printf, format_index, first_argument)))
#else
#define CONSOLE_PRINTF_FORMAT(format_index, first_argument)
#endif

namespace console {

// The text console of a run: cells with a current attribute, a cursor, formatted
// writing with the console's wrap and scroll rules, and a keyboard with the key
// table's semantics. Everything the program shows or reads goes through these
// operations. They change the console's one screen; the terminal is handed it
// at each frame of the pace and whenever the program waits (a pause, a key
// read, the end).
class Console {
public:
    explicit Console(Terminal& terminal, Pace pace = Pace::standard());

    void clear_screen();
    void move_to(int column, int row);
    void set_text_colour(int colour);
    // printf-style: data must never be passed as the format.
    int write_text(const char* format, ...) CONSOLE_PRINTF_FORMAT(2, 3);
    // One byte at the cursor, exactly as write_text("%c", byte) puts it.
    void put_glyph(char byte);
    void set_cursor_shape(CursorShape shape);
    int key_waiting();
    int read_key();
    void pause_seconds(int seconds);
    // Hands the screen to the terminal: the program calls it once at its end.
    void present();

    // Inspection, for tools and tests.
    const Screen& screen() const { return screen_; }
    std::uint8_t attribute() const { return attribute_; }
    std::optional<Position> cursor() const { return screen_.cursor(); }
    bool has_screen() const { return screen_.width() > 0 && screen_.height() > 0; }

    // Writes bytes at the cursor exactly as write_text does after formatting.
    void write_bytes(std::string_view bytes);

private:
    void write_placed(std::string_view bytes, Position start);

    Terminal& terminal_;
    Screen screen_;
    Pacer pacer_;
    std::uint8_t attribute_;
    int pending_code_ = -1;
    bool screen_claimed_ = false;  // the program has cleared it or placed the cursor
};

}  // namespace console
