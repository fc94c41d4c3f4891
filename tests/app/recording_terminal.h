#pragma once

#include "console/memory_terminal.h"
#include "console/screen.h"

namespace app_test {

// A memory terminal that also keeps the last screen it was handed and the one
// it was handed before the console last cleared, so a test can see what a run
// showed before it restored the screen.
class RecordingTerminal : public console::MemoryTerminal {
public:
    explicit RecordingTerminal(console::ScreenInfo info)
        : MemoryTerminal(info), shown_(info.width, info.height), before_clear_(0, 0) {}

    void present(const console::Screen& screen) override {
        MemoryTerminal::present(screen);
        if (screen.clears() != shown_.clears()) before_clear_ = shown_;
        shown_ = screen;
    }

    const console::Screen& shown() const { return shown_; }
    const console::Screen& before_last_clear() const { return before_clear_; }
    int clears() const { return static_cast<int>(shown_.clears()); }

private:
    console::Screen shown_;
    console::Screen before_clear_;
};

}  // namespace app_test
