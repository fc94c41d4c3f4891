#pragma once

#include <cstddef>
#include <string_view>

namespace vt {

// Where rendered terminal bytes go: a buffer flushed to the terminal, or nowhere
// for a benchmark.
class OutputSink {
public:
    virtual ~OutputSink() = default;
    virtual void append(std::string_view bytes) = 0;
};

// Drops the terminal bytes and counts them.
class CountingSink : public OutputSink {
public:
    void append(std::string_view bytes) override { count_ += bytes.size(); }
    std::size_t count() const { return count_; }

private:
    std::size_t count_ = 0;
};

}  // namespace vt
