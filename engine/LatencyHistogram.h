#pragma once
#include <cstdint>

// Completion latencies of one phase in nanoseconds, in fixed log-linear buckets: exact below
// 32 ns, then 32 buckets per power of two up to 2^36 ns (about 69 s), the last bucket taking
// everything beyond. A percentile is the middle of its bucket, so it lies within 1/64 of the
// true value. Recording touches one counter and three totals: nothing is allocated or locked.
class LatencyHistogram {
public:
    static constexpr int BUCKETS = 1024;
    static constexpr int SUB_BUCKETS = 32;   // per power of two

    void Clear() { *this = LatencyHistogram{}; }
    void Record(uint64_t qwNanos)
    {
        ++m_aCounts[BucketOf(qwNanos)];
        ++m_qwCount;
        m_qwSum += qwNanos;
        if (qwNanos > m_qwMax)
            m_qwMax = qwNanos;
        if (qwNanos < m_qwMin)
            m_qwMin = qwNanos;
    }

    uint64_t Count() const { return m_qwCount; }
    uint64_t Mean() const { return m_qwCount ? m_qwSum / m_qwCount : 0; }
    uint64_t Max() const { return m_qwMax; }
    // The nearest-rank percentile for dQuantile in (0, 1]: the value below which the
    // ceil(q × count)th sample lies; kept within the smallest and largest sample. 0 when empty.
    uint64_t Percentile(double dQuantile) const;

    static int BucketOf(uint64_t qwNanos);
    static uint64_t BucketLow(int nBucket);    // the smallest value of the bucket
    static uint64_t BucketHigh(int nBucket);   // one past its largest value

private:
    uint64_t m_aCounts[BUCKETS] = {};
    uint64_t m_qwCount = 0;
    uint64_t m_qwSum = 0;
    uint64_t m_qwMax = 0;
    uint64_t m_qwMin = UINT64_MAX;
};
