/*
 * Lays out a read-only table under a line of context once, then refills both from whichever record
 * Refresh is given.
 */
#include "view/DetailsDlg.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "engine/BenchRecord.h"
#include "errors/ScreenFit.h"
#include "view/FiguresText.h"

CDetailsDlg::CDetailsDlg(QWidget* pParent)
    : QDialog(pParent), m_pContext(new QLabel(this)), m_pTable(new QTableWidget(this))
{
    setWindowTitle(tr("详细数据"));
    KeepOnScreen(this);
    m_pContext->setWordWrap(true);
    // A record's text is shown as written; the label would otherwise guess whether it is rich
    // text.
    m_pContext->setTextFormat(Qt::PlainText);
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->verticalHeader()->hide();
    m_pTable->setColumnCount(int(DetailsHeader().size()));
    m_pTable->setHorizontalHeaderLabels(DetailsHeader());
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pContext);
    pLayout->addWidget(m_pTable);
    resize(780, 640);   // the sixteen rows of a 64 KB to 8 MB run without scrolling
}

// The table owns its items: setItem deletes the one it replaces, and setRowCount drops rows left
// over from a longer record.
void CDetailsDlg::Refresh(const BenchRecord& record)
{
    m_pContext->setText(ContextText(record));
    const std::vector<QStringList> aRows = DetailsRows(record);
    m_pTable->setRowCount(int(aRows.size()));
    for (int r = 0; r < int(aRows.size()); ++r) {
        for (int c = 0; c < aRows[r].size(); ++c) {
            auto* pItem = new QTableWidgetItem(aRows[r][c]);
            pItem->setTextAlignment(c < 2 ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignVCenter);
            m_pTable->setItem(r, c, pItem);
        }
    }
    // Comes last because the widths are measured from the cells just set.
    m_pTable->resizeColumnsToContents();
}
