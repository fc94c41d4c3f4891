// The console's writing driven through the real terminal renderer, with a sink
// that keeps no bytes. After each frame the renderer's record of what the
// terminal shows must agree with the console's screen: every cell the program
// drew that is on the terminal shows its character in the colours the
// terminal can show, and nothing else is taken as shown. The console's screen
// itself must agree with the writing rules in the rows each operation may
// have changed. Whatever the text, the bytes sent hold no control character
// but those the renderer means to send (escape sequences, and bell,
// backspace, line feed and carriage return), and no high byte that is not
// part of UTF-8.
//
// Input layout: width, height (see screen_size_from), start-up attribute, a byte of terminal
// features (see capabilities_from), then operations (see console_script.h); operations 6 and 7
// are a new terminal size, a repaint, a resume, a frame, a colour reset, a cursor shape.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "console/console.h"
#include "console/terminal.h"
#include "fuzz/console_script.h"
#include "vt/capabilities.h"
#include "vt/output_sink.h"
#include "vt/renderer.h"
#include "vt/terminal_colours.h"

namespace {

using fuzz_script::check;

// Checks each piece as it arrives and keeps nothing.
class CheckingSink : public vt::OutputSink {
public:
    explicit CheckingSink(bool utf8) : utf8_(utf8) {}

    FUZZ_CHECKING void append(std::string_view bytes) override {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const auto byte = static_cast<std::uint8_t>(bytes[i]);
            if (byte >= 0x80) {
                check(utf8_);
                i += continuation_count(bytes, i);
            } else {
                check(byte >= 0x20 || byte == 0x1B || byte == '\a' || byte == '\b' ||
                      byte == '\n' || byte == '\r');
                check(byte != 0x7F);
            }
        }
    }

private:
    // The continuation bytes of the UTF-8 character that starts at `at`, all
    // within the same piece.
    FUZZ_CHECKING static std::size_t continuation_count(std::string_view bytes, std::size_t at) {
        const auto lead = static_cast<std::uint8_t>(bytes[at]);
        const std::size_t count = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : 0;
        check(count > 0 && lead < 0xF5);
        check(at + count < bytes.size());
        for (std::size_t i = 1; i <= count; ++i)
            check((static_cast<std::uint8_t>(bytes[at + i]) & 0xC0) == 0x80);
        return count;
    }

    bool utf8_;
};

// Bit 0 UTF-8; bit 1 no colours; bit 2 a line-drawing set; bit 3 erasing in
// the current background; bit 4 no clear; bit 5 no relative moves; bit 6 no
// home sequence; bit 7 no erasing of characters.
vt::Capabilities capabilities_from(std::uint8_t features) {
    vt::Capabilities capabilities = vt::ansi_capabilities((features & 1) != 0);
    if ((features & 2) != 0) capabilities.colours = 0;
    if ((features & 4) != 0) {
        capabilities.enable_alt_charset = "\x1b)0";
        capabilities.enter_alt_charset = "\x1b(0";
        capabilities.exit_alt_charset = "\x1b(B";
        capabilities.alt_charset_pairs = "``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
    }
    capabilities.back_colour_erase = (features & 8) != 0;
    if ((features & 16) != 0) capabilities.clear_screen.clear();
    if ((features & 32) != 0) {
        capabilities.cursor_up = nullptr;
        capabilities.cursor_down = nullptr;
        capabilities.cursor_left = nullptr;
        capabilities.cursor_right = nullptr;
    }
    if ((features & 64) != 0) capabilities.cursor_home.clear();
    if ((features & 128) != 0) capabilities.erase_characters = nullptr;
    return capabilities;
}

// The console's own screen against the reference: drawn exactly where the
// reference was written, with its cells.
FUZZ_CHECKING void compare_rows(const console::Screen& screen,
                                const fuzz_script::ReferenceScreen& reference,
                                fuzz_script::ChangedRows rows) {
    for (int row = rows.first; row <= rows.last; ++row) {
        const std::span<const console::Cell> cells = reference.row(row);
        const std::span<const std::uint8_t> touched = reference.touched_row(row);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const console::Position position{static_cast<int>(i) + 1, row};
            check(screen.drawn(position) == (touched[i] != 0));
            if (touched[i] != 0) check(screen.cell(position) == cells[i]);
        }
    }
}

// Once a frame has gone out, every cell of the terminal shows what the
// screen holds there: nothing owed, nothing sent twice wrong.
FUZZ_CHECKING void compare_shown(const vt::Renderer& renderer, const console::Screen& screen) {
    static const vt::TerminalColours in_colour(16);
    static const vt::TerminalColours without_colours(0);
    const vt::TerminalColours& colours =
        renderer.capabilities().colours >= 8 ? in_colour : without_colours;
    for (int row = 1; row <= screen.height(); ++row) {
        for (int column = 1; column <= screen.width(); ++column) {
            const console::Position position{column, row};
            if (renderer.on_terminal(position) && screen.drawn(position))
                check(renderer.terminal_cell(position) == colours.shown(screen.cell(position)));
        }
    }
}

// Operations besides the console's writing; true when the whole screen may
// have changed.
bool other_operation(console::Console& console, vt::Renderer& renderer, std::uint8_t operation,
                     fuzz_script::ByteReader& input) {
    switch (operation / 8 % 6) {
        case 0: {
            const int width = input.byte() + (input.byte() & 0x3F);
            const int height = input.byte() + (input.byte() & 0x3F);
            renderer.set_terminal_size(width, height);
            return false;
        }
        case 1:
            renderer.forget_shown();
            console.present();
            compare_shown(renderer, console.screen());
            return false;
        case 2:
            renderer.forget_terminal_state();
            console.present();
            compare_shown(renderer, console.screen());
            return false;
        case 3:
            console.present();
            compare_shown(renderer, console.screen());
            return false;
        case 4:
            renderer.reset_attributes();
            return false;
        default:
            console.set_cursor_shape(static_cast<console::CursorShape>(input.byte() % 3));
            return false;
    }
}

// The terminal the console draws on: the renderer, and no keyboard.
class RendererTerminal final : public console::Terminal {
public:
    RendererTerminal(console::ScreenInfo info, vt::Renderer& renderer)
        : info_(info), renderer_(renderer) {}
    console::ScreenInfo screen_info() const override { return info_; }
    void present(const console::Screen& screen) override { renderer_.present(screen); }
    void write_unplaced(std::string_view bytes, std::uint8_t attribute) override {
        renderer_.write_unplaced(bytes, attribute);
    }
    bool enter_raw_input() override { return true; }
    bool leave_raw_input() override { return true; }
    std::optional<std::span<const console::KeyEvent>> waiting_events() override {
        return std::span<const console::KeyEvent>{};
    }
    bool read_event(console::KeyEvent&) override { return false; }
    void wait_for_input(std::int64_t) override {}
    void sleep_milliseconds(int) override {}

private:
    console::ScreenInfo info_;
    vt::Renderer& renderer_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_script::ByteReader input(data, size);
    const console::ScreenInfo info = fuzz_script::screen_info_from(input);
    const std::uint8_t features = input.byte();
    CheckingSink sink((features & 1) != 0);
    vt::Renderer renderer(capabilities_from(features), info.width, info.height, sink);
    RendererTerminal terminal(info, renderer);
    console::Console console(terminal, console::Pace::as_fast_as_possible());
    fuzz_script::ReferenceScreen reference(info.width, info.height, info.attribute);

    const auto extra = [&](std::uint8_t operation, fuzz_script::ByteReader& reader) {
        return other_operation(console, renderer, operation, reader);
    };
    const auto after = [&](fuzz_script::ChangedRows rows) {
        compare_rows(console.screen(), reference, rows);
    };
    fuzz_script::play(input, console, reference, extra, after);
    if (!reference.has_screen()) return 0;
    compare_rows(console.screen(), reference, {1, reference.height()});
    console.present();
    compare_shown(renderer, console.screen());
    return 0;
}
