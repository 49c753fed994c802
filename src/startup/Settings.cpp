#include "startup/Settings.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/FileChannels.h"
#include "platform/runtime/NumberParse.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/Rounding.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/win32/kernel32.h"
#include "startup/Scrambler.h"

#include <cstring>

SettingsRecord Settings;
std::string StoredPassword;

namespace {

constexpr int TraceChannel = 1;

// The text of a buffer up to its first NUL (all of it when there is none).
std::string UpToNul(const char* buffer, size_t size) {
    return std::string(buffer, strnlen(buffer, size));
}

// "center" and "gliskes": read into 255 blanks, cut at the NUL, upper-cased, trailing blanks
// removed, then the leading number rounded halves to even. A number outside 16 bits is held
// at the nearest end of the range (saturates), so a hand-edited 99999 reads as 32767.
int16_t ReadNumber(const char* key, const char* defaultText) {
    char buffer[255];
    std::memset(buffer, ' ', sizeof buffer);
    GetPrivateProfileStringA(SettingsSection, key, defaultText, buffer, sizeof buffer,
                             Settings.IniPath.c_str());
    std::string text = runtime::UCase(UpToNul(buffer, sizeof buffer));
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return runtime::RoundToInt16Saturated(runtime::Val(text));
}

} // namespace

void LoadSettings() {
    // 128 characters, 125 passed as the size: at most 124 characters and a NUL arrive. The
    // rest stays NUL, so the trace test below sees defined bytes past a short value.
    char buffer[128] = {};
    GetPrivateProfileStringA(SettingsSection, "ErrorTrace", "OFF", buffer, 125,
                             Settings.IniPath.c_str());
    // The first two bytes, NUL included, so a one-character value never switches tracing on.
    Settings.TraceOn = 0;
    if (runtime::UCase(std::string(buffer, 2)) == "ON")
        Settings.TraceOn = -1;

    WriteTrace("\r\n-----------------\r\nStarting vstro52");

    Settings.CenterMode = ReadNumber("center", "1");
    Settings.GliskCount = ReadNumber("gliskes", "5");

    std::memset(buffer, 0, sizeof buffer);
    GetPrivateProfileStringA(SettingsSection, "Password", "", buffer, 125,
                             Settings.IniPath.c_str());
    StoredPassword = UpToNul(buffer, sizeof buffer);

    UnscramblePassword();
}

void SaveSettings() {
    const char* path = Settings.IniPath.c_str();
    WritePrivateProfileStringA(SettingsSection, "center",
                               runtime::NumberTextWithSign(Settings.CenterMode).c_str(), path);
    WritePrivateProfileStringA(SettingsSection, "gliskes",
                               runtime::NumberTextWithSign(Settings.GliskCount).c_str(), path);
    ScramblePassword();
    WritePrivateProfileStringA(SettingsSection, "Password", StoredPassword.c_str(), path);
}

void WriteTrace(const std::string& message) {
    if (Settings.TraceOn != -1)
        return;
    // A log that cannot be opened or written (no drive C:, a read-only folder) must not stop
    // the program: the record is dropped and the start goes on. The channel is closed in
    // every case, so the log is never left open.
    try {
        runtime::CloseFile(TraceChannel);
        runtime::OpenForAppend(TraceChannel, TraceLogPath);
        const std::string date = runtime::DateText();
        const std::string time = runtime::TimeText();
        runtime::PrintLine(TraceChannel, date + "  " + time + " " + message);
        runtime::PrintLine(TraceChannel, "");
    } catch (const runtime::RuntimeError&) {
    }
    try {
        runtime::CloseFile(TraceChannel);
    } catch (const runtime::RuntimeError&) {
    }
}

void ResetSettings() {
    Settings = SettingsRecord{};
    StoredPassword.clear();
}
