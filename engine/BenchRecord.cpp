#include "engine/BenchRecord.h"

void BenchRecord::SetDefaults(bool bNtFamily)
{
    const int32_t nDriveCount = m_nDriveCount;
    *this = BenchRecord{};
    m_nDriveCount = nDriveCount;
    m_bOverlapped = bNtFamily;
    m_bNeither = !bNtFamily;
}

std::string BenchRecord::DefaultDescription()
{
    return std::string("<< \xC3\xE8\xCA\xF6 >>", 10);
}
