#include "console/console.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "console/control_bytes.h"
#include "console/key_rules.h"

namespace console {
namespace {

// The bytes that act rather than show a glyph.
constexpr bool is_control_byte(std::uint8_t byte) {
    return byte == bell || byte == backspace || byte == line_feed || byte == carriage_return;
}

enum class SimpleFormat { character, string, literal, other };

SimpleFormat simple_format_of(const char* format) {
    if (format[0] == '%' && format[1] != '\0' && format[2] == '\0') {
        if (format[1] == 'c') return SimpleFormat::character;
        if (format[1] == 's') return SimpleFormat::string;
        return SimpleFormat::other;
    }
    return std::strchr(format, '%') == nullptr ? SimpleFormat::literal : SimpleFormat::other;
}

// Ordinary bytes of one row collected until something ends the run, so each run
// reaches the screen in a single update.
class CellRun {
public:
    bool empty() const { return length_ == 0; }
    void add(Position at, Cell cell) {
        if (length_ == 0) start_ = at;
        cells_[length_++] = cell;
    }
    template <typename Sink>
    void flush(Sink&& sink) {
        if (length_ == 0) return;
        sink(start_, std::span<const Cell>(cells_.data(), length_));
        length_ = 0;
    }

private:
    std::array<Cell, 256> cells_{};
    std::size_t length_ = 0;
    Position start_{};
};

}  // namespace

Console::Console(Terminal& terminal, Pace pace)
    : terminal_(terminal),
      pacer_(terminal, pace),
      screen_(terminal.screen_info().width, terminal.screen_info().height),
      attribute_(terminal.screen_info().attribute) {}

void Console::clear_screen() {
    if (!has_screen()) return;
    pacer_.spend(PacedOperation::clear_screen);
    const Cell blank{' ', attribute_};
    screen_.fill(blank);
    terminal_.fill_screen(blank);
    cursor_ = Position{1, 1};
    terminal_.set_cursor_position(*cursor_);
}

void Console::move_to(int column, int row) {
    pacer_.spend(PacedOperation::move_to);
    const Position target{column, row};
    if (!screen_.contains(target)) return;
    cursor_ = target;
    terminal_.set_cursor_position(target);
}

void Console::set_text_colour(int colour) {
    pacer_.spend(PacedOperation::set_text_colour);
    attribute_ = attribute_with_colour(attribute_, colour);
}

int Console::write_text(const char* format, ...) {
    pacer_.spend(PacedOperation::write_text);
    std::va_list arguments;
    va_start(arguments, format);
    std::optional<int> length;
    // The rain writes one character per step: "%c", "%s" and text with no
    // conversion need no formatting engine, and give the same bytes without it.
    switch (simple_format_of(format)) {
        case SimpleFormat::character: {
            const char byte = static_cast<char>(va_arg(arguments, int));
            write_bytes(std::string_view(&byte, 1));
            length = 1;
            break;
        }
        case SimpleFormat::string:
            if (const char* text = va_arg(arguments, const char*)) length = write_string(text);
            break;
        case SimpleFormat::literal:
            length = write_string(format);
            break;
        case SimpleFormat::other:
            break;
    }
    va_end(arguments);
    if (length) return *length;
    // Started again rather than copied up front: a copy on every call stalled
    // the processor longer than the rest of the call took.
    va_start(arguments, format);
    length = write_formatted(format, arguments);
    va_end(arguments);
    return *length;
}

int Console::write_string(const char* text) {
    const std::string_view bytes(text);
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return 0;
    write_bytes(bytes);
    return static_cast<int>(bytes.size());
}

int Console::write_formatted(const char* format, std::va_list arguments) {
    std::array<char, 512> buffer;
    std::va_list retry;
    va_copy(retry, arguments);
    const int length = std::vsnprintf(buffer.data(), buffer.size(), format, arguments);
    if (length < 0) {
        va_end(retry);
        return 0;
    }
    if (static_cast<std::size_t>(length) < buffer.size()) {
        va_end(retry);
        write_bytes(std::string_view(buffer.data(), static_cast<std::size_t>(length)));
        return length;
    }
    std::string large(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(large.data(), large.size(), format, retry);
    va_end(retry);
    write_bytes(std::string_view(large.data(), static_cast<std::size_t>(length)));
    return length;
}

void Console::write_bytes(std::string_view bytes) {
    if (!has_screen() || bytes.empty()) return;
    if (auto reported = terminal_.cursor_position()) cursor_ = reported;
    if (!cursor_) {
        terminal_.write_at_unknown_cursor(bytes, attribute_);
        return;
    }
    if (bytes.size() == 1 && write_single_cell(static_cast<std::uint8_t>(bytes[0]), *cursor_))
        return;
    write_placed(bytes, *cursor_);
}

void Console::write_placed(std::string_view bytes, Position start) {
    const int width = screen_.width();
    const int height = screen_.height();
    int column = start.column;
    int row = start.row;
    CellRun run;
    auto put = [this](Position at, std::span<const Cell> cells) {
        screen_.put_cells(at, cells);
        terminal_.put_cells(at, cells);
    };

    for (const char signed_byte : bytes) {
        const auto byte = static_cast<std::uint8_t>(signed_byte);
        switch (byte) {
            case bell:
                run.flush(put);
                terminal_.beep();
                break;
            case backspace:
                run.flush(put);
                if (column > 1) --column;
                break;
            case line_feed:
                run.flush(put);
                ++row;
                break;
            case carriage_return:
                run.flush(put);
                column = 1;
                break;
            default:
                run.add({column, row}, Cell{byte, attribute_});
                ++column;
                break;
        }
        if (column > width) {
            run.flush(put);
            column = 1;
            ++row;
        }
        if (row > height) {
            run.flush(put);
            screen_.scroll_up(attribute_);
            terminal_.scroll_up(attribute_);
            row = height;
        }
    }
    run.flush(put);
    cursor_ = Position{column, row};
    terminal_.set_cursor_position(*cursor_);
}

// One ordinary byte that stays on its row, as every step of the rain writes it:
// the same updates as a run of one cell, without collecting the run.
bool Console::write_single_cell(std::uint8_t byte, Position at) {
    if (is_control_byte(byte) || !screen_.contains(at) || at.column >= screen_.width())
        return false;
    const Cell cell{byte, attribute_};
    screen_.put_cell(at, cell);
    terminal_.put_cells(at, std::span<const Cell>(&cell, 1));
    cursor_ = Position{at.column + 1, at.row};
    terminal_.set_cursor_position(*cursor_);
    return true;
}

void Console::set_cursor_shape(CursorShape shape) {
    if (has_screen()) terminal_.set_cursor_shape(shape);
}

int Console::key_waiting() {
    if (pending_code_ != -1) return 1;
    // Without a console nothing can ever be typed; reporting a key ends any polling
    // loop at once, just as a failed read counts as a key.
    if (!has_screen()) return 1;
    pacer_.start_polling();
    pacer_.spend(PacedOperation::key_waiting);
    if (key_event_waiting()) {
        pacer_.stop();
        return 1;
    }
    return 0;
}

bool Console::key_event_waiting() {
    if (any_waiting_key(terminal_.pending_events())) return true;
    // Likewise once the keyboard has gone: the next read fails at once, which its
    // caller takes as a key, so a loop that polls until a key is waiting must end
    // rather than spin on a keyboard that can never deliver one.
    return terminal_.input_failed();
}

int Console::read_key() {
    if (pending_code_ != -1) {
        const int code = pending_code_;
        pending_code_ = -1;
        return code;
    }
    if (!has_screen() || !terminal_.enter_raw_input()) return -1;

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
    if (seconds > 0) terminal_.sleep_milliseconds(seconds * 1000);
    pacer_.stop();
}

}  // namespace console
