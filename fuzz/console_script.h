// What the write_text fuzz targets share: a reader over the fuzz input, a plain
// restatement of the console's writing rules to compare the real console with,
// and a player that turns input bytes into console operations on both.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/cell.h"
#include "console/console.h"
#include "fuzz/byte_reader.h"
#include "fuzz/fuzz_checking.h"

namespace fuzz_script {

using fuzz_checking::check;

// A screen dimension from one byte. Most values give a small screen, which
// is fast to check and wraps and scrolls as much as a large one; 0xC0 to 0xEF
// give 64 to 111, around the program's own 80 by 25 (0xD0 is 80); the top
// sixteen values give 240 to 255, up to the largest a console holds.
inline std::uint8_t screen_size_from(std::uint8_t byte) {
    if (byte < 0xC0) return static_cast<std::uint8_t>(byte % 32);
    if (byte < 0xF0) return static_cast<std::uint8_t>(64 + (byte - 0xC0));
    return byte;
}

// The screen a script starts on: its width, its height and the attribute.
inline console::ScreenInfo screen_info_from(ByteReader& input) {
    const std::uint8_t width = screen_size_from(input.byte());
    const std::uint8_t height = screen_size_from(input.byte());
    return console::ScreenInfo{width, height, input.byte()};
}

// The screen as the writing rules say it must be, worked out cell by cell with
// nothing shared with the console's own code. Like any checking code it is left
// out of coverage; its cells are a plain array because a vector's filling
// constructor is a library template built with coverage (a callback per cell).
class ReferenceScreen {
public:
    FUZZ_CHECKING ReferenceScreen(int width, int height, std::uint8_t attribute)
        : width_(width),
          height_(height),
          attribute_(attribute),
          cell_count_(static_cast<std::size_t>(width * height)),
          cells_(new console::Cell[cell_count_]),
          touched_(cell_count_, 0) {}

    FUZZ_CHECKING bool has_screen() const { return width_ > 0 && height_ > 0; }
    FUZZ_CHECKING int width() const { return width_; }
    FUZZ_CHECKING int height() const { return height_; }
    FUZZ_CHECKING std::uint8_t attribute() const { return attribute_; }
    FUZZ_CHECKING std::optional<console::Position> cursor() const { return cursor_; }
    FUZZ_CHECKING int bells() const { return bells_; }
    FUZZ_CHECKING int scrolls() const { return scrolls_; }
    FUZZ_CHECKING const std::string& unplaced() const { return unplaced_; }
    FUZZ_CHECKING const console::Cell& cell(int column, int row) const {
        return cells_[index(column, row)];
    }
    FUZZ_CHECKING std::span<const console::Cell> row(int row) const {
        return {cells_.get() + index(1, row), static_cast<std::size_t>(width_)};
    }
    // For each cell of the row, whether anything has been written to it since
    // the start (not 0) or not (0).
    FUZZ_CHECKING std::span<const std::uint8_t> touched_row(int row) const {
        return std::span<const std::uint8_t>(touched_).subspan(index(1, row),
                                                               static_cast<std::size_t>(width_));
    }

    FUZZ_CHECKING void move_to(int column, int row) {
        claimed_ = true;
        if (column >= 1 && column <= width_ && row >= 1 && row <= height_)
            cursor_ = console::Position{column, row};
    }
    FUZZ_CHECKING void set_colour(int colour) {
        attribute_ =
            static_cast<std::uint8_t>((attribute_ & 0x70) | (static_cast<unsigned>(colour) & 0x8F));
    }
    FUZZ_CHECKING void clear() {
        claimed_ = true;
        if (!has_screen()) return;
        fill_blank(cells_.get(), cell_count_);
        std::fill(touched_.begin(), touched_.end(), std::uint8_t{1});
        cursor_ = console::Position{1, 1};
    }
    FUZZ_CHECKING void write(std::string_view bytes) {
        if (bytes.empty()) return;
        if (!cursor_) {
            // Without a screen, only until the program claims it.
            if (has_screen() || !claimed_) unplaced_ += bytes;
            return;
        }
        int column = cursor_->column;
        int row = cursor_->row;
        for (const char signed_byte : bytes) {
            const auto byte = static_cast<std::uint8_t>(signed_byte);
            if (byte == 7) {
                ++bells_;
            } else if (byte == 8) {
                if (column > 1) --column;
            } else if (byte == 10) {
                ++row;
            } else if (byte == 13) {
                column = 1;
            } else {
                cells_[index(column, row)] = console::Cell{byte, attribute_};
                touched_[index(column, row)] = 1;
                ++column;
            }
            if (column > width_) {
                column = 1;
                ++row;
            }
            if (row > height_) {
                scroll();
                row = height_;
            }
        }
        cursor_ = console::Position{column, row};
    }

private:
    FUZZ_CHECKING std::size_t index(int column, int row) const {
        return static_cast<std::size_t>((row - 1) * width_ + column - 1);
    }
    // Blanks in the current attribute, copied in doubling blocks: a cell-by-cell
    // fill is checked by the address sanitizer on every cell.
    FUZZ_CHECKING void fill_blank(console::Cell* cells, std::size_t count) const {
        if (count == 0) return;
        cells[0] = console::Cell{' ', attribute_};
        for (std::size_t done = 1; done < count; done *= 2)
            std::memcpy(cells + done, cells, std::min(done, count - done) * sizeof(console::Cell));
    }
    FUZZ_CHECKING void scroll() {
        const auto row_length = static_cast<std::ptrdiff_t>(width_);
        console::Cell* const end = cells_.get() + cell_count_;
        std::copy(cells_.get() + row_length, end, cells_.get());
        fill_blank(end - row_length, static_cast<std::size_t>(row_length));
        std::copy(touched_.begin() + row_length, touched_.end(), touched_.begin());
        std::fill(touched_.end() - row_length, touched_.end(), std::uint8_t{1});
        ++scrolls_;
    }

    int width_;
    int height_;
    std::uint8_t attribute_;
    std::size_t cell_count_;
    std::unique_ptr<console::Cell[]> cells_;
    std::vector<std::uint8_t> touched_;
    std::optional<console::Position> cursor_;
    int bells_ = 0;
    int scrolls_ = 0;
    std::string unplaced_;
    bool claimed_ = false;  // cleared or placed at least once
};

// The rows an operation may have changed: all of them after a clear or a
// scroll, otherwise those between the cursor's rows before and after.
struct ChangedRows {
    int first = 1;
    int last = 0;
};

// Plays console operations read from the input on the console and on the
// reference alike, and checks after each what the console itself knows: its
// cursor, its attribute and the byte count write_text returns. `extra` is
// given the operation codes this player does not use, with the reader, so a
// target can add operations of its own; `after` is called with the rows the
// operation may have changed.
template <typename Extra, typename After>
void play(ByteReader& input, console::Console& console, ReferenceScreen& reference, Extra&& extra,
          After&& after) {
    while (!input.empty()) {
        const std::uint8_t operation = input.byte();
        const int row_before = reference.cursor() ? reference.cursor()->row : 1;
        const int scrolls_before = reference.scrolls();
        bool whole_screen = false;
        switch (operation % 8) {
            case 0: {
                const int column = input.int16();
                const int row = input.int16();
                console.move_to(column, row);
                reference.move_to(column, row);
                break;
            }
            case 1: {
                const std::int32_t colour = input.int32();
                console.set_text_colour(colour);
                reference.set_colour(colour);
                break;
            }
            case 2: {
                const std::string text = input.bytes(input.byte());
                const std::string_view shown(text.c_str());  // %s stops at a zero byte
                check(console.write_text("%s", text.c_str()) == static_cast<int>(shown.size()));
                reference.write(shown);
                break;
            }
            case 3: {
                const char byte = static_cast<char>(input.byte());
                check(console.write_text("%c", byte) == 1);
                reference.write(std::string_view(&byte, 1));
                break;
            }
            case 4:
                console.clear_screen();
                reference.clear();
                whole_screen = true;
                break;
            case 5: {
                const std::string text = input.bytes(input.byte());
                console.write_bytes(text);
                reference.write(text);
                break;
            }
            default:
                whole_screen = extra(operation, input);
                break;
        }
        check(console.cursor() == reference.cursor());
        check(console.attribute() == reference.attribute());
        if (!reference.has_screen()) continue;
        const int row_after = reference.cursor() ? reference.cursor()->row : 1;
        if (whole_screen || reference.scrolls() != scrolls_before)
            after(ChangedRows{1, reference.height()});
        else
            after(ChangedRows{std::min(row_before, row_after), std::max(row_before, row_after)});
    }
}

}  // namespace fuzz_script
