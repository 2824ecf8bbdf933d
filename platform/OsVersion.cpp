/*
 * Turns the kernel's release string into the three numbers of a global version record, which names
 * the NT family even before it is filled.
 */
#include "platform/OsVersion.h"

#include <cstdio>
#include <cstring>
#include <sys/utsname.h>

OSVERSIONINFO g_osvi = {sizeof(OSVERSIONINFO), 0, 0, 0, VER_PLATFORM_WIN32_NT, {}};

void FillOsVersion()
{
    std::memset(&g_osvi, 0, sizeof g_osvi);
    g_osvi.dwOSVersionInfoSize = sizeof g_osvi;
    g_osvi.dwPlatformId = VER_PLATFORM_WIN32_NT;
    utsname u{};
    if (uname(&u) == 0) {
        unsigned major = 0, minor = 0, build = 0;
        // A release such as "6.8.0-45-generic" gives 6, 8 and 0; numbers that do not parse stay 0.
        std::sscanf(u.release, "%u.%u.%u", &major, &minor, &build);
        g_osvi.dwMajorVersion = major;
        g_osvi.dwMinorVersion = minor;
        g_osvi.dwBuildNumber = build;
        std::snprintf(g_osvi.szCSDVersion, sizeof g_osvi.szCSDVersion, "%s", u.sysname);
    }
}
