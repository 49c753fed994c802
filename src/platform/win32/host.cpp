#include "platform/win32/host.h"
#include "platform/runtime/HostPath.h"

namespace win32 {

std::filesystem::path HivePath() {
    return runtime::PrefixDir() / "user.reg";
}

} // namespace win32
