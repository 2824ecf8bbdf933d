#include "app/SweepChoices.h"

#include <QRegularExpression>
#include <QStringList>

#include "engine/BenchRecord.h"
#include "view/FormLists.h"

namespace {

constexpr uint64_t KB = 1024;

// Bytes of a size such as "0.5K", "4 kb" or "2G", in any case; a number alone counts
// qwBareUnit bytes, and 0 there asks for a unit. None for anything else, or a part of a byte.
std::optional<uint64_t> SizeInBytes(const QString& strSize, uint64_t qwBareUnit)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,12})(?:\\.(\\d{0,6}))?\\s*(?:([kmg])b?)?\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(strSize);
    if (!match.hasMatch())
        return std::nullopt;
    const QString strUnit = match.captured(3).toLower();
    const uint64_t qwUnit = strUnit.isEmpty() ? qwBareUnit
                            : strUnit == QLatin1String("k") ? KB
                            : strUnit == QLatin1String("m") ? KB * KB
                                                             : KB * KB * KB;
    if (qwUnit == 0)
        return std::nullopt;
    // Digits and decimals as one whole number, scaled exactly: 0.5K is 5 * 1024 / 10.
    const QString strFraction = match.captured(2);
    uint64_t qwScaled = 0;
    if (__builtin_mul_overflow((match.captured(1) + strFraction).toULongLong(), qwUnit, &qwScaled))
        return std::nullopt;
    uint64_t qwDivisor = 1;
    for (qsizetype i = 0; i < strFraction.size(); ++i)
        qwDivisor *= 10;
    if (qwScaled % qwDivisor != 0)
        return std::nullopt;
    return qwScaled / qwDivisor;
}

// "64K", "1M", "2G": a length in the largest unit that holds it whole.
QString Spelled(uint64_t qwBytes)
{
    if (qwBytes % (KB * KB * KB) == 0)
        return QString::number(qwBytes / (KB * KB * KB)) + QLatin1Char('G');
    if (qwBytes % (KB * KB) == 0)
        return QString::number(qwBytes / (KB * KB)) + QLatin1Char('M');
    return QString::number(double(qwBytes) / KB) + QLatin1Char('K');
}

template <class Size> std::optional<int> ListPosition(std::optional<uint64_t> qwBytes, int nItems, Size sizeOf)
{
    for (int i = 0; qwBytes && i < nItems; ++i)
        if (sizeOf(i) == *qwBytes)
            return i;
    return std::nullopt;
}

uint64_t TransferBytes(int nIndex) { return uint64_t(XferSizeOfIndex(nIndex)) * XFER_UNIT; }

}  // namespace

void SweepChoices::ApplyTo(BenchRecord& record) const
{
    record.m_chDrive = chDrive;
    record.m_wXferFrom = XferSizeOfIndex(nFromIndex);
    record.m_wXferTo = XferSizeOfIndex(nToIndex);
    record.m_dwTotalLength = TotalLengthOfIndex(nLengthIndex);
    record.m_bDirectIO = bDirectIO;
    record.m_bForceWrite = bForceWrite;
    // One of the three I/O modes, as the form's radio buttons leave them.
    if (nPattern >= 0) {
        record.m_bCompare = true;
        record.m_bOverlapped = record.m_bNeither = false;
        record.m_nPattern = nPattern;
    }
    if (nDepthIndex >= 0) {
        record.m_bOverlapped = true;
        record.m_bCompare = record.m_bNeither = false;
        record.m_byQueueDepth = QueueDepthOfIndex(nDepthIndex);
    }
}

std::optional<int> TransferSizeChoice(const QString& strSize)
{
    return ListPosition(SizeInBytes(strSize, KB), XFER_SIZE_ITEMS, TransferBytes);
}

std::optional<int> TotalLengthChoice(const QString& strSize)
{
    return ListPosition(SizeInBytes(strSize, 0), TOTAL_LENGTH_ITEMS, TotalLengthOfIndex);
}

QString TransferSizeChoices()
{
    QStringList sizes;
    for (int i = 0; i < XFER_SIZE_ITEMS; ++i)
        sizes << QString::number(double(TransferBytes(i)) / KB) + QLatin1Char('K');
    return sizes.join(QLatin1Char(' '));
}

QString TotalLengthChoices()
{
    QStringList sizes;
    for (int i = 0; i < TOTAL_LENGTH_ITEMS; ++i)
        sizes << Spelled(TotalLengthOfIndex(i));
    return sizes.join(QLatin1Char(' '));
}
