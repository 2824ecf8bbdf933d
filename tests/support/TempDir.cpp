/*
 * Makes a uniquely named directory and deletes it with its contents when the object goes.
 */
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

TempDir::TempDir()
{
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/quorvex-test-XXXXXX";
    // mkdtemp replaces the six X's in place, so afterwards tmpl is the real path.
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    m_strPath = tmpl;
}

TempDir::~TempDir()
{
    // With an error_code a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_strPath, ec);
}
