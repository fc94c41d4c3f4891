#pragma once

#include <cstddef>
#include <string_view>

#include "vt/output_sink.h"

namespace vt {

// Drops the terminal bytes and counts them, for benchmarks. Not in
// output_sink.h: where the renderer's code can see this append, the compiler
// guesses every append is this one and checks for it on each, which slows the
// real sinks and flatters the renderer's benchmarks.
class CountingSink : public OutputSink {
public:
    void append(std::string_view bytes) override { count_ += bytes.size(); }
    std::size_t count() const { return count_; }

private:
    std::size_t count_ = 0;
};

}  // namespace vt
