#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/BenchRecord.h"

// The largest transfer size, 8192 KB, in 512-byte units: the run's buffers hold no more.
constexpr uint32_t LARGEST_XFER_UNITS = 16384;

// How many transfer sizes dwFrom, 2 × dwFrom, 4 × dwFrom, ... lie at or below dwLast and the
// largest size (units of 512 bytes); none from 0.
int XferSizeCount(uint32_t dwFrom, uint32_t dwLast);

// One measured phase of a transfer size, as the record knows it.
struct PhaseResult {
    int nEntry;          // its place in m_dwRate and m_aFigures
    uint32_t dwRate;     // the 32-bit rate the file keeps
    // dwRate is at its ceiling and the record has no full figures: the true rate was at least that.
    bool bHeld;
    uint64_t qwRate;     // bytes per second: the full rate where the record has it, else dwRate
    std::optional<PhaseFigures> figures;   // requests, time and latencies, where the record has them

    bool IsRead() const { return nEntry & 1; }
};

// One transfer size of the results: its write, and its read unless the run ended between them.
struct ResultRow {
    int nRow;                // 0 for the run's first size
    uint32_t dwXferUnits;    // the transfer size in 512-byte units
    PhaseResult write;
    std::optional<PhaseResult> read;

    uint64_t Bytes() const { return uint64_t(dwXferUnits) * XFER_UNIT; }
};

// The record's results, one row per transfer size measured, in the order of the run. Entries
// 2j and 2j + 1 of m_dwRate are the write and the read at m_wXferFrom × 2^j; only the first
// m_wRateCount entries hold results, and only up to the largest transfer size.
std::vector<ResultRow> ResultRows(const BenchRecord& record);

// The phase of entry nEntry as ResultRows gives it; none for an entry that holds no result.
std::optional<PhaseResult> PhaseOf(const BenchRecord& record, int nEntry);

// The largest write and read rate of the rows; none where no such phase was measured.
struct BestRates {
    std::optional<uint64_t> qwWrite;
    std::optional<uint64_t> qwRead;
};
BestRates BestRatesOf(const std::vector<ResultRow>& rows);
