/*
 * Places the registry hive under the runtime's prefix folder and reads host files, logging the
 * failures and folding the runtime's finer read results into HostFile.
 */
#include "platform/win32/host.h"
#include "platform/runtime/HostPath.h"
#include "platform/runtime/detail/RegularFile.h"
#include "platform/win32/detail/SystemState.h"

#include <cerrno>
#include <cstring>

namespace win32 {

std::filesystem::path HivePath() {
    return runtime::PrefixDir() / "user.reg";
}

HostFile ReadHostFile(const std::filesystem::path& path, const char* what, std::string& contents) {
    using runtime::detail::FileRead;
    const FileRead state = runtime::detail::ReadRegularFile(path, contents);
    // A missing file matches neither branch, so it is not logged.
    if (state == FileRead::NotRegular)
        detail::WarnOnce(std::string(what) + " " + path.string() +
                         " is not a regular file; it reads as absent");
    else if (state == FileRead::Failed)
        detail::WarnOnce(std::string(what) + " " + path.string() +
                         " could not be read: " + std::strerror(errno));
    if (state == FileRead::Read)
        return HostFile::Read;
    // NotRegular and Failed both end as Unreadable, kept apart from Missing because
    // WritePrivateProfileStringA creates a missing file but refuses to replace an unreadable one.
    return state == FileRead::Missing ? HostFile::Missing : HostFile::Unreadable;
}

} // namespace win32
