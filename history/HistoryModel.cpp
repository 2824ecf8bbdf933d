/*
 * Presents the runs table with sorting and filtering done by the database. A new filter or sort
 * order is stored and followed by Refresh, which builds one SELECT from that state, runs it and
 * loads all rows. Sorting thus works on the stored values, while data() turns times, sizes and
 * rates into text only for display.
 */
#include "history/HistoryModel.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Indexed by model column, as HEADERS is; the two arrays and the enumerators used in data() must
// keep the same order.
constexpr const char* COLUMNS[HistoryModel::ColumnCount] = {
    "id", "recorded_at", "host", "drive_root", "device", "file_system", "xfer_from", "xfer_to",
    "best_write", "best_read", "description", "document_path"};
constexpr const char* HEADERS[HistoryModel::ColumnCount] = {
    "",
    QT_TRANSLATE_NOOP("HistoryModel", "日期"),
    QT_TRANSLATE_NOOP("HistoryModel", "主机"),
    QT_TRANSLATE_NOOP("HistoryModel", "驱动器根"),
    QT_TRANSLATE_NOOP("HistoryModel", "设备"),
    QT_TRANSLATE_NOOP("HistoryModel", "文件系统"),
    QT_TRANSLATE_NOOP("HistoryModel", "最小传输"),
    QT_TRANSLATE_NOOP("HistoryModel", "最大传输"),
    QT_TRANSLATE_NOOP("HistoryModel", "最佳写入"),
    QT_TRANSLATE_NOOP("HistoryModel", "最佳读取"),
    QT_TRANSLATE_NOOP("HistoryModel", "描述"),
    QT_TRANSLATE_NOOP("HistoryModel", "文档")};
constexpr const char* FILTERED[] = {"host", "drive_root", "device", "file_system", "description", "document_path"};

// LIKE's own characters in the user's text stand for themselves.
QString LikePattern(QString strText)
{
    // The backslash goes first, or the ones added for % and _ would be doubled. "50%" becomes
    // "%50\%%".
    strText.replace('\\', "\\\\").replace('%', "\\%").replace('_', "\\_");
    return '%' + strText.toLower() + '%';
}

}

QString SizeText(qint64 nBytes)
{
    // Below 1 KB one decimal is kept, so 512 gives "0.5 KB". Above that, integer division drops
    // the remainder: 1536 gives "1 KB".
    if (nBytes < 1024)
        return QString::number(double(nBytes) / 1024, 'f', 1) + " KB";
    if (nBytes < 1024 * 1024)
        return QString::number(nBytes / 1024) + " KB";
    return QString::number(nBytes / (1024 * 1024)) + " MB";
}

QString RateText(qint64 nBytesPerSecond) { return QString::number(double(nBytesPerSecond) / 1e6, 'f', 1) + " MB/s"; }

HistoryModel::HistoryModel(const QSqlDatabase& db, QObject* pParent) : QSqlQueryModel(pParent), m_db(db) {}

void HistoryModel::SetFilterText(const QString& strText)
{
    m_strFilter = strText.trimmed();
    Refresh();
}

void HistoryModel::sort(int nColumn, Qt::SortOrder order)
{
    // Refresh uses the column as an index into COLUMNS, so one out of range must not be stored.
    if (nColumn < 0 || nColumn >= ColumnCount)
        return;
    m_nSortColumn = nColumn;
    m_order = order;
    Refresh();
}

bool HistoryModel::Refresh()
{
    QStringList aColumns;
    for (const char* pszColumn : COLUMNS)
        aColumns << pszColumn;
    QString strSql = "SELECT " + aColumns.join(", ") + " FROM runs";
    if (!m_strFilter.isEmpty()) {
        QStringList aTerms;
        // Only names from the constant array enter the SQL text; the user's text is bound to the
        // placeholders below, one value per term.
        for (const char* pszColumn : FILTERED)
            aTerms << QStringLiteral("LOWER(%1) LIKE ? ESCAPE '\\'").arg(QLatin1StringView(pszColumn));
        strSql += " WHERE " + aTerms.join(" OR ");
    }
    // The id breaks ties, so that equal values keep one order on both databases.
    strSql += QStringLiteral(" ORDER BY %1 %2, id %2")
                  .arg(QLatin1StringView(COLUMNS[m_nSortColumn]), m_order == Qt::AscendingOrder ? "ASC" : "DESC");
    QSqlQuery query(m_db);
    query.prepare(strSql);
    if (!m_strFilter.isEmpty()) {
        for (size_t i = 0; i < std::size(FILTERED); ++i)
            query.addBindValue(LikePattern(m_strFilter));
    }
    query.exec();
    setQuery(std::move(query));
    // QSqlQueryModel may fetch rows in batches; fetching the rest here makes the row count
    // complete.
    while (canFetchMore())
        fetchMore();
    // A failed prepare or exec reaches the model's lastError through setQuery.
    return !lastError().isValid();
}

// Reads the base class's value, past the formatting in data(); a row outside the result gives 0.
qint64 HistoryModel::RunId(int nRow) const { return QSqlQueryModel::data(index(nRow, Id)).toLongLong(); }

QVariant HistoryModel::data(const QModelIndex& index, int nRole) const
{
    const QVariant value = QSqlQueryModel::data(index, nRole);
    if (nRole != Qt::DisplayRole)
        return value;
    switch (index.column()) {
    case RecordedAt:
        // Text that does not parse as an ISO date shows as an empty string.
        return QDateTime::fromString(value.toString(), Qt::ISODateWithMs).toLocalTime().toString("yyyy-MM-dd HH:mm:ss");
    case XferFrom:
    case XferTo:
        return SizeText(value.toLongLong());
    case BestWrite:
    case BestRead:
        return RateText(value.toLongLong());
    default:
        return value;
    }
}

QVariant HistoryModel::headerData(int nSection, Qt::Orientation orientation, int nRole) const
{
    if (orientation == Qt::Horizontal && nRole == Qt::DisplayRole && nSection >= 0 && nSection < ColumnCount)
        return HeaderText(nSection);
    return QSqlQueryModel::headerData(nSection, orientation, nRole);
}

QString HistoryModel::HeaderText(int nColumn) { return QCoreApplication::translate("HistoryModel", HEADERS[nColumn]); }
