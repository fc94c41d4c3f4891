#pragma once

#include <string>
#include <string_view>

#include "vt/renderer.h"

namespace platform {

// Terminal bytes collected in one buffer and written to the terminal in large
// pieces: when asked (before any wait) and whenever the buffer grows past a few
// kilobytes. Once the terminal has gone, nothing more is written.
class TtyOutput : public vt::OutputSink {
public:
    explicit TtyOutput(int fd) : fd_(fd) {}

    void append(std::string_view bytes) override;
    void flush();
    bool failed() const { return failed_; }

private:
    static constexpr std::size_t flush_threshold = 4096;

    int fd_;
    std::string buffer_;
    bool failed_ = false;
};

}  // namespace platform
