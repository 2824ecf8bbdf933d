#include <gtest/gtest.h>

#include "engine/BenchRecord.h"
#include "history/Comparison.h"

namespace {

// Rates: write 1 MB/s × the size in KB and read twice that, times nFactor.
BenchRecord Record(uint16_t wFrom, int nSizes, int nFactor)
{
    // The starting size is in units of half a KB and doubles at each step: 8 gives 4, 8, 16 KB and
    // so on. Rates alternate, with write at 2 * i and read at 2 * i + 1, so the count is twice the
    // number of sizes.
    BenchRecord record;
    record.m_wXferFrom = wFrom;
    record.m_wRateCount = uint16_t(2 * nSizes);
    for (int i = 0; i < nSizes; ++i) {
        const uint32_t dwKb = (uint32_t(wFrom) << i) / 2;
        record.m_dwRate[2 * i] = dwKb * 1000000u * uint32_t(nFactor);
        record.m_dwRate[2 * i + 1] = 2 * record.m_dwRate[2 * i];
    }
    return record;
}

TEST(ComparisonTest, DifferentRangesLineUpBySizeWithPercentages)
{
    const Comparison comparison({ComparedRun::FromRecord(Record(8, 5, 1), "a"),      // 4 .. 64 KB
                                 ComparedRun::FromRecord(Record(32, 5, 2), "b")});   // 16 .. 256 KB
    const QVector<qint64> aKb = {4, 8, 16, 32, 64, 128, 256};
    ASSERT_EQ(comparison.Sizes().size(), aKb.size());
    for (int i = 0; i < aKb.size(); ++i)
        EXPECT_EQ(comparison.Sizes()[i], aKb[i] * 1024);

    EXPECT_EQ(comparison.Rate(0, 4096, RateKind::Write), 4000000);
    EXPECT_EQ(comparison.Rate(1, 4096, RateKind::Write), std::nullopt);
    EXPECT_EQ(comparison.Rate(1, 16384, RateKind::Read), 64000000);
    EXPECT_EQ(comparison.Rate(0, 131072, RateKind::Read), std::nullopt);
    EXPECT_EQ(comparison.Difference(1, 16384, RateKind::Write), 100.0);
    EXPECT_EQ(comparison.Difference(1, 65536, RateKind::Read), 100.0);
    EXPECT_EQ(comparison.Difference(0, 65536, RateKind::Read), 0.0);
    EXPECT_EQ(comparison.Difference(1, 131072, RateKind::Read), std::nullopt);   // nothing to compare with
    EXPECT_EQ(comparison.MaxRate(), 1024000000);

    const QStringList aLines = comparison.Csv().split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(aLines.size(), 8);
    // The rates in bytes per second and the differences as they always were, then the rates in
    // the chart's MB per second as the table shows them.
    EXPECT_EQ(aLines[0].toStdString(), "size_bytes,a write_bytes_per_s,a read_bytes_per_s,b write_bytes_per_s,b read_bytes_per_s,"
                         "b write_diff_percent,b read_diff_percent,"
                         "a write_mb_per_s,a read_mb_per_s,b write_mb_per_s,b read_mb_per_s");
    EXPECT_EQ(aLines[1].toStdString(), "4096,4000000,8000000,,,,,4.0,8.0,,");
    EXPECT_EQ(aLines[3].toStdString(), "16384,16000000,32000000,32000000,64000000,100.0,100.0,16.0,32.0,32.0,64.0");
    EXPECT_EQ(aLines[7].toStdString(), "262144,,,512000000,1024000000,,,,,512.0,1024.0");
}

TEST(ComparisonTest, RatesInTheChartsUnitKeepTheirDigitsBelowOneMegabyte)
{
    const struct {
        qint64 nRate;
        const char* pszText;
    } aCases[] = {{0, "0.0"}, {125000, "0.125"}, {999999, "1.000"}, {1000000, "1.0"}, {1234567890, "1234.6"},
                  {9000000000, "9000.0"}};
    for (const auto& c : aCases)
        EXPECT_EQ(MegabytesPerSecond(c.nRate).toStdString(), c.pszText) << c.nRate;
}

// Runs of one document (a nightly script's, from the history) are told apart by host and date
// wherever a title alone would name two of them.
TEST(ComparisonTest, RunsOfOneDocumentAreToldApartByHostAndDate)
{
    const auto run = [](const char* pszHost, const char* pszTimeUtc) {
        BenchRecord record = Record(8, 1, 1);
        record.m_bFigures = true;
        record.m_aFigures[0] = {4000000, 1, 100};
        record.m_aFigures[1] = {8000000, 1, 100};
        record.m_Context.strHost = pszHost;
        record.m_Context.strTimeUtc = pszTimeUtc;
        return ComparedRun::FromRecord(record, "nightly.bmk");
    };
    const Comparison comparison({run("alpha", "2026-03-01T02:00:00Z"), run("beta", "2026-03-02T02:00:00Z"),
                                 ComparedRun::FromRecord(Record(8, 1, 1), "other.bmk")});
    const QString strLocal =
        QDateTime::fromString("2026-03-01T02:00:00Z", Qt::ISODate).toLocalTime().toString("yyyy-MM-dd HH:mm");
    EXPECT_EQ(comparison.Runs()[0].Subtitle(), "alpha  " + strLocal);
    EXPECT_EQ(comparison.Runs()[2].Subtitle(), "");
    EXPECT_EQ(comparison.UniqueTitle(0), "nightly.bmk (alpha  " + strLocal + ")");
    EXPECT_EQ(comparison.UniqueTitle(2), "other.bmk");
    EXPECT_TRUE(comparison.Csv().startsWith("size_bytes,nightly.bmk (alpha  " + strLocal + ") write_bytes_per_s,"));
}

// Titles come from file names, which may start like a spreadsheet formula.
TEST(ComparisonTest, CsvFieldsQuoteSeparatorsAndKeepFormulasText)
{
    const struct {
        const char* pszText;
        const char* pszField;
    } aCases[] = {
        {"plain title", "plain title"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"+1", "\"'+1\""},
        {"-2", "\"'-2\""},
        {"@SUM(A1)", "\"'@SUM(A1)\""},
        {"\tcmd", "\"'\tcmd\""},
        {"a=b", "a=b"},
        {"", ""},
    };
    for (const auto& c : aCases)
        EXPECT_EQ(CsvField(QString::fromUtf8(c.pszText)).toStdString(), c.pszField) << c.pszText;

    const Comparison comparison({ComparedRun::FromRecord(Record(8, 1, 1), "=1+1")});
    EXPECT_TRUE(comparison.Csv().startsWith("size_bytes,\"'=1+1 write_bytes_per_s\",\"'=1+1 read_bytes_per_s\","
                                            "\"'=1+1 write_mb_per_s\",\"'=1+1 read_mb_per_s\"\r\n"));
}

TEST(ComparisonTest, FullRatesBeyondThirtyTwoBitsWinOverTheHeldOnes)
{
    BenchRecord record = Record(16, 1, 1);
    record.m_bFigures = true;
    // Both rates exceed the 32-bit limit of 4294967295. Write is also the larger here, while the
    // held rates have read at twice write, so a mix-up would show.
    record.m_aFigures[0] = {9000000000ull, 1, 100};
    record.m_aFigures[1] = {4500000000ull, 1, 100};
    record.m_Context.strDeviceModel = "Fast NVMe";
    const ComparedRun run = ComparedRun::FromRecord(record, "x");
    ASSERT_EQ(run.aPoints.size(), 1);
    EXPECT_EQ(run.aPoints[0].nWrite, 9000000000ll);
    EXPECT_EQ(run.aPoints[0].nRead, 4500000000ll);
    EXPECT_EQ(run.strDevice, "Fast NVMe");
}

TEST(ComparisonTest, AxisLinearToARoundTopOrLogarithmicOverDecades)
{
    // The largest rate, 3.4e9, is rounded up to a top of 5e9. The axis starts at zero and not at
    // the smallest rate, so 2.5e9 sits at exactly half.
    const RateAxis linear(3400000000, 1000, false);
    EXPECT_DOUBLE_EQ(linear.Position(5000000000), 1.0);
    EXPECT_DOUBLE_EQ(linear.Position(2500000000), 0.5);
    EXPECT_EQ(linear.Ticks().back(), 5e9);

    // The ends move outwards to whole decades, 2e6 down to 1e6 and 5e7 up to 1e8. Of these two
    // decades 1e7 has covered one, hence 0.5. Zero has no logarithm and is placed at the bottom.
    const RateAxis log(50000000, 2000000, true);   // 1 MB/s .. 100 MB/s
    EXPECT_DOUBLE_EQ(log.Position(1000000), 0.0);
    EXPECT_DOUBLE_EQ(log.Position(10000000), 0.5);
    EXPECT_DOUBLE_EQ(log.Position(100000000), 1.0);
    EXPECT_DOUBLE_EQ(log.Position(0), 0.0);
    EXPECT_EQ(log.Ticks(), (QVector<double>{1e6, 1e7, 1e8}));
    // The smallest rate on a decade still gets a bar.
    EXPECT_GT(RateAxis(10000000, 1000000, true).Position(1000000), 0.0);
}

}
