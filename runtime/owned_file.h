#pragma once

#include <cstdio>
#include <memory>

namespace runtime {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// A C stream that is closed when its owner goes, on every path out.
using OwnedFile = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace runtime
