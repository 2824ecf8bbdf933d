#pragma once
#include <cstdint>
#include <string>

constexpr int MAX_RATES = 30;
constexpr uint16_t XFER_UNIT = 512;     // a transfer size counts 512-byte units

// Everything that describes one benchmark and its outcome: the data of the document.
// Texts hold the bytes of code page 936 exactly as the file stores them.
struct BenchRecord {
    char m_chDrive = 'c';
    int32_t m_nDriveCount = 0;
    int32_t m_nPattern = 0;
    uint16_t m_wXferFrom = 1;
    uint16_t m_wXferTo = 16384;
    uint32_t m_dwTotalLength = 268435456;
    std::string m_strDescription = DefaultDescription();
    std::string m_strAdapter;
    std::string m_strStripeGroup;
    uint16_t m_wRateCount = 0;
    uint32_t m_dwMaxRate = 0;
    bool m_bDirectIO = true;
    bool m_bForceWrite = false;
    bool m_bOverlapped = true;
    bool m_bCompare = false;
    bool m_bNeither = false;
    bool m_bContinuous = false;
    std::string m_strMinutes = "30";
    uint8_t m_byQueueDepth = 4;
    uint32_t m_dwRate[MAX_RATES] = {};

    // Every field but m_nDriveCount back to its default; the I/O mode from the platform
    // (overlapped on the NT family, neither elsewhere).
    void SetDefaults(bool bNtFamily);

    // "<< 描述 >>" in code page 936: exactly 10 bytes.
    static std::string DefaultDescription();
};
