#pragma once
#include "engine/BenchRecord.h"

// An 8 MB run measured past 32 bits, as a RAM disk gives it: write 9,000,000,000 and read
// 11,500,000,000 bytes per second over 4 s, 1000 latencies each; the 32-bit rates held.
inline void LoadFastRun(BenchRecord& record)
{
    record.m_wXferFrom = record.m_wXferTo = 16384;
    record.m_wRateCount = 2;
    record.m_bFigures = true;
    record.m_aFigures[0] = {36000000000, 4291, 400, 1000, 2900000, 2800000, 5100000, 7000000, 9100000};
    record.m_aFigures[1] = {46000000000, 5483, 400, 1000, 2100000, 2000000, 4000000, 6000000, 8000000};
    record.m_dwRate[0] = record.m_dwRate[1] = UINT32_MAX;
    record.m_dwMaxRate = UINT32_MAX;
    record.m_Context.strFileSystem = "tmpfs";
    record.m_Context.strEngine = "io_uring";
}
