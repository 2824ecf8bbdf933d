/*
 * Checks the values a record starts with and those SetDefaults restores, including the choice of
 * I/O mode that its argument makes.
 */
#include <gtest/gtest.h>

#include "engine/BenchRecord.h"

TEST(BenchRecordTest, DefaultsFollowThePlatform)
{
    BenchRecord record;
    EXPECT_EQ(record.m_strDescription, std::string("<< \xC3\xE8\xCA\xF6 >>"));
    // Counted in code page 936 bytes: two characters of two bytes, plus six for the brackets and
    // spaces.
    EXPECT_EQ(record.m_strDescription.size(), 10u);
    EXPECT_TRUE(record.m_bOverlapped);
    EXPECT_FALSE(record.m_bNeither);

    // Moved off their defaults first, so that a field the reset skips shows.
    record.m_nDriveCount = 5;
    record.m_chDrive = 'x';
    record.m_wRateCount = 3;
    record.m_dwRate[2] = 7;
    record.m_strMinutes = "9";
    record.SetDefaults(false);
    EXPECT_EQ(record.m_nDriveCount, 5) << "only construction sets the drive count";
    EXPECT_EQ(record.m_chDrive, 'c');
    EXPECT_EQ(record.m_wRateCount, 0);
    EXPECT_EQ(record.m_dwRate[2], 0u);
    EXPECT_EQ(record.m_strMinutes, "30");
    EXPECT_FALSE(record.m_bOverlapped);
    EXPECT_TRUE(record.m_bNeither);
    EXPECT_EQ(record.m_dwTotalLength, 2147483648u / 8);
}
