#pragma once
#include <string>

#include "tests/support/TempDir.h"

// A 64 KB tmpfs mounted for the test's lifetime. Mounting needs root (CAP_SYS_ADMIN);
// Why() says what stopped it where it could not be mounted.
class FullFileSystem {
public:
    FullFileSystem();
    ~FullFileSystem();
    FullFileSystem(const FullFileSystem&) = delete;
    FullFileSystem& operator=(const FullFileSystem&) = delete;

    bool Mounted() const { return m_bMounted; }
    const std::string& Why() const { return m_strWhy; }
    std::string File(const std::string& strName) const { return m_dir.File(strName); }
    // Takes every free block with one filler file, so the next block asked for is refused.
    void Fill();

private:
    TempDir m_dir;
    bool m_bMounted = false;
    std::string m_strWhy;
};
