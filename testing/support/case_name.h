#pragma once

#include <string>

#include <gtest/gtest.h>

namespace test_support {

// Names a parameterised test case after its `name` field, so a failure reads
// as the case it is.
template <typename Case>
std::string case_name(const testing::TestParamInfo<Case>& param_info) {
    return std::string(param_info.param.name);
}

}  // namespace test_support
