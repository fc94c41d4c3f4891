#pragma once

#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace test_support {

// Names a parameterised test case after its `name` field, so a failure reads
// as the case it is.
template <typename Case>
std::string case_name(const testing::TestParamInfo<Case>& param_info) {
    return std::string(param_info.param.name);
}

// Prints a case as its name in GoogleTest's listing and failure messages,
// rather than as the struct's bytes. GoogleTest finds it through the case's
// own namespace, so a test file brings it in with `using test_support::PrintTo;`;
// a case that prints otherwise has a PrintTo of its own, which is preferred.
template <typename Case>
    requires requires(const Case& c, std::ostream& out) { out << c.name; }
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

}  // namespace test_support
