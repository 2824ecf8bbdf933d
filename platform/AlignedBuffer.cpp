#include "platform/AlignedBuffer.h"

#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr size_t HUGE_PAGE_SIZE = size_t(2) << 20;

} // namespace

bool AlignedBuffer::Allocate(size_t nSize)
{
    Free();
    const long nPage = sysconf(_SC_PAGESIZE);
    // A block of whole huge pages is placed on a huge-page boundary and asked to be backed by
    // them, so that copying a large transfer in or out walks a few pages instead of thousands.
    const bool bHuge = nSize >= HUGE_PAGE_SIZE && nSize % HUGE_PAGE_SIZE == 0;
    const size_t nAlign = bHuge ? HUGE_PAGE_SIZE : nPage > 4096 ? static_cast<size_t>(nPage) : 4096;
    void* p = nullptr;
    if (posix_memalign(&p, nAlign, nSize) != 0)
        return false;
    if (bHuge)
        madvise(p, nSize, MADV_HUGEPAGE);   // only a hint: without huge pages the block works as it is
    std::memset(p, 0, nSize);
    m_pData = static_cast<uint8_t*>(p);
    m_nSize = nSize;
    m_bHuge = bHuge;
    return true;
}

void AlignedBuffer::Free()
{
    std::free(m_pData);
    m_pData = nullptr;
    m_nSize = 0;
    m_bHuge = false;
}
