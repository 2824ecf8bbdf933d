/*
 * Measured phases and their run's context become display text here: a one-line summary, the rows
 * of a table, and a line on where the run took place. The summary and the table share the same
 * number helpers, so a rate or latency reads alike in both. Detail falls away in two steps: a
 * phase without figures shows its rate alone, and one with figures but no samples adds IOPS and
 * leaves the latencies out.
 */
#include "view/FiguresText.h"

#include <QCoreApplication>

#include "view/BenchView.h"

namespace {

// Nanoseconds to microseconds with one decimal: 702100 becomes "702.1".
QString Micros(uint64_t qwNanos) { return QString::number(double(qwNanos) / 1000.0, 'f', 1); }

QString MegaBytes(uint64_t qwRate, bool bHeld)
{
    // A held rate is a lower bound, hence the sign: 4294967295 bytes per second reads "≥4295.0".
    return (bHeld ? QStringLiteral("≥") : QString()) + QString::number(double(qwRate) / 1e6, 'f', 1);
}

QString PhaseName(const PhaseResult& phase)
{
    return phase.IsRead() ? QCoreApplication::translate("FiguresText", "读取") : QCoreApplication::translate("FiguresText", "写入");
}

} // namespace

QString PhaseSummary(const PhaseResult& phase)
{
    QString strLine = PhaseName(phase) + ' ' + MegaBytes(phase.qwRate, phase.bHeld) + QCoreApplication::translate("FiguresText", " MB/秒");
    if (!phase.figures)
        return strLine;
    const PhaseFigures& f = *phase.figures;
    strLine += QStringLiteral(", %1 IOPS").arg(QString::number(f.Iops(), 'f', 0));
    // Without samples the latencies would be zeros that look measured, so the line ends after
    // IOPS.
    if (f.qwSamples != 0)
        strLine += QCoreApplication::translate("FiguresText", ", 平均 %1, p50 %2, p99 %3, p99.9 %4, 最大 %5 µs")
                       .arg(Micros(f.qwMeanNs), Micros(f.qwP50Ns), Micros(f.qwP99Ns), Micros(f.qwP999Ns), Micros(f.qwMaxNs));
    return strLine;
}

QStringList DetailsHeader()
{
    // DetailsRows fills its cells by position in this order and pads to this length, so a column
    // added or moved here has to change there too.
    return {QCoreApplication::translate("FiguresText", "大小 KB"), QCoreApplication::translate("FiguresText", "阶段"),    QCoreApplication::translate("FiguresText", "MB/秒"),      QStringLiteral("IOPS"),
            QCoreApplication::translate("FiguresText", "平均 µs"), QStringLiteral("p50 µs"), QStringLiteral("p99 µs"),     QStringLiteral("p99.9 µs"),
            QCoreApplication::translate("FiguresText", "最大 µs"), QCoreApplication::translate("FiguresText", "样本")};
}

std::vector<QStringList> DetailsRows(const BenchRecord& record)
{
    std::vector<QStringList> aRows;
    for (const ResultRow& result : ResultRows(record)) {
        // Write comes before read, and a phase without a value is skipped, so a transfer size
        // gives at most two rows.
        for (const std::optional<PhaseResult>& phase : {std::optional(result.write), result.read}) {
            if (!phase)
                continue;
            QStringList row{XferSizeLabel(result.dwXferUnits), PhaseName(*phase), MegaBytes(phase->qwRate, phase->bHeld)};
            if (const std::optional<PhaseFigures>& f = phase->figures) {
                row << QString::number(f->Iops(), 'f', 0);
                // Five blanks take the place of the five latencies, which keeps the sample count,
                // here 0, under its own heading.
                if (f->qwSamples != 0)
                    row << Micros(f->qwMeanNs) << Micros(f->qwP50Ns) << Micros(f->qwP99Ns) << Micros(f->qwP999Ns) << Micros(f->qwMaxNs);
                else
                    row << QString() << QString() << QString() << QString() << QString();
                row << QString::number(f->qwSamples);
            }
            // A phase without figures has three cells so far and gets seven blanks to reach the
            // ten columns.
            while (row.size() < DetailsHeader().size())
                row << QString();
            aRows.push_back(row);
        }
    }
    return aRows;
}

QString ContextText(const BenchRecord& record)
{
    // A record without figures gets this note in place of the context, whose fields are not looked
    // at.
    if (!record.m_bFigures)
        return QCoreApplication::translate("FiguresText", "此文档只有 32 位速率: 达到 4294967295 字节/秒的速率只表示\"至少\", 也没有 IOPS 和延迟.");
    const RunContext& c = record.m_Context;
    QStringList parts;
    parts << QString::fromStdString(c.strTimeUtc) + QStringLiteral(" UTC") << QString::fromStdString(c.strHost)
          << QStringLiteral("Linux ") + QString::fromStdString(c.strKernel) << QString::fromStdString(c.strFileSystem);
    // Model, sector sizes and rotation describe the device, so they are considered only when one
    // is named.
    if (c.strDevice.empty()) {
        parts << QCoreApplication::translate("FiguresText", "无块设备");
    } else {
        QString strDevice = QString::fromStdString(c.strDevice);
        if (!c.strDeviceModel.empty())
            strDevice += QStringLiteral(" (%1)").arg(QString::fromStdString(c.strDeviceModel));
        parts << strDevice;
        if (c.dwLogicalBlock)
            parts << QCoreApplication::translate("FiguresText", "扇区 %1/%2 字节").arg(c.dwLogicalBlock).arg(c.dwPhysicalBlock);
        // Three states: a negative value adds nothing, 0 is non-rotational, and a positive value
        // is rotational.
        if (c.nRotational >= 0)
            parts << (c.nRotational ? QCoreApplication::translate("FiguresText", "旋转盘") : QCoreApplication::translate("FiguresText", "非旋转"));
    }
    parts << QString::fromStdString(c.strEngine) << QString::fromStdString(c.strBuffers);
    // Fields left empty are dropped before joining, or the line would show ", , " in their place.
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}
