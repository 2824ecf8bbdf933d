/*
 * Chooses the transfer engine: unless the variable is exactly "fallback", io_uring is tried first,
 * and null leads to threads.
 */
#include "platform/IoEngine.h"

#include <cstdlib>
#include <cstring>

std::unique_ptr<IoEngine> CreateIoEngine(int fd, int nSlots)
{
    const char* pszChoice = std::getenv("QUORVEX_IO_ENGINE");
    if (!pszChoice || std::strcmp(pszChoice, "fallback") != 0) {
        if (auto pEngine = CreateUringEngine(fd, nSlots))
            return pEngine;
    }
    return CreateThreadEngine(fd, nSlots);
}
