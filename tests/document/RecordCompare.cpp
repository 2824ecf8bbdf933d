/*
 * Compares two records field by field with non-fatal checks, so one run shows every difference
 * found. The full figures and the run context are left out; a test that needs them has to compare
 * them separately.
 */
#include "tests/document/RecordCompare.h"

#include <gtest/gtest.h>

void ExpectSameRecord(const BenchRecord& actual, const BenchRecord& expected)
{
    EXPECT_EQ(actual.m_chDrive, expected.m_chDrive);
    EXPECT_EQ(actual.m_nPattern, expected.m_nPattern);
    EXPECT_EQ(actual.m_wXferFrom, expected.m_wXferFrom);
    EXPECT_EQ(actual.m_wXferTo, expected.m_wXferTo);
    EXPECT_EQ(actual.m_dwTotalLength, expected.m_dwTotalLength);
    EXPECT_EQ(actual.m_strDescription, expected.m_strDescription);
    EXPECT_EQ(actual.m_strAdapter, expected.m_strAdapter);
    EXPECT_EQ(actual.m_strStripeGroup, expected.m_strStripeGroup);
    EXPECT_EQ(actual.m_wRateCount, expected.m_wRateCount);
    EXPECT_EQ(actual.m_dwMaxRate, expected.m_dwMaxRate);
    EXPECT_EQ(actual.m_bDirectIO, expected.m_bDirectIO);
    EXPECT_EQ(actual.m_bForceWrite, expected.m_bForceWrite);
    EXPECT_EQ(actual.m_bOverlapped, expected.m_bOverlapped);
    EXPECT_EQ(actual.m_bCompare, expected.m_bCompare);
    EXPECT_EQ(actual.m_bNeither, expected.m_bNeither);
    EXPECT_EQ(actual.m_bContinuous, expected.m_bContinuous);
    EXPECT_EQ(actual.m_strMinutes, expected.m_strMinutes);
    EXPECT_EQ(actual.m_byQueueDepth, expected.m_byQueueDepth);
    // Runs over the whole array and not just m_wRateCount entries, so values beyond the count must
    // agree too: after a read of 24 rates the other six must hold what the expected record holds.
    for (int i = 0; i < MAX_RATES; ++i)
        EXPECT_EQ(actual.m_dwRate[i], expected.m_dwRate[i]) << "rate " << i;
}
