/*
 * Sorts latencies into buckets whose width doubles with each power of two, then reads percentiles
 * back by walking the counts. BucketOf and BucketLow are inverses and must change together.
 */
#include "engine/LatencyHistogram.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

constexpr int SUB_BITS = 5;   // log2 of the buckets per power of two

} // namespace

int LatencyHistogram::BucketOf(uint64_t qwNanos)
{
    if (qwNanos < SUB_BUCKETS)
        return static_cast<int>(qwNanos);
    const int nExponent = std::bit_width(qwNanos) - 1;   // 5 and up
    // 100 ns has exponent 6, so it lands in 2 * 32 + 18 = bucket 82, which BucketLow maps back to
    // 100.
    const int nBucket = (nExponent - SUB_BITS + 1) * SUB_BUCKETS + static_cast<int>((qwNanos >> (nExponent - SUB_BITS)) & (SUB_BUCKETS - 1));
    return std::min(nBucket, BUCKETS - 1);
}

uint64_t LatencyHistogram::BucketLow(int nBucket)
{
    if (nBucket < SUB_BUCKETS)
        return static_cast<uint64_t>(nBucket);
    const int nExponent = nBucket / SUB_BUCKETS + SUB_BITS - 1;
    const uint64_t qwSub = static_cast<uint64_t>(nBucket % SUB_BUCKETS);
    return (uint64_t(SUB_BUCKETS) + qwSub) << (nExponent - SUB_BITS);
}

uint64_t LatencyHistogram::BucketHigh(int nBucket)
{
    return nBucket == BUCKETS - 1 ? UINT64_MAX : BucketLow(nBucket + 1);
}

uint64_t LatencyHistogram::Percentile(double dQuantile) const
{
    if (m_qwCount == 0)
        return 0;
    const double dRank = std::ceil(std::clamp(dQuantile, 0.0, 1.0) * static_cast<double>(m_qwCount));
    // Rank 0 would match bucket 0 even when that is empty.
    const uint64_t qwRank = std::max<uint64_t>(1, static_cast<uint64_t>(dRank));
    uint64_t qwSeen = 0;
    for (int i = 0; i < BUCKETS; ++i) {
        qwSeen += m_aCounts[i];
        if (qwSeen >= qwRank) {
            // The last bucket has no upper edge; its samples are best told by the largest one.
            const uint64_t qwMiddle = i == BUCKETS - 1 ? m_qwMax : BucketLow(i) + (BucketHigh(i) - BucketLow(i)) / 2;
            // A lone sample of 100 has bucket middle 101; the clamp returns 100.
            return std::clamp(qwMiddle, m_qwMin, m_qwMax);
        }
    }
    return m_qwMax;
}
