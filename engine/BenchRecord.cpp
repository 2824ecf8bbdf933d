/*
 * Resets a benchmark record to its defaults and derives a phase's rates from its byte, request and
 * time totals.
 */
#include "engine/BenchRecord.h"


void BenchRecord::SetDefaults(bool bNtFamily)
{
    // Kept aside because the assignment below overwrites the whole record.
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

uint64_t FullRate(uint64_t qwBytes, uint32_t dwHundredths)
{
    // Multiplied as a double, since the product could overflow 64 bits; 1000 bytes in 400
    // hundredths give 250.
    const double dRate = static_cast<double>(qwBytes) * 100.0 / dwHundredths;
    // Also catches the infinity and NaN of an empty interval.
    if (!(dRate < 18446744073709551616.0))
        return UINT64_MAX;
    return static_cast<uint64_t>(dRate);
}

uint64_t PhaseFigures::Rate() const { return FullRate(qwBytes, dwHundredths); }

double PhaseFigures::Iops() const
{
    return dwHundredths ? static_cast<double>(qwRequests) * 100.0 / dwHundredths : 0.0;
}
