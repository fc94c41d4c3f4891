#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "vt/output_sink.h"

namespace vt_test {

// Keeps the terminal bytes until a check takes them.
class RecordingSink : public vt::OutputSink {
public:
    void append(std::string_view bytes) override { bytes_.append(bytes); }
    std::string take() { return std::exchange(bytes_, {}); }

private:
    std::string bytes_;
};

}  // namespace vt_test
