// advapi32: the HKEY_CURRENT_USER hive read from <prefix>/user.reg.
#include "platform/win32/SystemState.h"
#include "platform/win32/advapi32.h"
#include "common/TempPrefix.h"
#include "platform/win32/host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <sys/stat.h>
#include <vector>

// Memory in use through operator new, and its peak since the last Restart(); sized by a small
// header in front of each block.
namespace heap {
size_t live = 0;
size_t peak = 0;
// Lowers the peak to what is in use now, not to zero, so that peak minus an earlier live value
// shows the extra memory a step needed.
void Restart() {
    peak = live;
}
} // namespace heap

// Replaces the allocator for the whole program, so the library under test is counted too, along
// with new[], whose default form calls this one. The block comes from malloc because using new
// here would call itself. The header takes sizeof(std::max_align_t) bytes, more than a size_t may
// need, so that the address handed out keeps the alignment malloc gave.
void* operator new(size_t size) {
    auto* block = static_cast<size_t*>(std::malloc(size + sizeof(std::max_align_t)));
    if (!block)
        throw std::bad_alloc();
    *block = size;
    // Counts the size asked for, without the header, and after the allocation has succeeded, so a
    // failed request leaves the totals alone.
    heap::live += size;
    if (heap::live > heap::peak)
        heap::peak = heap::live;
    return reinterpret_cast<char*>(block) + sizeof(std::max_align_t);
}

// Deleting null is allowed, and there is no header in front of it to read.
void operator delete(void* pointer) noexcept {
    if (!pointer)
        return;
    // Steps back over the header to the address malloc returned; that is the one free needs, and
    // it is where the size stands.
    auto* block = reinterpret_cast<size_t*>(static_cast<char*>(pointer) - sizeof(std::max_align_t));
    heap::live -= *block;
    std::free(block);
}

// The compiler may call this sized form instead. It has to be replaced as well, so that the block
// goes through the same header arithmetic; the size passed in is not needed, since the header
// holds it.
void operator delete(void* pointer, size_t) noexcept {
    operator delete(pointer);
}

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Fills buffers before a query. A value other than zero makes a stray terminating NUL or a cleared
// buffer visible.
constexpr BYTE Poison = 0xCC;
constexpr const char* Desktop = "Control Panel\\Desktop";

const fs::path Inputs = fs::path(GLISK_SOURCE_DIR) / "tests/platform/win32/inputs/hive";

// Binary mode and streambuf iterators pass on NULs, blanks and line ends unchanged, which the
// UTF-16 and malformed inputs depend on.
std::string ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Adds no NUL of its own. Rows that expect one append '\0' to a std::string, where it counts as a
// character.
std::vector<BYTE> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// The outcome of one Get. The starting result and type are values the rows do not expect, so a
// field that was not written shows up in a comparison. If the key cannot be opened, the type, size
// and data stay as they start here.
struct Query {
    LONG result = -1;
    DWORD type = 0xDEAD;
    DWORD size = 0;
    std::vector<BYTE> data; // the `size` bytes returned on success
};

class Advapi32 : public testing::Test {
  protected:
    void SetUp() override { win32::ResetSystemState(); }
    // Runs after each test of the fixture, so a test that opens a key itself must also close it,
    // or it fails here.
    void TearDown() override { EXPECT_EQ(OpenRegistryKeyCount(), 0) << "a key was left open"; }

    // Opening the stream truncates the file, so a second call replaces the hive. The temporary
    // stream closes at the end of the statement, and a key opened after that sees the new
    // contents.
    void InstallHive(const std::string& bytes) {
        fs::create_directories(m_prefix.Prefix());
        std::ofstream(win32::HivePath(), std::ios::binary) << bytes;
    }

    // Opens the key, queries the value through a buffer of `capacity` bytes poisoned with 0xCC
    // (a few guard bytes past it must stay poisoned), and closes the key again.
    Query Get(const char* subKey, const char* name, DWORD capacity, const std::string& what,
              int line = __builtin_LINE()) {
        // __builtin_LINE() as a default argument gives the line of the call, so a failure inside
        // this helper names the test line that asked.
        SCOPED_TRACE(testing::Message() << what << " (line " << line << ")");
        Query query;
        HKEY key = 0;
        query.result = RegOpenKeyExA(HKEY_CURRENT_USER, subKey, 0, KEY_READ, &key);
        if (query.result != ERROR_SUCCESS)
            return query;
        // The eight extra bytes are the guard. They also keep data() from being null when capacity
        // is 0; a null buffer would turn the call into a size-only query, which succeeds instead
        // of asking for more room.
        std::vector<BYTE> buffer(capacity + 8, Poison);
        // Goes in as the room available, without the guard bytes, and comes back as the size of
        // the value.
        query.size = capacity;
        query.result =
            RegQueryValueExA(key, name, nullptr, &query.type, buffer.data(), &query.size);
        EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
        // On ERROR_MORE_DATA the size is what the value needs, not what was written. For the
        // 301-byte value and a capacity of 255 it would point past the 263-byte buffer; with 0 the
        // whole buffer is checked for change instead.
        const size_t copied = query.result == ERROR_SUCCESS ? query.size : 0;
        for (size_t index = copied; index < buffer.size(); ++index)
            EXPECT_EQ(buffer[index], Poison) << "byte " << index << " changed";
        query.data.assign(buffer.begin(), buffer.begin() + copied);
        return query;
    }

    TempPrefix m_prefix;
};

// Backslashes are escaped twice here, once for C++ and once for the hive format: the file holds
// "a\\b\"c" between its quotes, and the value read is a\b"c. The second key repeats the name Zero
// with another number, so a lookup that ignored the key would show.
const std::string ValuesHive = "REGEDIT4\r\n"
                               "\r\n"
                               "[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n"
                               "\"Zero\"=dword:00000000\r\n"
                               "\"One\"=dword:00000001\r\n"
                               "\"FortyTwo\"=dword:0000002a\r\n"
                               "\"Big\"=dword:000004D2\r\n"
                               "\"Max\"=dword:ffffffff\r\n"
                               "\"Text\"=\"1\"\r\n"
                               "\"Empty\"=\"\"\r\n"
                               "\"NoNul\"=hex(1):31\r\n"
                               "\"Binary\"=hex:de,ad,be,ef\r\n"
                               "\"NoBytes\"=hex:\r\n"
                               "\"Expand\"=hex(2):25,00\r\n"
                               "\"Escapes\"=\"a\\\\b\\\"c\"\r\n"
                               "\"Continued\"=hex:01,02,\\\r\n"
                               "  03\r\n"
                               "@=\"default\"\r\n"
                               "\"Spaced Name\" = \"x\"\r\n"
                               "\"Long\"=\"" +
                               std::string(300, 'x') +
                               "\"\r\n"
                               "\"Twice\"=\"first\"\r\n"
                               "\"Twice\"=\"second\"\r\n"
                               "\r\n"
                               "[HKEY_CURRENT_USER\\Software\\Other]\r\n"
                               "\"Zero\"=dword:00000007\r\n";

// A dword comes back as four bytes, lowest first: 000004D2 is 1234 and reads as D2 04 00 00.
// Quoted text gains a NUL that counts in its size, while hex(1) bytes are returned as listed, so
// NoNul has size 1.
TEST_F(Advapi32, ValuesThroughTheHiveFile) {
    InstallHive(ValuesHive);
    struct Row {
        const char* name;
        const char* valueName;
        DWORD type;
        std::vector<BYTE> data;
    } rows[] = {
        {"dword 0", "Zero", REG_DWORD, {0, 0, 0, 0}},
        {"dword 1", "One", REG_DWORD, {1, 0, 0, 0}},
        {"dword 42", "FortyTwo", REG_DWORD, {42, 0, 0, 0}},
        {"dword 1234", "Big", REG_DWORD, {0xD2, 0x04, 0, 0}},
        {"dword 4294967295", "Max", REG_DWORD, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"text with its NUL", "Text", REG_SZ, {'1', 0}},
        {"empty text is its NUL", "Empty", REG_SZ, {0}},
        {"text without NUL", "NoNul", REG_SZ, {'1'}},
        {"binary", "Binary", REG_BINARY, {0xDE, 0xAD, 0xBE, 0xEF}},
        {"binary without bytes", "NoBytes", REG_BINARY, {}},
        {"raw bytes of another type", "Expand", REG_EXPAND_SZ, {0x25, 0}},
        {"escapes", "Escapes", REG_SZ, Bytes("a\\b\"c"s + '\0')},
        {"continued hex list", "Continued", REG_BINARY, {1, 2, 3}},
        {"default value by null", nullptr, REG_SZ, Bytes("default"s + '\0')},
        {"default value by empty name", "", REG_SZ, Bytes("default"s + '\0')},
        {"names without case", "ONE", REG_DWORD, {1, 0, 0, 0}},
        {"blanks around =", "Spaced Name", REG_SZ, {'x', 0}},
        {"later duplicate replaces", "Twice", REG_SZ, Bytes("second"s + '\0')},
    };
    for (const Row& row : rows) {
        const Query query = Get(Desktop, row.valueName, 255, row.name);
        // Stops the test at the first value that cannot be read, as the exact-size checks below
        // build on a successful read.
        ASSERT_EQ(query.result, ERROR_SUCCESS) << row.name;
        EXPECT_EQ(query.type, row.type) << row.name;
        EXPECT_EQ(query.size, row.data.size()) << row.name;
        EXPECT_EQ(query.data, row.data) << row.name;

        // Exactly the data's size is enough; one byte less asks for more.
        const Query exact = Get(Desktop, row.valueName, DWORD(row.data.size()), row.name);
        EXPECT_EQ(exact.result, ERROR_SUCCESS) << row.name;
        EXPECT_EQ(exact.data, row.data) << row.name;
        // A value without bytes has no smaller buffer to try, and size() - 1 would wrap round to a
        // huge capacity.
        if (!row.data.empty()) {
            const Query shorter = Get(Desktop, row.valueName, DWORD(row.data.size() - 1), row.name);
            EXPECT_EQ(shorter.result, ERROR_MORE_DATA) << row.name;
            // The size reported is the full one, so a caller can allocate that much and ask again.
            EXPECT_EQ(shorter.size, row.data.size()) << row.name;
            EXPECT_EQ(shorter.type, row.type) << row.name;
        }
    }
}

// 300 characters and the NUL make 301 bytes, which do not fit in 255. Nothing is copied in part:
// the type and the needed size are set, and the buffer stays as it was.
TEST_F(Advapi32, LongValueAsksForMore) {
    InstallHive(ValuesHive);
    const Query query = Get(Desktop, "Long", 255, "300 characters"); // checks the buffer unchanged
    EXPECT_EQ(query.result, ERROR_MORE_DATA);
    EXPECT_EQ(query.size, 301u);
    EXPECT_EQ(query.type, REG_SZ);
    EXPECT_EQ(Get(Desktop, "Long", 301, "room for all").data, Bytes(std::string(300, 'x') + '\0'));
}

// Without a buffer the call just reports type and size and succeeds. A buffer without a size
// pointer is refused, because its room is unknown.
TEST_F(Advapi32, SizeOnlyQuery) {
    InstallHive(ValuesHive);
    HKEY key = 0;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, Desktop, 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD type = 0, size = 0;
    EXPECT_EQ(RegQueryValueExA(key, "Long", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 301u);
    EXPECT_EQ(type, REG_SZ);
    BYTE byte = 0;
    EXPECT_NE(RegQueryValueExA(key, "One", nullptr, &type, &byte, nullptr), ERROR_SUCCESS);
    RegCloseKey(key);
}

// Two kinds of failure are kept apart. A predefined root other than HKEY_CURRENT_USER is a valid
// handle with nothing below it, so the key is not found; a number that is neither a root nor an
// open key is an invalid handle. 0x80000007 is the first number after HKEY_DYN_DATA. The hive has
// no header for "Control Panel" itself; that key exists because deeper ones name it, whereas
// "Control" matches just part of a name.
TEST_F(Advapi32, MissingKeysValuesAndRoots) {
    InstallHive(ValuesHive);
    struct Row {
        const char* name;
        HKEY root;
        const char* subKey;
        LONG openResult;
    } rows[] = {
        {"missing key", HKEY_CURRENT_USER, "Control Panel\\Missing", ERROR_FILE_NOT_FOUND},
        {"key path without case", HKEY_CURRENT_USER, "CONTROL PANEL\\desktop", ERROR_SUCCESS},
        {"holding key exists", HKEY_CURRENT_USER, "Control Panel", ERROR_SUCCESS},
        {"the root itself", HKEY_CURRENT_USER, "", ERROR_SUCCESS},
        {"leading backslash", HKEY_CURRENT_USER, "\\Control Panel", ERROR_FILE_NOT_FOUND},
        {"part of a name", HKEY_CURRENT_USER, "Control", ERROR_FILE_NOT_FOUND},
        {"classes root", HKEY_CLASSES_ROOT, Desktop, ERROR_FILE_NOT_FOUND},
        {"local machine", HKEY_LOCAL_MACHINE, Desktop, ERROR_FILE_NOT_FOUND},
        {"dyn data", HKEY_DYN_DATA, Desktop, ERROR_FILE_NOT_FOUND},
        {"past the roots", 0x80000007u, Desktop, ERROR_INVALID_HANDLE},
        {"zero", 0, Desktop, ERROR_INVALID_HANDLE},
        {"a handle never opened", 0x1234, Desktop, ERROR_INVALID_HANDLE},
    };
    for (const Row& row : rows) {
        // Starts as neither zero nor a real handle, to show that a failed open writes 0 over it.
        HKEY key = 0xDEAD;
        EXPECT_EQ(RegOpenKeyExA(row.root, row.subKey, 0, KEY_READ, &key), row.openResult)
            << row.name;
        if (row.openResult == ERROR_SUCCESS) {
            EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS) << row.name;
        } else {
            EXPECT_EQ(key, 0u) << row.name;
        }
    }

    EXPECT_EQ(Get(Desktop, "Missing", 255, "missing value").result, ERROR_FILE_NOT_FOUND);
    // Here the key opens and the value is what is missing. Values are not looked up in the keys
    // below.
    EXPECT_EQ(Get("Control Panel", "Zero", 255, "value of an inner key").result,
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Get("Software\\Other", "Zero", 255, "same name, other key").data,
              (std::vector<BYTE>{7, 0, 0, 0}));
}

// Opening the same path twice gives two separate handles, so closing one must leave the other
// usable. A closed handle is refused both for a second close and for a query.
TEST_F(Advapi32, HandlesAfterClose) {
    InstallHive(ValuesHive);
    HKEY first = 0, second = 0;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, Desktop, 0, KEY_READ, &first), ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, Desktop, 0, KEY_READ, &second), ERROR_SUCCESS);
    EXPECT_NE(first, second);
    EXPECT_EQ(OpenRegistryKeyCount(), 2);
    EXPECT_EQ(RegCloseKey(first), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(first), ERROR_INVALID_HANDLE);
    // Both queries below share this size. The first is refused at the handle, and the second still
    // finds room for its four bytes.
    DWORD size = 4;
    BYTE data[4];
    EXPECT_EQ(RegQueryValueExA(first, "One", nullptr, nullptr, data, &size), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueExA(second, "One", nullptr, nullptr, data, &size), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(second), ERROR_SUCCESS);
    EXPECT_EQ(OpenRegistryKeyCount(), 0);
}

// The values are taken when the key is opened: the old handle still reads 1 after the file is
// replaced, and a new one reads 2. The new hive writes dword:2, so fewer than eight digits are
// accepted.
TEST_F(Advapi32, OpenKeyHoldsTheValuesOfItsOpening) {
    InstallHive(ValuesHive);
    HKEY key = 0;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, Desktop, 0, KEY_READ, &key), ERROR_SUCCESS);
    InstallHive("REGEDIT4\r\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n\"One\"=dword:2\r\n");
    BYTE data[4] = {};
    DWORD size = sizeof data;
    EXPECT_EQ(RegQueryValueExA(key, "One", nullptr, nullptr, data, &size), ERROR_SUCCESS);
    EXPECT_EQ(data[0], 1);
    RegCloseKey(key);
    EXPECT_EQ(Get(Desktop, "One", 4, "reopened").data, (std::vector<BYTE>{2, 0, 0, 0}));
}

TEST_F(Advapi32, NoHiveFile) {
    EXPECT_EQ(Get(Desktop, "ScreenSaveUsePassword", 255, "no hive").result, ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(fs::exists(m_prefix.Prefix())); // reading creates nothing
}

// The sample and malformed hives: what they hold reads, the rest is absent.
TEST_F(Advapi32, SampleAndMalformedHives) {
    // Declared before the table because a row keeps the pointer from c_str(), which is valid as
    // long as this string lives unchanged.
    const std::string longName = "Name" + std::string(10000, 'n');
    struct Row {
        const char* file;
        const char* subKey;
        const char* name;
        LONG result;
        DWORD type;
        std::vector<BYTE> data;
    } rows[] = {
        {"user.reg", Desktop, "ScreenSaveUsePassword", ERROR_SUCCESS, REG_DWORD, {1, 0, 0, 0}},
        {"user.reg", Desktop, "Wallpaper", ERROR_SUCCESS, REG_SZ,
         Bytes("C:\\Windows\\fish.bmp"s + '\0')},
        {"user.reg", Desktop, "Bytes", ERROR_SUCCESS, REG_BINARY, {1, 2, 3, 4, 5}},
        {"lf.reg", Desktop, "ScreenSaveUsePassword", ERROR_SUCCESS, REG_DWORD, {0, 0, 0, 0}},
        {"utf16.reg", Desktop, "ScreenSaveUsePassword", ERROR_SUCCESS, REG_DWORD, {1, 0, 0, 0}},
        {"utf16.reg", Desktop, "Text", ERROR_SUCCESS, REG_SZ, {'c', 'a', 'f', 0xE9, 0}},
        {"malformed/no-header.reg", Desktop, "ScreenSaveUsePassword", ERROR_FILE_NOT_FOUND, 0, {}},
        {"malformed/broken-keys.reg", Desktop, "A", ERROR_FILE_NOT_FOUND, 0, {}},
        {"malformed/broken-keys.reg", "Control Panel", "D", ERROR_FILE_NOT_FOUND, 0, {}},
        {"malformed/broken-values.reg",
         Desktop,
         "ScreenSaveUsePassword",
         ERROR_SUCCESS,
         REG_DWORD,
         {1, 0, 0, 0}},
        {"malformed/binary.reg",
         Desktop,
         "ScreenSaveUsePassword",
         ERROR_SUCCESS,
         REG_DWORD,
         {1, 0, 0, 0}},
        {"malformed/long-line.reg",
         Desktop,
         longName.c_str(),
         ERROR_SUCCESS,
         REG_DWORD,
         {2, 0, 0, 0}},
        {"malformed/duplicates.reg",
         Desktop,
         "ScreenSaveUsePassword",
         ERROR_SUCCESS,
         REG_DWORD,
         {0, 0, 0, 0}},
        {"malformed/duplicates.reg", Desktop, "A", ERROR_SUCCESS, REG_SZ, Bytes("first"s + '\0')},
        {"malformed/duplicates.reg", Desktop, "B", ERROR_SUCCESS, REG_SZ, Bytes("second"s + '\0')},
        {"malformed/odd-utf16.reg", Desktop, "ScreenSaveUsePassword", ERROR_FILE_NOT_FOUND, 0, {}},
        {"malformed/continued-to-end.reg", Desktop, "Bytes", ERROR_FILE_NOT_FOUND, 0, {}},
    };
    for (const Row& row : rows) {
        // Cuts the name to 30 characters, so that the 10004-character one does not flood the
        // messages.
        const std::string what = std::string(row.file) + " " + std::string(row.name).substr(0, 30);
        InstallHive(ReadBytes(Inputs / row.file));
        const Query query = Get(row.subKey, row.name, 255, what);
        EXPECT_EQ(query.result, row.result) << what;
        // Rows that expect a failure carry 0 and an empty list for type and data, which are not
        // compared.
        if (row.result == ERROR_SUCCESS) {
            EXPECT_EQ(query.type, row.type) << what;
            EXPECT_EQ(query.data, row.data) << what;
        }
    }

    // Every broken value line of broken-values.reg reads as absent.
    InstallHive(ReadBytes(Inputs / "malformed/broken-values.reg"));
    for (const char* name : {"A", "B", "C", "D", "E", "F", "G", "H", "I", "I=", "J"})
        EXPECT_EQ(Get(Desktop, name, 255, name).result, ERROR_FILE_NOT_FOUND) << name;

    InstallHive(ReadBytes(Inputs / "malformed/long-line.reg"));
    // 255 bytes would not hold this value: the list has 3001 bytes, so the query gets 4096.
    const Query longList = Get(Desktop, "Long", 4096, "long hex list");
    EXPECT_EQ(longList.result, ERROR_SUCCESS);
    EXPECT_EQ(longList.data, std::vector<BYTE>(3001, 0x41));
}

// One very deep key header costs memory and time in step with its length: only the keys the
// file names are kept, and the keys that hold them are found from those.
TEST_F(Advapi32, DeepKeyCostsMemoryInStepWithItsLength) {
    // Each step adds a backslash and an "a", so the path ends at 163841 characters and 81921
    // nested keys.
    std::string path = "a";
    while (path.size() < 160 * 1024)
        path += "\\a";
    const std::string hive =
        "REGEDIT4\r\n[HKEY_CURRENT_USER\\" + path + "]\r\n\"Deep\"=dword:00000007\r\n";
    InstallHive(hive);

    // Measuring starts after the hive is written, so path and hive are part of the baseline and
    // the peak shows what the lookup itself needs.
    heap::Restart();
    const size_t before = heap::live;
    const Query deep = Get(path.c_str(), "Deep", 4, "the deep key itself");
    // The file, its text and the key's path a few times over; a table of every holding key
    // (the old way) is thousands of times the file.
    EXPECT_LT(heap::peak - before, 16 * hive.size() + 4 * path.size());
    EXPECT_EQ(deep.result, ERROR_SUCCESS);
    EXPECT_EQ(deep.data, (std::vector<BYTE>{7, 0, 0, 0}));

    // The peak starts anew, but before stays as it was, so the second limit is measured from the
    // same baseline as the first.
    heap::Restart();
    HKEY key = 0;
    // In this path an "a" stands at each odd length, so the first 999 characters end in a whole
    // name, 500 keys deep. A cut at 1000 would end in a backslash, a form that is refused at the
    // end of this test.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, path.substr(0, 999).c_str(), 0, KEY_READ, &key),
              ERROR_SUCCESS)
        << "a key that holds the deep one exists";
    RegCloseKey(key);
    EXPECT_LT(heap::peak - before, 16 * hive.size() + 4 * path.size());
    // Holding keys are found by comparing paths, so both edges matter: a key below the deepest one
    // does not exist, and "a\a\" is not found although the long path begins with those characters.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, (path + "\\b").c_str(), 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "a\\a\\", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
}

// A hive path that holds a FIFO, a folder or a device reads as an empty hive, without waiting.
TEST_F(Advapi32, OnlyARegularFileIsTheHive) {
    // mkfifo does not create parent folders, so the prefix has to be there first.
    fs::create_directories(m_prefix.Prefix());
    ASSERT_EQ(mkfifo(win32::HivePath().c_str(), 0600), 0);
    // Opening a FIFO for reading normally waits for a writer, and there is none here, so a plain
    // open would hang the test.
    EXPECT_EQ(Get(Desktop, "ScreenSaveUsePassword", 255, "FIFO").result, ERROR_FILE_NOT_FOUND);
    // The FIFO has to go before a folder can take its name.
    fs::remove(win32::HivePath());
    fs::create_directory(win32::HivePath());
    EXPECT_EQ(Get(Desktop, "ScreenSaveUsePassword", 255, "folder").result, ERROR_FILE_NOT_FOUND);
}

// "Name"=- removes the value, as an import does; a later line may set it again. Blanks around
// lines and values include vertical tab and form feed, as in the settings file.
TEST_F(Advapi32, RemovedValuesAndBlanks) {
    // The lines act in file order. GONE removes Gone, as names ignore case; Back is set to 1,
    // removed and set to 2, so 2 remains. The second header with the same path goes on with the
    // same key and does not clear it, so Back and Blank are still there afterwards.
    InstallHive("REGEDIT4\r\n"
                "[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n"
                "\"Gone\"=\"x\"\r\n"
                "\"GONE\"=-\r\n"
                "\"Back\"=dword:00000001\r\n"
                "\"Back\" = -\r\n"
                "\"Back\"=dword:00000002\r\n"
                "@=\"default\"\r\n"
                "@=-\r\n"
                "\f\"Blank\"\v=\f\"b\"\v\r\n"
                "[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n"
                "\"Never\"=-\r\n");
    EXPECT_EQ(Get(Desktop, "Gone", 255, "removed").result, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Get(Desktop, "", 255, "default removed").result, ERROR_FILE_NOT_FOUND);
    // Removing a value that was not set is no error and leaves no empty value behind.
    EXPECT_EQ(Get(Desktop, "Never", 255, "removing what is not there").result,
              ERROR_FILE_NOT_FOUND);
    const Query back = Get(Desktop, "Back", 255, "set again");
    EXPECT_EQ(back.result, ERROR_SUCCESS);
    EXPECT_EQ(back.data, (std::vector<BYTE>{2, 0, 0, 0}));
    // The form feeds and vertical tabs stand outside the quotes, so they belong neither to the
    // name nor to the text.
    EXPECT_EQ(Get(Desktop, "Blank", 255, "blanks").data, Bytes("b"s + '\0'));
}

} // namespace
