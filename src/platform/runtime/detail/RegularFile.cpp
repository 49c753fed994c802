#include "platform/runtime/detail/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace runtime::detail {

int OpenRegularFile(const std::filesystem::path& path, int flags) {
    const int descriptor = open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return -1;
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        errno = EINVAL;
        return -1;
    }
    // Only O_APPEND of the status flags matters from here on; O_NONBLOCK goes.
    fcntl(descriptor, F_SETFL, flags & O_APPEND);
    return descriptor;
}

FileRead ReadRegularFile(const std::filesystem::path& path, std::string& contents) {
    contents.clear();
    // With O_NONBLOCK a FIFO opens at once even when nothing writes to it; the type check
    // then refuses it, as it refuses a folder.
    const int descriptor = OpenRegularFile(path, O_RDONLY);
    if (descriptor < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return FileRead::Missing;
        return errno == EINVAL ? FileRead::NotRegular : FileRead::Failed;
    }
    char chunk[16384];
    for (;;) {
        const ssize_t count = read(descriptor, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            const int error = errno;
            close(descriptor);
            contents.clear();
            errno = error;
            return FileRead::Failed;
        }
        if (count == 0)
            break;
        contents.append(chunk, size_t(count));
    }
    close(descriptor);
    return FileRead::Read;
}

} // namespace runtime::detail
