/*
 * Tells whether io_uring can be used here by really setting up a small ring and releasing it; any
 * other engine counts as usable.
 */
#include "tests/support/Engines.h"

#include <cstring>
#include <liburing.h>

std::string EngineRefusal(const EngineKind& kind)
{
    if (std::strcmp(kind.pszName, "io_uring") != 0)
        return {};
    io_uring ring{};
    const int nRet = io_uring_queue_init(4, &ring, 0);
    // liburing returns the negated errno and leaves errno itself alone, hence strerror(-nRet).
    if (nRet < 0)
        return std::string("the kernel refuses io_uring: io_uring_queue_init: ") + std::strerror(-nRet);
    io_uring_queue_exit(&ring);
    return {};
}
