#pragma once
#include <QSqlDatabase>
#include <QSqlQueryModel>

// The recorded runs as a table: filtered by a text that any of host, drive root, device, file
// system or description may contain (case aside), sorted by any column. Both go into bound
// values and a fixed list of column names, never into SQL text from the user.
class HistoryModel : public QSqlQueryModel {
    Q_OBJECT
public:
    enum Column { Id, RecordedAt, Host, DriveRoot, Device, FileSystem, XferFrom, XferTo, BestWrite, BestRead,
                  Description, DocumentPath, ColumnCount };

    explicit HistoryModel(const QSqlDatabase& db, QObject* pParent = nullptr);

    void SetFilterText(const QString& strText);
    void sort(int nColumn, Qt::SortOrder order = Qt::AscendingOrder) override;
    // Reads the runs again; false with the database's reason in lastError().
    bool Refresh();
    qint64 RunId(int nRow) const;

    QVariant data(const QModelIndex& index, int nRole = Qt::DisplayRole) const override;
    QVariant headerData(int nSection, Qt::Orientation orientation, int nRole = Qt::DisplayRole) const override;
    // A column's heading, translated.
    static QString HeaderText(int nColumn);

private:
    QSqlDatabase m_db;
    QString m_strFilter;
    int m_nSortColumn = RecordedAt;
    Qt::SortOrder m_order = Qt::DescendingOrder;
};

// "4 KB", "8 MB": a transfer size as the form names it.
QString SizeText(qint64 nBytes);
// "1234.5 MB/s": a rate in millions of bytes per second.
QString RateText(qint64 nBytesPerSecond);
