#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

#include "history/HistorySettings.h"

class HistoryModel;
class ResultsDatabase;

// The runs as one read found them: every column's text as HistoryModel shows it, row by row.
struct HistoryPage {
    QList<QVariantList> aRows;
    QList<qint64> aIds;
    QString strError;   // why nothing could be read; empty when read
};

// The history window's side of the results database, used on one worker thread only: the
// connection and the model over it are made, used and dropped there, and each read has the
// database's bound. A connection that failed is made again for the next request.
class HistoryReader {
public:
    // strSettingsError: why the settings cannot be used (every request then fails with it).
    HistoryReader(HistorySettings settings, QString strSettingsError);
    ~HistoryReader();
    HistoryReader(const HistoryReader&) = delete;
    HistoryReader& operator=(const HistoryReader&) = delete;

    HistoryPage Read(const QString& strFilter, int nSortColumn, Qt::SortOrder order);
    // The stored documents of the runs, in order; none, with strError, when one cannot be read.
    QList<QByteArray> Documents(const QList<qint64>& aIds, QString& strError);
    bool Delete(const QList<qint64>& aIds, QString& strError);
    // Lets the connection go until the next request.
    void Close();

private:
    // The database, opened if need be; false with strError when it cannot be.
    bool Ready(QString& strError);

    HistorySettings m_settings;
    QString m_strSettingsError;
    std::unique_ptr<ResultsDatabase> m_pDatabase;
    std::unique_ptr<HistoryModel> m_pModel;   // over m_pDatabase's connection
    QString m_strFilter;
    int m_nSortColumn = -1;
    Qt::SortOrder m_order = Qt::DescendingOrder;
};
