#pragma once
// The run-time error number that a call raises, or 0; a raised error must carry a description.
#include "platform/runtime/RuntimeError.h"
#include <functional>
#include <gtest/gtest.h>

inline int ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const runtime::RuntimeError& error) {
        EXPECT_FALSE(error.Description().empty());
        return error.Number();
    }
    return 0;
}
