// The picture list reader's fields over any file: the bytes become the list file on text
// file 1, and the reading steps run over it. Whatever the bytes, the reading ends, raises
// only run-time errors, keeps the seven arrays the same size, allocates within the run-time's
// array limit and reads no entry past the count.
#include "picturelist/PictureList.h"
#include "platform/runtime/FileChannels.h"
#include "platform/runtime/HostPath.h"
#include "platform/runtime/RuntimeError.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr const char* ListPath = "C:\\fuzz.vto";

void Check(bool condition) {
    if (!condition)
        __builtin_trap();
}

// Never the user's own prefix: without GLISK_PREFIX the fuzzer makes a temporary one.
std::filesystem::path ListFile() {
    if (!std::getenv("GLISK_PREFIX")) {
        static std::string folder =
            (std::filesystem::temp_directory_path() / "glisk-fuzz-XXXXXX").string();
        Check(mkdtemp(folder.data()) != nullptr);
        setenv("GLISK_PREFIX", folder.c_str(), 1);
    }
    const std::filesystem::path path = runtime::MapWindowsPath(ListPath);
    std::filesystem::create_directories(path.parent_path());
    return path;
}

bool SameSize() {
    const int32_t upper = PictureField1.UpperBound();
    return PictureField2.UpperBound() == upper && PictureField3.UpperBound() == upper &&
           PictureField4.UpperBound() == upper && PictureField5.UpperBound() == upper &&
           PictureField6.UpperBound() == upper && PictureField7.UpperBound() == upper;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path path = ListFile();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));

    ResetPictureList();
    runtime::OpenForInput(1, ListPath);
    int error = 0;
    try {
        ReadPictureListFields();
    } catch (const runtime::RuntimeError& raised) {
        error = raised.Number();
        Check(!raised.Description().empty());
    }
    runtime::CloseFile(1);

    Check(SameSize());
    Check(PictureCount.IsEmpty());
    if (error == 0) {
        // A whole read: the arrays end at the rounded count, whose whole part was read.
        const double count = PictureListCount.ToNumber();
        Check(PictureField1.UpperBound() == PictureListCount.ToInt32());
        Check(count >= -0.5);
    }
    if (error == runtime::ErrOutOfMemory)
        Check(PictureField1.UpperBound() == -1);
    return 0;
}
