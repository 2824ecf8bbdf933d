#pragma once
#include <cstdint>

constexpr uint32_t VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr uint32_t VER_PLATFORM_WIN32_NT = 2;

// The operating system's version record, 148 bytes as the program has always kept it.
// On Linux it reports the NT family; tests may set another platform id.
struct OSVERSIONINFO {
    uint32_t dwOSVersionInfoSize;
    uint32_t dwMajorVersion;
    uint32_t dwMinorVersion;
    uint32_t dwBuildNumber;
    uint32_t dwPlatformId;
    char szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFO) == 148);

extern OSVERSIONINFO g_osvi;

// Fills g_osvi from the running kernel (uname).
void FillOsVersion();

inline bool IsNtFamily() { return g_osvi.dwPlatformId == VER_PLATFORM_WIN32_NT; }
