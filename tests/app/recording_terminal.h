#pragma once

#include "console/memory_terminal.h"
#include "console/screen_model.h"

namespace app_test {

// A memory terminal that also keeps its own copy of the cells it is sent and the
// picture that stood on it just before its last full clear, so a test can see what a
// run showed before it restored the screen.
class RecordingTerminal : public console::MemoryTerminal {
public:
    explicit RecordingTerminal(console::ScreenInfo info)
        : MemoryTerminal(info), shown_(info.width, info.height), before_clear_(0, 0) {}

    void put_cells(console::Position start, std::span<const console::Cell> cells) override {
        shown_.put_cells(start, cells);
    }
    void fill_screen(console::Cell cell) override {
        before_clear_ = shown_;
        ++clears_;
        shown_.fill(cell);
    }
    void scroll_up(std::uint8_t attribute) override { shown_.scroll_up(attribute); }

    const console::ScreenModel& shown() const { return shown_; }
    const console::ScreenModel& before_last_clear() const { return before_clear_; }
    int clears() const { return clears_; }

private:
    console::ScreenModel shown_;
    console::ScreenModel before_clear_;
    int clears_ = 0;
};

}  // namespace app_test
