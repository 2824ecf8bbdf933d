#include "history/HistoryTable.h"

#include "history/HistoryModel.h"

void HistoryTable::SetPage(HistoryPage page)
{
    beginResetModel();
    m_page = std::move(page);
    endResetModel();
}

int HistoryTable::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_page.aRows.size()); }

int HistoryTable::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : HistoryModel::ColumnCount; }

QVariant HistoryTable::data(const QModelIndex& index, int nRole) const
{
    if (nRole != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    return m_page.aRows[index.row()].value(index.column());
}

QVariant HistoryTable::headerData(int nSection, Qt::Orientation orientation, int nRole) const
{
    if (orientation == Qt::Horizontal && nRole == Qt::DisplayRole && nSection >= 0 && nSection < HistoryModel::ColumnCount)
        return HistoryModel::HeaderText(nSection);
    return QAbstractTableModel::headerData(nSection, orientation, nRole);
}

void HistoryTable::sort(int nColumn, Qt::SortOrder order)
{
    if (nColumn < 0 || nColumn >= HistoryModel::ColumnCount || (nColumn == m_nSortColumn && order == m_order))
        return;
    m_nSortColumn = nColumn;
    m_order = order;
    emit SortChanged();
}
