/*
 * Lines up benchmark runs by transfer size and derives what a compare view needs from them. A
 * record becomes a list of points; the Comparison constructor gathers the sorted union of all
 * runs' sizes once, and the lookups then scan a run's points for a size. A size that a run lacks
 * yields an empty optional, which ends as an empty CSV cell. Run 0 is the base of the differences.
 * RateAxis knows nothing of the runs: it gets a largest and a smallest rate and maps rates to
 * positions.
 */
#include "history/Comparison.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/ResultRows.h"

ComparedRun ComparedRun::FromRecord(const BenchRecord& record, const QString& strTitle)
{
    ComparedRun run;
    run.strTitle = strTitle;
    if (record.m_bFigures) {
        run.strHost = QString::fromStdString(record.m_Context.strHost);
        run.date = QDateTime::fromString(QString::fromStdString(record.m_Context.strTimeUtc), Qt::ISODate);
        // The device's model, else its name, else (tmpfs and the like) the file system.
        const RunContext& context = record.m_Context;
        run.strDevice = QString::fromStdString(!context.strDeviceModel.empty() ? context.strDeviceModel
                                               : !context.strDevice.empty()    ? context.strDevice
                                                                               : context.strFileSystem);
    }
    // Filled even where the record has no figures. A row without a read leaves nRead empty, so
    // that it is not taken for a measured rate of 0.
    for (const ResultRow& row : ResultRows(record)) {
        ComparedRun::Point point{qint64(row.Bytes()), qint64(row.write.qwRate), std::nullopt};
        if (row.read)
            point.nRead = qint64(row.read->qwRate);
        run.aPoints.push_back(point);
    }
    return run;
}

QString ComparedRun::Subtitle() const
{
    QStringList aParts;
    if (!strHost.isEmpty())
        aParts << strHost;
    if (date.isValid())
        aParts << date.toLocalTime().toString("yyyy-MM-dd HH:mm");
    return aParts.join("  ");
}

QString MegabytesPerSecond(qint64 nBytesPerSecond)
{
    const double dMegabytes = double(nBytesPerSecond) / 1e6;
    // Zero is kept out of the three-decimal case and gives "0.0". The choice comes before
    // rounding, so 999999 gives "1.000" and 1000000 gives "1.0".
    return QString::number(dMegabytes, 'f', dMegabytes < 1 && nBytesPerSecond != 0 ? 3 : 1);
}

Comparison::Comparison(QVector<ComparedRun> aRuns) : m_aRuns(std::move(aRuns))
{
    for (const ComparedRun& run : m_aRuns)
        for (const ComparedRun::Point& point : run.aPoints)
            m_aSizes.push_back(point.nSize);
    // std::unique drops only neighbouring duplicates, so the sizes must be sorted first.
    std::sort(m_aSizes.begin(), m_aSizes.end());
    m_aSizes.erase(std::unique(m_aSizes.begin(), m_aSizes.end()), m_aSizes.end());
}

std::optional<qint64> Comparison::Rate(int nRun, qint64 nSize, RateKind kind) const
{
    // nRun must be a valid index. A size that was written but not read gives a write rate and an
    // empty read rate.
    for (const ComparedRun::Point& point : m_aRuns[nRun].aPoints)
        if (point.nSize == nSize)
            return kind == RateKind::Write ? point.nWrite : point.nRead;
    return std::nullopt;
}

std::optional<double> Comparison::Difference(int nRun, qint64 nSize, RateKind kind) const
{
    const std::optional<qint64> base = Rate(0, nSize, kind);
    const std::optional<qint64> rate = Rate(nRun, nSize, kind);
    // A base of 0 has no percentage. With a base of 160 and a rate of 200 the result is 100 × 40 /
    // 160 = 25.
    if (!base || !rate || *base == 0)
        return std::nullopt;
    return 100.0 * double(*rate - *base) / double(*base);
}

qint64 Comparison::MaxRate() const
{
    // Stays 0 when no run has a point; RateAxis raises such a maximum to 1 before taking its
    // logarithm.
    qint64 nMax = 0;
    for (const ComparedRun& run : m_aRuns)
        for (const ComparedRun::Point& point : run.aPoints)
            nMax = std::max({nMax, point.nWrite, point.nRead.value_or(0)});
    return nMax;
}

QString Comparison::UniqueTitle(int nRun) const
{
    const QString& strTitle = m_aRuns[nRun].strTitle;
    // The count includes the run itself, hence more than 1.
    const bool bShared = std::count_if(m_aRuns.begin(), m_aRuns.end(),
                                       [&](const ComparedRun& run) { return run.strTitle == strTitle; }) > 1;
    const QString strSubtitle = m_aRuns[nRun].Subtitle();
    return bShared && !strSubtitle.isEmpty() ? strTitle + " (" + strSubtitle + ")" : strTitle;
}

QString Comparison::Csv() const
{
    // The column groups, each a write and a read column per run from its first.
    const auto text = [](const auto& value, const auto& format) { return value ? format(*value) : QString(); };
    const struct {
        // 1 for the differences, since run 0 would only be compared with itself.
        int nFirstRun;
        const char* pszWrite;
        const char* pszRead;
        std::function<QString(int, qint64, RateKind)> cell;
    } aGroups[] = {
        {0, " write_bytes_per_s", " read_bytes_per_s",
         [&](int r, qint64 nSize, RateKind kind) { return text(Rate(r, nSize, kind), [](qint64 n) { return QString::number(n); }); }},
        {1, " write_diff_percent", " read_diff_percent",
         [&](int r, qint64 nSize, RateKind kind) {
             return text(Difference(r, nSize, kind), [](double d) { return QString::number(d, 'f', 1); });
         }},
        {0, " write_mb_per_s", " read_mb_per_s",
         [&](int r, qint64 nSize, RateKind kind) { return text(Rate(r, nSize, kind), MegabytesPerSecond); }},
    };
    QStringList aHeader{"size_bytes"};
    for (const auto& group : aGroups)
        for (int r = group.nFirstRun; r < m_aRuns.size(); ++r)
            aHeader << CsvField(UniqueTitle(r) + group.pszWrite) << CsvField(UniqueTitle(r) + group.pszRead);
    QString strCsv = aHeader.join(',') + "\r\n";
    // Walks groups and runs in the header's order, so that each cell falls under its title. The
    // cells are plain numbers or empty and need no CsvField.
    for (const qint64 nSize : m_aSizes) {
        QStringList aRow{QString::number(nSize)};
        for (const auto& group : aGroups)
            for (int r = group.nFirstRun; r < m_aRuns.size(); ++r)
                aRow << group.cell(r, nSize, RateKind::Write) << group.cell(r, nSize, RateKind::Read);
        strCsv += aRow.join(',') + "\r\n";
    }
    return strCsv;
}

RateAxis::RateAxis(qint64 nMaxRate, qint64 nMinRate, bool bLogarithmic) : m_bLog(bLogarithmic)
{
    const double dMax = std::max<double>(double(nMaxRate), 1);
    if (m_bLog) {
        // A decade below the smallest rate, so that even its bar shows.
        const double dMin = std::max<double>(double(nMinRate), 1);
        // A smallest rate of 2500000 gives a low end of 10^6. Exactly 10^6 would sit at position
        // 0, so the low end drops to 10^5.
        m_dLow = std::pow(10.0, std::floor(std::log10(dMin)));
        if (m_dLow >= dMin)
            m_dLow /= 10;
        m_dHigh = std::pow(10.0, std::ceil(std::log10(dMax)));
        // Keeps at least one decade, so that Position does not divide by log10(1) = 0.
        if (m_dHigh <= m_dLow)
            m_dHigh = m_dLow * 10;
    } else {
        // 1, 2 or 5 times a power of ten, at or above the largest rate.
        const double dDecade = std::pow(10.0, std::floor(std::log10(dMax)));
        m_dLow = 0;
        // For 340000000 the decade is 10^8; 3.4 decades exceed 2 but not 5, so the top is 5 ×
        // 10^8.
        m_dHigh = dDecade * (dMax <= dDecade ? 1 : dMax <= 2 * dDecade ? 2 : dMax <= 5 * dDecade ? 5 : 10);
    }
}

double RateAxis::Position(qint64 nRate) const
{
    if (m_bLog) {
        // Zero has no logarithm; it and other rates below the low end land at position 0.
        const double dRate = std::max<double>(double(nRate), m_dLow);
        return std::log10(dRate / m_dLow) / std::log10(m_dHigh / m_dLow);
    }
    return std::clamp(double(nRate) / m_dHigh, 0.0, 1.0);
}

QVector<double> RateAxis::Ticks() const
{
    QVector<double> aTicks;
    if (m_bLog) {
        // Repeated multiplication may drift just above m_dHigh; the slack keeps the top tick.
        for (double d = m_dLow; d <= m_dHigh * 1.0001; d *= 10)
            aTicks.push_back(d);
    } else {
        for (int i = 0; i <= 5; ++i)
            aTicks.push_back(m_dHigh * i / 5);
    }
    return aTicks;
}
