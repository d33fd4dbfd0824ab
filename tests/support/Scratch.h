#pragma once

#include "platform/CString.h"

#include <gtest/gtest.h>

#include <string>

namespace support {

// A file name below the test scratch folder that belongs to the running test
// alone: CTest runs tests side by side.
inline std::string ScratchName(const std::string& name) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string prefix = info ? std::string(info->test_suite_name()) + "." + info->name() + "-" : "";
    // Parameterised tests carry a "/" in their names.
    for (char& c : prefix)
        if (c == '/')
            c = '.';
    return std::string(JW_TEST_SCRATCH) + prefix + name;
}

inline CString ScratchPath(const std::string& name) {
    return CString::FromUtf8(ScratchName(name));
}

} // namespace support
