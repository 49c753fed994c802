// One reset puts the whole run-time back to its start.
#include "platform/runtime/RuntimeState.h"
#include "common/TempPrefix.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/FileChannels.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/RuntimeError.h"

#include <gtest/gtest.h>

namespace {

TEST(RuntimeState, ResetPutsEverythingBack) {
    TempPrefix prefix;
    // Starts from a known state, whatever earlier tests in the process have drawn or opened.
    runtime::ResetRuntime();
    const float first = runtime::Rnd();

    // Moves the generator on, so that the equal draw below can come from the reset.
    runtime::Rnd();
    runtime::SetClockForTesting([] { return 12.5f; });
    // The folder behind C: has to exist before a file can be opened in it.
    std::filesystem::create_directories(prefix.DriveC());
    runtime::OpenForAppend(3, "C:\\log.txt");

    runtime::ResetRuntime();
    EXPECT_EQ(runtime::Rnd(), first);
    EXPECT_NE(runtime::Timer(), 12.5f);
    EXPECT_THROW(runtime::PrintLine(3, "x"), runtime::RuntimeError) << "channel 3 is closed";
    runtime::OpenForAppend(3, "C:\\log.txt"); // free again
    // Closes channel 3 again before prefix is destroyed.
    runtime::ResetRuntime();
}

} // namespace
