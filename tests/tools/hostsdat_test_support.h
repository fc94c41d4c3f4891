#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/hostsdat/command_line.h"
#include "tools/hostsdat/directory_image.h"
#include "tools/hostsdat/source_parser.h"

namespace hostsdat_test {

struct CommandResult {
    int status = -1;
    std::string out;
    std::string err;
};

// The tool as a user runs it, minus the process: arguments without the program name.
inline CommandResult run_tool(const std::vector<std::string>& arguments) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = hostsdat::run_hostsdat(arguments, out, err);
    return {status, out.str(), err.str()};
}

// The directory bytes that a build of `source` writes; the source must be free of
// errors.
inline std::string built_directory(std::string_view source) {
    const hostsdat::ParsedSource parsed = hostsdat::parse_directory_source(source);
    EXPECT_FALSE(parsed.has_errors()) << source;
    return hostsdat::encode_directory(parsed.targets).bytes;
}

// A source of `count` targets T000, T001, ... with two info lines each.
inline std::string numbered_source(int count) {
    std::string source;
    for (int i = 0; i < count; ++i) {
        const std::string number = std::to_string(1000 + i).substr(1);
        source += "[T" + number + "]\n|Target number " + number + "\n| second line\n";
    }
    return source;
}

}  // namespace hostsdat_test
