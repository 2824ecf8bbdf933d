#pragma once
#include <QDateTime>
#include <QString>
#include <QVector>
#include <optional>

#include "document/CsvField.h"

struct BenchRecord;

// One run as the compare view shows it: its rates by transfer size.
struct ComparedRun {
    struct Point {
        qint64 nSize;                 // bytes
        qint64 nWrite;                // bytes per second
        std::optional<qint64> nRead;  // none where the run ended before the size's read
    };
    QString strTitle;    // the document's name
    QDateTime date;      // invalid when the document does not say
    QString strDevice;
    QVector<Point> aPoints;   // ascending sizes
    QString strHost = {};   // empty when the document does not say

    // The record's measured sizes, with full rates where it has them.
    static ComparedRun FromRecord(const BenchRecord& record, const QString& strTitle);
    // "host  2026-12-25 10:10" (local time): the second line of the run's label.
    QString Subtitle() const;
};

// A rate in the chart's unit, MB (10^6 bytes) per second: "1234.5", below 1 MB/s "0.125".
QString MegabytesPerSecond(qint64 nBytesPerSecond);

enum class RateKind { Write, Read };

// Two to eight runs lined up by transfer size: every size any run measured is one group, and a
// run without that size leaves its place empty, so that different ranges read across.
class Comparison {
public:
    static constexpr int MAX_RUNS = 8;

    explicit Comparison(QVector<ComparedRun> aRuns);

    const QVector<ComparedRun>& Runs() const { return m_aRuns; }
    const QVector<qint64>& Sizes() const { return m_aSizes; }
    std::optional<qint64> Rate(int nRun, qint64 nSize, RateKind kind) const;
    // The run's rate against the first run's at that size, in per cent (+12.5 is 12.5 % faster).
    std::optional<double> Difference(int nRun, qint64 nSize, RateKind kind) const;
    qint64 MaxRate() const;
    // The run's title, with its subtitle where another run has the same title.
    QString UniqueTitle(int nRun) const;

    // The CSV of the comparison: one row per size, a write and read column per run in bytes per
    // second, then the differences, then each run's rates in MB per second as the table shows
    // them.
    QString Csv() const;

private:
    QVector<ComparedRun> m_aRuns;
    QVector<qint64> m_aSizes;
};

// The rate axis: linear from 0, or logarithmic over whole decades; Position gives 0..1.
class RateAxis {
public:
    RateAxis(qint64 nMaxRate, qint64 nMinRate, bool bLogarithmic);
    double Position(qint64 nRate) const;
    // The rates at which grid lines and labels go.
    QVector<double> Ticks() const;
    bool Logarithmic() const { return m_bLog; }

private:
    bool m_bLog;
    double m_dLow;    // log: the decade below the smallest rate
    double m_dHigh;   // the top of the axis
};
