#pragma once
#include <cstdint>

// The request buffer and the label block are little-endian wire formats, read and written
// byte by byte so that no field depends on the host's order or alignment.
inline uint16_t LoadLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t LoadLe32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
inline void StoreLe16(uint8_t* p, uint16_t w)
{
    p[0] = static_cast<uint8_t>(w);
    p[1] = static_cast<uint8_t>(w >> 8);
}
inline void StoreLe32(uint8_t* p, uint32_t dw)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(dw >> (8 * i));
}
