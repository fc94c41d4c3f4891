#include "console/console.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "console/control_bytes.h"
#include "console/key_rules.h"

namespace console {
namespace {

Screen screen_found(ScreenInfo info) {
    Screen screen(info.width, info.height);
    if (info.starts_blank) {
        screen.clear(Cell{' ', info.attribute});
        screen.set_cursor({1, 1});
    }
    return screen;
}

}  // namespace

Console::Console(Terminal& terminal, Pace pace)
    : terminal_(terminal),
      screen_(screen_found(terminal.screen_info())),
      pacer_(terminal, screen_, pace),
      attribute_(terminal.screen_info().attribute) {}

void Console::clear_screen() {
    screen_claimed_ = true;
    if (!has_screen()) return;
    pacer_.spend(PacedOperation::clear_screen);
    screen_.clear(Cell{' ', attribute_});
    screen_.set_cursor({1, 1});
}

void Console::move_to(int column, int row) {
    screen_claimed_ = true;
    pacer_.spend(PacedOperation::move_to);
    const Position target{column, row};
    if (screen_.contains(target)) screen_.set_cursor(target);
}

void Console::set_text_colour(int colour) {
    pacer_.spend(PacedOperation::set_text_colour);
    attribute_ = attribute_with_colour(attribute_, colour);
}

int Console::write_text(const char* format, ...) {
    pacer_.spend(PacedOperation::write_text);
    std::array<char, 512> buffer;
    std::va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(buffer.data(), buffer.size(), format, arguments);
    va_end(arguments);
    if (length < 0) return 0;
    if (static_cast<std::size_t>(length) < buffer.size()) {
        write_bytes(std::string_view(buffer.data(), static_cast<std::size_t>(length)));
        return length;
    }
    std::string large(static_cast<std::size_t>(length) + 1, '\0');
    va_start(arguments, format);
    std::vsnprintf(large.data(), large.size(), format, arguments);
    va_end(arguments);
    write_bytes(std::string_view(large.data(), static_cast<std::size_t>(length)));
    return length;
}

void Console::put_glyph(char byte) {
    pacer_.spend(PacedOperation::write_text);
    write_bytes(std::string_view(&byte, 1));
}

// Text before the program ever placed the cursor goes where the terminal puts
// such text: at the shell's cursor, or, where there is nothing to draw on,
// wherever the platform still lets it be read, until the program goes on to
// draw its screens.
void Console::write_bytes(std::string_view bytes) {
    if (bytes.empty()) return;
    if (const std::optional<Position> cursor = screen_.cursor())
        write_placed(bytes, *cursor);
    else if (has_screen() || !screen_claimed_)
        terminal_.write_unplaced(bytes, attribute_);
}

void Console::write_placed(std::string_view bytes, Position start) {
    const int width = screen_.width();
    const int height = screen_.height();
    int column = start.column;
    int row = start.row;
    for (const char signed_byte : bytes) {
        const auto byte = static_cast<std::uint8_t>(signed_byte);
        switch (byte) {
            case bell:
                // The bell sounds after what came before it is on the screen.
                screen_.set_cursor({column, row});
                screen_.ring_bell();
                present();
                break;
            case backspace:
                if (column > 1) --column;
                break;
            case line_feed:
                ++row;
                break;
            case carriage_return:
                column = 1;
                break;
            default:
                screen_.put_cell({column, row}, Cell{byte, attribute_});
                ++column;
                break;
        }
        if (column > width) {
            column = 1;
            ++row;
        }
        if (row > height) {
            screen_.scroll_up(attribute_);
            row = height;
        }
    }
    screen_.set_cursor({column, row});
}

void Console::set_cursor_shape(CursorShape shape) {
    if (has_screen()) screen_.set_cursor_shape(shape);
}

void Console::present() {
    if (has_screen()) terminal_.present(screen_);
}

int Console::key_waiting() {
    if (pending_code_ != -1) return 1;
    // Without a console nothing can ever be typed; reporting a key ends any polling
    // loop at once, just as a failed read counts as a key.
    if (!has_screen()) return 1;
    pacer_.start_polling();
    pacer_.spend(PacedOperation::key_waiting);
    if (any_waiting_key(terminal_.waiting_events())) {
        pacer_.stop();
        return 1;
    }
    return 0;
}

int Console::read_key() {
    if (pending_code_ != -1) {
        const int code = pending_code_;
        pending_code_ = -1;
        return code;
    }
    if (!has_screen()) return -1;
    // Everything drawn before a key read is on the screen before the keyboard
    // turns raw: nobody sees a key prompt over a half-drawn panel.
    present();
    if (!terminal_.enter_raw_input()) return -1;

    int result = -1;
    KeyEvent event;
    while (terminal_.read_event(event)) {
        const std::optional<int> value = read_value_of(event);
        if (!value) continue;
        if (is_extended_value(*value)) {
            pending_code_ = extended_code(*value);
            result = 0;
        } else {
            result = *value;
        }
        break;
    }
    pacer_.stop();
    if (!terminal_.leave_raw_input()) {
        pending_code_ = -1;  // the key is lost with the failed restore
        return -1;
    }
    return result;
}

void Console::pause_seconds(int seconds) {
    present();
    if (seconds > 0) terminal_.sleep_milliseconds(seconds * 1000);
    pacer_.stop();
}

}  // namespace console
