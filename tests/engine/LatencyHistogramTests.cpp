/*
 * Compares LatencyHistogram with exact arithmetic over the same samples, then checks the bucket
 * edges that its accuracy rests on. Count, maximum and mean must match exactly, while percentiles
 * may differ by about half a bucket. The helpers build sample sets and the sorted reference from
 * which ExactPercentile reads the true figure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/LatencyHistogram.h"

namespace {

// The nearest-rank percentile of a sorted set, the figure the buckets approximate.
uint64_t ExactPercentile(const std::vector<uint64_t>& aSorted, double dQuantile)
{
    // Ranks count from 1: for 31 samples the median has rank ceil(15.5) = 16, at index 15. The
    // lower limit of 1 keeps a quantile of 0 from indexing before the start; the set must not be
    // empty.
    const size_t nRank = std::max<size_t>(1, static_cast<size_t>(std::ceil(dQuantile * aSorted.size())));
    return aSorted[nRank - 1];
}

std::vector<uint64_t> Repeated(uint64_t qwValue, size_t nCount) { return std::vector<uint64_t>(nCount, qwValue); }

std::vector<uint64_t> Joined(std::vector<uint64_t> a, const std::vector<uint64_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Both ends are included when the step lands on qwTo, as 1000 to 1000000 by 999 does with 1001
// values. A step of 0 would never end.
std::vector<uint64_t> Range(uint64_t qwFrom, uint64_t qwTo, uint64_t qwStep)
{
    std::vector<uint64_t> a;
    for (uint64_t v = qwFrom; v <= qwTo; v += qwStep)
        a.push_back(v);
    return a;
}

constexpr uint64_t LAST_BUCKET_FROM = uint64_t(63) << 30;   // the last bucket's low edge

} // namespace

TEST(LatencyHistogram, PercentilesOfKnownSets)
{
    const struct {
        const char* pszName;
        std::vector<uint64_t> aValues;
    } aCases[] = {
        {"one sample", {12345}},
        {"all equal", Repeated(4096, 1000)},
        {"exact below 32 ns", Range(1, 31, 1)},
        {"uniform 1 µs to 1 ms", Range(1000, 1000000, 999)},
        {"long tail: 1 in 1000 at 50 ms", Joined(Repeated(100000, 9990), Repeated(50000000, 10))},
        {"a far tail beyond p99.9", Joined(Repeated(20000, 99999), {3000000000})},
        {"one value beyond the last bucket", Joined(Repeated(800, 999), {100000000000})},
        {"the last bucket only", {LAST_BUCKET_FROM + 5, LAST_BUCKET_FROM + 5}},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszName);
        LatencyHistogram histogram;
        for (uint64_t v : c.aValues)
            histogram.Record(v);
        std::vector<uint64_t> aSorted = c.aValues;
        std::sort(aSorted.begin(), aSorted.end());

        EXPECT_EQ(histogram.Count(), aSorted.size());
        EXPECT_EQ(histogram.Max(), aSorted.back());
        uint64_t qwSum = 0;
        for (uint64_t v : aSorted)
            qwSum += v;
        // The mean is truncated, not rounded: the far tail set averages 49999.8 and must give
        // 49999.
        EXPECT_EQ(histogram.Mean(), qwSum / aSorted.size());
        for (double dQuantile : {0.5, 0.99, 0.999, 1.0}) {
            SCOPED_TRACE(dQuantile);
            const uint64_t qwExact = ExactPercentile(aSorted, dQuantile);
            const uint64_t qwGot = histogram.Percentile(dQuantile);
            // In the set of 999 samples of 800 and one of 100000000000, p99.9 has rank 999 and is
            // still 800; just the quantile 1.0 gets here.
            if (qwExact >= LAST_BUCKET_FROM) {
                // Beyond the buckets nothing is known but the largest sample.
                EXPECT_EQ(qwGot, aSorted.back());
                continue;
            }
            // A bucket is at most 1/32 of its low edge wide, so its middle is within 1/64 of any
            // value in it, and 0.5 allows for rounding. Below 32 the tolerance stays under 1,
            // which demands the exact value. The subtraction is done in double because unsigned
            // values would wrap.
            EXPECT_LE(std::fabs(double(qwGot) - double(qwExact)), double(qwExact) / 64 + 0.5) << qwGot << " for " << qwExact;
            // A bucket's middle can lie outside the recorded samples, so the result must stay
            // between the smallest and the largest. For 1000 samples of 4096 that leaves 4096
            // alone.
            EXPECT_GE(qwGot, aSorted.front());
            EXPECT_LE(qwGot, aSorted.back());
        }
    }
}

TEST(LatencyHistogram, EmptyAndClearedGiveZeros)
{
    LatencyHistogram histogram;
    // Gives Clear something to undo; afterwards the mean must not divide by the zero count.
    histogram.Record(999);
    histogram.Clear();
    EXPECT_EQ(histogram.Count(), 0u);
    EXPECT_EQ(histogram.Mean(), 0u);
    EXPECT_EQ(histogram.Max(), 0u);
    EXPECT_EQ(histogram.Percentile(0.5), 0u);
}

// Every value falls into the bucket whose edges hold it, and a bucket is at most 1/32 of its low edge wide.
TEST(LatencyHistogram, BucketsCoverTheRangeWithoutGaps)
{
    // Stops before the last bucket, which has no successor to test its high edge against.
    for (int i = 0; i < LatencyHistogram::BUCKETS - 1; ++i) {
        SCOPED_TRACE(i);
        const uint64_t qwLow = LatencyHistogram::BucketLow(i), qwHigh = LatencyHistogram::BucketHigh(i);
        ASSERT_LT(qwLow, qwHigh);
        EXPECT_EQ(LatencyHistogram::BucketOf(qwLow), i);
        EXPECT_EQ(LatencyHistogram::BucketOf(qwHigh - 1), i);
        // The high edge is exclusive and already belongs to the next bucket, so neighbours neither
        // overlap nor leave a gap.
        EXPECT_EQ(LatencyHistogram::BucketOf(qwHigh), i + 1);
        // Small values cannot meet the 1/32 limit: a bucket starting at 1 is at least 1 wide.
        if (qwLow >= LatencyHistogram::SUB_BUCKETS) {
            EXPECT_LE((qwHigh - qwLow) * 32, qwLow);
        }
    }
    // The last bucket is open-ended and takes even the largest 64-bit value.
    EXPECT_EQ(LatencyHistogram::BucketOf(UINT64_MAX), LatencyHistogram::BUCKETS - 1);
    EXPECT_EQ(LatencyHistogram::BucketLow(LatencyHistogram::BUCKETS - 1), LAST_BUCKET_FROM);
}
