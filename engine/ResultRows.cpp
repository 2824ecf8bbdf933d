/*
 * Reads a record's flat list of rates as rows of a write and a read. PhaseOf alone decides whether
 * an entry holds a result; ResultRows walks the entries until it says no, and BestRatesOf reduces
 * the rows.
 */
#include "engine/ResultRows.h"

#include <algorithm>

#include "engine/TestFile.h"

static_assert(LARGEST_XFER_UNITS == TEST_BUFFER_SIZE / XFER_UNIT);

int XferSizeCount(uint32_t dwFrom, uint32_t dwLast)
{
    int nSizes = 0;
    for (uint32_t dwSize = dwFrom; dwSize != 0 && dwSize <= std::min(dwLast, LARGEST_XFER_UNITS); dwSize *= 2)
        ++nSizes;
    return nSizes;
}

std::optional<PhaseResult> PhaseOf(const BenchRecord& record, int nEntry)
{
    const int nRates = std::min<int>(record.m_wRateCount, MAX_RATES);
    // Each size takes two entries: from 8192 units only 8192 and 16384 fit, so entries from 4 on
    // give none, whatever the count says.
    if (nEntry < 0 || nEntry >= nRates || nEntry / 2 >= XferSizeCount(record.m_wXferFrom, LARGEST_XFER_UNITS))
        return std::nullopt;
    const uint32_t dwRate = record.m_dwRate[nEntry];
    PhaseResult phase{nEntry, dwRate, !record.m_bFigures && dwRate == UINT32_MAX, record.RateOf(nEntry), std::nullopt};
    if (record.m_bFigures)
        phase.figures = record.m_aFigures[nEntry];
    return phase;
}

std::vector<ResultRow> ResultRows(const BenchRecord& record)
{
    std::vector<ResultRow> rows;
    // An odd rate count, 5 say, gives a last row with a write and no read.
    for (int j = 0; const std::optional<PhaseResult> write = PhaseOf(record, 2 * j); ++j)
        rows.push_back({j, uint32_t(record.m_wXferFrom) << j, *write, PhaseOf(record, 2 * j + 1)});
    return rows;
}

BestRates BestRatesOf(const std::vector<ResultRow>& rows)
{
    BestRates best;
    const auto raise = [](std::optional<uint64_t>& qwBest, uint64_t qwRate) { qwBest = std::max(qwBest.value_or(0), qwRate); };
    for (const ResultRow& row : rows) {
        raise(best.qwWrite, row.write.qwRate);
        if (row.read)
            raise(best.qwRead, row.read->qwRate);
    }
    return best;
}
