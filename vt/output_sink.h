#pragma once

#include <string_view>

namespace vt {

// Where rendered terminal bytes go: a buffer flushed to the terminal, or nowhere
// for a benchmark.
class OutputSink {
public:
    virtual ~OutputSink() = default;
    virtual void append(std::string_view bytes) = 0;
};

}  // namespace vt
