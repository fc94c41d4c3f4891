#pragma once

#include <string>
#include <string_view>

#include "vt/output_sink.h"

namespace platform {

// Terminal bytes collected in one buffer and written to the terminal in large
// pieces: when asked (a frame, or before any wait) and whenever the buffer grows
// past what a frame holds. Once the terminal has gone, nothing more is written.
class TtyOutput : public vt::OutputSink {
public:
    explicit TtyOutput(int fd) : fd_(fd) {}

    void append(std::string_view bytes) override;
    void flush();
    bool failed() const { return failed_; }

private:
    // Larger than any frame of a screen of 80 by 25, so a frame is one write.
    static constexpr std::size_t flush_threshold = 64 * 1024;

    int fd_;
    std::string buffer_;
    bool failed_ = false;
};

}  // namespace platform
