#pragma once
// A private prefix folder for one test: GLISK_PREFIX points at a fresh temporary folder for
// the test's life and is put back afterwards.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

class TempPrefix {
  public:
    TempPrefix() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "glisk-test-XXXXXX").string();
        m_dir = mkdtemp(pattern.data());
        if (const char* old = std::getenv("GLISK_PREFIX"))
            m_old = old, m_hadOld = true;
        setenv("GLISK_PREFIX", (m_dir / "prefix").c_str(), 1);
    }
    ~TempPrefix() {
        if (m_hadOld)
            setenv("GLISK_PREFIX", m_old.c_str(), 1);
        else
            unsetenv("GLISK_PREFIX");
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    TempPrefix(const TempPrefix&) = delete;
    TempPrefix& operator=(const TempPrefix&) = delete;
    // <prefix>: not created until the program writes into it.
    std::filesystem::path Prefix() const { return m_dir / "prefix"; }
    std::filesystem::path DriveC() const { return Prefix() / "drive_c"; }

  private:
    std::filesystem::path m_dir;
    std::string m_old;
    bool m_hadOld = false;
};
