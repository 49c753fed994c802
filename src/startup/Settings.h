#pragma once
#include <cstdint>
#include <string>

// The persistent settings, one record for the whole process.
struct SettingsRecord {
    int16_t GliskCount = 0;
    int16_t CenterMode = 0;
    std::string SaverPassword; // plain text, code page
    int16_t TraceOn = 0;       // -1 on, 0 off
    std::string IniPath;
};

extern SettingsRecord Settings;
// The password as the settings file holds it.
extern std::string StoredPassword;

inline constexpr const char* SettingsSection = "Screen Saver.Glisk! (c) Orvane Software";
inline constexpr const char* TraceLogPath = "c:\\vstro52.log";

void LoadSettings();
void SaveSettings();
void WriteTrace(const std::string& message);

// Back to the start values (tests).
void ResetSettings();
