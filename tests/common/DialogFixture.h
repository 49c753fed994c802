#pragma once
// FormsTest for the program's own dialogs: each test runs in a temporary prefix of its own,
// and the settings are back at their defaults after it.
#include "common/FormsFixture.h"
#include "common/TempPrefix.h"
#include "startup/Settings.h"
#include <filesystem>

class DialogTest : public FormsTest {
  protected:
    void TearDown() override {
        FormsTest::TearDown();
        ResetSettings();
    }
    // Where "C:\WINDOWS\glisksav.ini" lies on this host.
    std::filesystem::path IniFile() const { return m_prefix.DriveC() / "Windows" / "glisksav.ini"; }

    TempPrefix m_prefix;
};
