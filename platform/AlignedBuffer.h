#pragma once
#include <cstddef>
#include <cstdint>

// A zero-filled block owned by one object, aligned to the page so that direct I/O
// accepts it on any device whose logical block is no larger than a page.
class AlignedBuffer {
public:
    AlignedBuffer() = default;
    ~AlignedBuffer() { Free(); }
    AlignedBuffer(const AlignedBuffer&) = delete;
    AlignedBuffer& operator=(const AlignedBuffer&) = delete;

    // Replaces any earlier block; false when the memory cannot be had.
    bool Allocate(size_t nSize);
    void Free();

    uint8_t* Data() const { return m_pData; }
    size_t Size() const { return m_nSize; }
    // Whether the block sits on huge-page boundaries and asked to be backed by huge pages.
    bool HugePages() const { return m_bHuge; }

private:
    uint8_t* m_pData = nullptr;
    size_t m_nSize = 0;
    bool m_bHuge = false;
};
