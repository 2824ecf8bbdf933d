#pragma once
#include <cstdint>
#include <string>

#include "platform/RunContext.h"

constexpr int MAX_RATES = 30;
constexpr uint16_t XFER_UNIT = 512;     // a transfer size counts 512-byte units

// Bytes per second from bytes and hundredths of a second, truncated; an empty interval gives
// the largest value.
uint64_t FullRate(uint64_t qwBytes, uint32_t dwHundredths);
// The 32-bit rate that m_dwRate stores: the true rate, held at 4294967295 when it is larger.
constexpr uint32_t HeldRate(uint64_t qwRate) { return qwRate > UINT32_MAX ? UINT32_MAX : uint32_t(qwRate); }

// The full figures of one phase, beside its 32-bit rate. Latencies are nanoseconds from a
// request's issue to its completion (a queued request: to the reaping of its slot).
struct PhaseFigures {
    uint64_t qwBytes = 0;          // bytes the phase moved
    uint64_t qwRequests = 0;       // transfers the phase issued
    uint32_t dwHundredths = 0;     // the phase's elapsed time, as its rate was measured
    uint64_t qwSamples = 0;        // latencies recorded (fast requests are sampled, see CTestFile)
    uint64_t qwMeanNs = 0;
    uint64_t qwP50Ns = 0;
    uint64_t qwP99Ns = 0;
    uint64_t qwP999Ns = 0;
    uint64_t qwMaxNs = 0;

    // Bytes per second, not held at 32 bits; HeldRate(Rate()) is the phase's m_dwRate entry.
    uint64_t Rate() const;
    // Requests per second.
    double Iops() const;
};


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

    // Beyond the file's original sections (kept in a block after them, see document/FiguresBlock.h).
    // When m_bFigures is set, entries 0 .. m_wRateCount - 1 of m_aFigures belong to the same
    // entries of m_dwRate, and m_Context tells where they were measured. A file without the
    // block (or with a damaged one) clears m_bFigures: its rates may then be held at 4294967295.
    bool m_bFigures = false;
    PhaseFigures m_aFigures[MAX_RATES] = {};
    RunContext m_Context;

    // Every field but m_nDriveCount back to its default; the I/O mode from the platform
    // (overlapped on the NT family, neither elsewhere).
    void SetDefaults(bool bNtFamily);

    // "<< 描述 >>" in code page 936: exactly 10 bytes.
    static std::string DefaultDescription();

    // The rate of entry i as the record knows it: the full rate when it has the figures, else
    // the 32-bit one, which may be held at its ceiling.
    uint64_t RateOf(int i) const { return m_bFigures ? m_aFigures[i].Rate() : m_dwRate[i]; }
};
