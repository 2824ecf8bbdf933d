#include "history/HistoryReader.h"

#include <QSqlError>

#include "history/HistoryModel.h"
#include "history/ResultsDatabase.h"

HistoryReader::HistoryReader(HistorySettings settings, QString strSettingsError)
    : m_settings(std::move(settings)), m_strSettingsError(std::move(strSettingsError))
{
}

HistoryReader::~HistoryReader() { Close(); }

bool HistoryReader::Ready(QString& strError)
{
    if (!m_strSettingsError.isEmpty()) {
        strError = m_strSettingsError;
        return false;
    }
    // A connection that was cut or lost is made again.
    if (m_pDatabase && m_pDatabase->Connection().isOpen())
        return true;
    Close();
    m_pDatabase = std::make_unique<ResultsDatabase>(m_settings, "quorvex-history");
    if (!m_pDatabase->Open()) {
        strError = m_pDatabase->LastError();
        m_pDatabase.reset();
        return false;
    }
    m_pModel = std::make_unique<HistoryModel>(m_pDatabase->Connection());
    m_strFilter.clear();
    m_nSortColumn = -1;
    return true;
}

void HistoryReader::Close()
{
    if (m_pModel) {
        // Its statement is let go on the server.
        const ConnectionWatchdog::Call call = m_pDatabase->Bound();
        m_pModel.reset();
    }
    m_pDatabase.reset();
}

HistoryPage HistoryReader::Read(const QString& strFilter, int nSortColumn, Qt::SortOrder order)
{
    HistoryPage page;
    if (!Ready(page.strError))
        return page;
    // The filter and the order each read the runs again: only what changed is set.
    const bool bFilter = strFilter != m_strFilter;
    const bool bSort = nSortColumn != m_nSortColumn || order != m_order;
    m_strFilter = strFilter;
    m_nSortColumn = nSortColumn;
    m_order = order;
    if (const ConnectionWatchdog::Call call = m_pDatabase->Bound(); bFilter)
        m_pModel->SetFilterText(strFilter);
    else if (!bSort)
        m_pModel->Refresh();
    if (const ConnectionWatchdog::Call call = m_pDatabase->Bound(); bSort)
        m_pModel->sort(nSortColumn, order);
    if (m_pModel->lastError().isValid()) {
        m_pDatabase->Fail("cannot read the runs", m_pModel->lastError().text());
        page.strError = m_pDatabase->LastError();
        return page;
    }
    for (int nRow = 0; nRow < m_pModel->rowCount(); ++nRow) {
        QVariantList row;
        for (int nColumn = 0; nColumn < HistoryModel::ColumnCount; ++nColumn)
            row << m_pModel->data(m_pModel->index(nRow, nColumn));
        page.aRows << row;
        page.aIds << m_pModel->RunId(nRow);
    }
    return page;
}

QList<QByteArray> HistoryReader::Documents(const QList<qint64>& aIds, QString& strError)
{
    if (!Ready(strError))
        return {};
    QList<QByteArray> aDocuments;
    for (const qint64 nId : aIds) {
        aDocuments << m_pDatabase->Document(nId);
        if (aDocuments.back().isEmpty()) {
            strError = m_pDatabase->LastError();
            return {};
        }
    }
    return aDocuments;
}

bool HistoryReader::Delete(const QList<qint64>& aIds, QString& strError)
{
    if (!Ready(strError))
        return false;
    if (m_pDatabase->Delete(aIds))
        return true;
    strError = m_pDatabase->LastError();
    return false;
}
