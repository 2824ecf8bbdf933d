#pragma once
#include <QAbstractTableModel>

#include "history/HistoryReader.h"

// The runs as the last read found them, for the window's table; HistoryModel's columns and
// texts. Sorting is read again in that order: the table asks, the window reads.
class HistoryTable : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void SetPage(HistoryPage page);
    qint64 RunId(int nRow) const { return m_page.aIds.value(nRow); }
    int SortColumn() const { return m_nSortColumn; }
    Qt::SortOrder SortOrder() const { return m_order; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int nRole = Qt::DisplayRole) const override;
    QVariant headerData(int nSection, Qt::Orientation orientation, int nRole = Qt::DisplayRole) const override;
    void sort(int nColumn, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    // Another column or order was asked for.
    void SortChanged();

private:
    HistoryPage m_page;
    int m_nSortColumn = -1;
    Qt::SortOrder m_order = Qt::DescendingOrder;
};
