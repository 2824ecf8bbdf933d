#include "platform/AlignedBuffer.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

bool AlignedBuffer::Allocate(size_t nSize)
{
    Free();
    const long nPage = sysconf(_SC_PAGESIZE);
    void* p = nullptr;
    if (posix_memalign(&p, nPage > 4096 ? static_cast<size_t>(nPage) : 4096, nSize) != 0)
        return false;
    std::memset(p, 0, nSize);
    m_pData = static_cast<uint8_t*>(p);
    m_nSize = nSize;
    return true;
}

void AlignedBuffer::Free()
{
    std::free(m_pData);
    m_pData = nullptr;
    m_nSize = 0;
}
