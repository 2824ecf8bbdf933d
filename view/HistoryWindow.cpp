/*
 * Lists the recorded runs from the database and acts on the selected ones. The window owns the
 * database and the model that queries it; the table only views the model, so the model must go
 * before the connection and after the view has let go of it. The actions start from the selected
 * rows, fetch the stored documents by run id, and then either emit a signal for the receiver to
 * show them or write a file. Failures are told through Messages(), those of listing the runs in
 * the status label.
 */
#include "view/HistoryWindow.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlError>
#include <QTableView>
#include <QVBoxLayout>

#include "document/ResultExport.h"
#include "history/RunEntry.h"
#include "history/Comparison.h"
#include "history/HistoryModel.h"
#include "platform/MessageService.h"
#include "platform/Translate.h"
#include "view/ExportFile.h"

CHistoryWindow::CHistoryWindow(QWidget* pParent) : QWidget(pParent, Qt::Window)
{
    setWindowTitle(tr("历史记录"));
    // Closing deletes the window, so a pointer kept elsewhere does not outlive the close.
    setAttribute(Qt::WA_DeleteOnClose);
    QString strError;
    // Made even when the settings are in error, because the model below needs a connection object
    // to be built on.
    m_pDatabase = std::make_unique<ResultsDatabase>(HistorySettings::FromEnvironment(strError), "quorvex-history");
    m_pStatus = new QLabel(this);
    // Opening is tried only with good settings; the first error found is the one shown.
    if (strError.isEmpty() && !m_pDatabase->Open())
        strError = m_pDatabase->LastError();
    m_pModel = std::make_unique<HistoryModel>(m_pDatabase->Connection());

    m_pFilter = new QLineEdit(this);
    m_pFilter->setObjectName("filter");
    m_pFilter->setPlaceholderText(tr("筛选: 主机, 驱动器, 设备, 文件系统或描述"));
    m_pFilter->setClearButtonEnabled(true);
    m_pTable = new QTableView(this);
    m_pTable->setObjectName("runs");
    m_pTable->setModel(m_pModel.get());
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pTable->setSortingEnabled(true);
    // Newest runs first until the user sorts otherwise.
    m_pTable->sortByColumn(HistoryModel::RecordedAt, Qt::DescendingOrder);
    // The id is of use only to the code, which asks the model for it by row.
    m_pTable->hideColumn(HistoryModel::Id);
    m_pTable->verticalHeader()->hide();
    m_pTable->horizontalHeader()->setStretchLastSection(true);
    // Each change of the text queries the database again and updates the count in the status.
    connect(m_pFilter, &QLineEdit::textChanged, this, [this](const QString& strText) {
        m_pModel->SetFilterText(strText);
        Refresh();
    });
    connect(m_pTable, &QTableView::doubleClicked, this, &CHistoryWindow::OnOpen);

    auto* pButtons = new QHBoxLayout;
    const std::pair<const char*, void (CHistoryWindow::*)()> aButtons[] = {
        {QT_TRANSLATE_NOOP("CHistoryWindow", "打开"), &CHistoryWindow::OnOpen},
        {QT_TRANSLATE_NOOP("CHistoryWindow", "比较"), &CHistoryWindow::OnCompare},
        {QT_TRANSLATE_NOOP("CHistoryWindow", "导出..."), &CHistoryWindow::OnExport},
        {QT_TRANSLATE_NOOP("CHistoryWindow", "刷新"), &CHistoryWindow::Refresh},
    };
    // QT_TRANSLATE_NOOP only marks the texts for translation; tr looks them up here.
    for (const auto& [pszText, handler] : aButtons) {
        auto* pButton = new QPushButton(tr(pszText), this);
        connect(pButton, &QPushButton::clicked, this, handler);
        pButtons->addWidget(pButton);
    }
    auto* pDelete = new QPushButton(tr("删除"), this);
    // clicked carries a bool, the checked state, which is false for a plain button. Connected
    // directly it would arrive as bAsk and skip the question, so the lambda passes true.
    connect(pDelete, &QPushButton::clicked, this, [this] { OnDelete(true); });
    pButtons->addWidget(pDelete);
    pButtons->addStretch();
    pButtons->addWidget(m_pStatus, 1);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pFilter);
    pLayout->addWidget(m_pTable, 1);
    pLayout->addLayout(pButtons);
    resize(1000, 420);
    // Refresh would overwrite the status, so after an error it is not called and the reason stays
    // readable.
    if (!strError.isEmpty())
        m_pStatus->setText(strError);
    else
        Refresh();
}

CHistoryWindow::~CHistoryWindow()
{
    // The table is a child widget and is deleted after this body has run, so it is taken off the
    // model before the model dies.
    m_pTable->setModel(nullptr);
    m_pModel.reset();   // its query goes before the connection
}

void CHistoryWindow::Refresh()
{
    if (!m_pModel->Refresh())
        m_pStatus->setText(m_pModel->lastError().text());
    else
        m_pStatus->setText(tr("%1 次运行 · %2").arg(m_pModel->rowCount()).arg(m_pDatabase->Settings().Describe()));
    m_pTable->resizeColumnsToContents();
}

// The selection model gives rows in the order of its selection ranges, not of the table, so they
// are sorted.
QList<int> CHistoryWindow::SelectedRowNumbers() const
{
    QList<int> aRows;
    for (const QModelIndex& index : m_pTable->selectionModel()->selectedRows())
        aRows << index.row();
    std::sort(aRows.begin(), aRows.end());
    return aRows;
}

// Follows the order of SelectedRowNumbers, so that the same position in both lists means the same
// run.
QList<qint64> CHistoryWindow::SelectedRuns() const
{
    QList<qint64> aIds;
    for (const int nRow : SelectedRowNumbers())
        aIds << m_pModel->RunId(nRow);
    return aIds;
}

void CHistoryWindow::SelectRows(const QList<int>& aRows)
{
    m_pTable->clearSelection();
    // Select adds to the selection, so the rows collect after the clearing above; Rows widens the
    // one cell to its whole row.
    for (const int nRow : aRows)
        m_pTable->selectionModel()->select(m_pModel->index(nRow, HistoryModel::RecordedAt),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

bool CHistoryWindow::ReadRun(int nRow, BenchRecord& record) const
{
    // A run left out of a comparison or an export would pass unnoticed; the user hears of it.
    const qint64 nId = m_pModel->RunId(nRow);
    // An empty document counts as a failed read, and the database's last error is the reason
    // shown.
    const QByteArray document = m_pDatabase->Document(nId);
    if (document.isEmpty()) {
        Messages().Show(m_pDatabase->LastError().toStdString(), MessageIcon::Stop);
        return false;
    }
    if (!RecordFromDocumentBytes(document, record)) {
        Messages().Show(FillIn(Translate("Messages", "历史中运行 #%1 的文档无法读取."),
                               {std::to_string(nId)}),
                        MessageIcon::Exclamation);
        return false;
    }
    return true;
}

// Passes the stored bytes on undecoded, leaving it to the receiver of OpenRun to read them. The
// title is built from the host and time cells.
void CHistoryWindow::OnOpen()
{
    const QList<qint64> aIds = SelectedRuns();
    if (aIds.size() != 1) {
        Messages().Show(TEXT_NOOP("Messages", "请选择一次运行."), MessageIcon::Information);
        return;
    }
    const QByteArray document = m_pDatabase->Document(aIds[0]);
    if (document.isEmpty()) {
        Messages().Show(m_pDatabase->LastError().toStdString(), MessageIcon::Stop);
        return;
    }
    // Exactly one run is selected here, so the first row is the one aIds[0] came from.
    const int nRow = SelectedRowNumbers().first();
    emit OpenRun(document, m_pModel->data(m_pModel->index(nRow, HistoryModel::Host)).toString() + " " +
                               m_pModel->data(m_pModel->index(nRow, HistoryModel::RecordedAt)).toString());
}

void CHistoryWindow::OnDelete(bool bAsk)
{
    const QList<qint64> aIds = SelectedRuns();
    if (aIds.isEmpty())
        return;
    if (bAsk && QMessageBox::question(this, tr("历史记录"), tr("从历史中删除 %1 次运行?").arg(aIds.size())) !=
                    QMessageBox::Yes)
        return;
    if (!m_pDatabase->Delete(aIds))
        Messages().Show(m_pDatabase->LastError().toStdString(), MessageIcon::Stop);
    // Done after a failure too, so that the table shows what the database really holds.
    Refresh();
}

void CHistoryWindow::OnCompare()
{
    const QList<qint64> aIds = SelectedRuns();
    if (aIds.size() < 2 || aIds.size() > Comparison::MAX_RUNS) {
        Messages().Show(TEXT_NOOP("Messages", "请选择 2 到 8 次运行进行比较."), MessageIcon::Information);
        return;
    }
    QVector<ComparedRun> aRuns;
    for (const int nRow : SelectedRowNumbers()) {
        const auto cell = [&](int nColumn) { return m_pModel->data(m_pModel->index(nRow, nColumn)).toString(); };
        BenchRecord record;
        // One unreadable run ends the comparison: ReadRun has already told the user, and no signal
        // is emitted for the rest.
        if (!ReadRun(nRow, record))
            return;
        ComparedRun run = ComparedRun::FromRecord(record, cell(HistoryModel::Host) + " #" + QString::number(m_pModel->RunId(nRow)));
        // The record's own device and date come first; the table's cells only fill in what it
        // lacks.
        if (run.strDevice.isEmpty())
            run.strDevice = cell(HistoryModel::Device);
        // The pattern must match the text the model gives for the time, or the date stays invalid.
        if (!run.date.isValid())
            run.date = QDateTime::fromString(cell(HistoryModel::RecordedAt), "yyyy-MM-dd HH:mm:ss");
        aRuns.push_back(run);
    }
    emit CompareRuns(aRuns);
}

bool CHistoryWindow::ExportSelection(const QString& strPath)
{
    // The runs leave as their documents would: through the results export, named by the
    // document's file where it had one, else by host and date.
    std::vector<std::pair<BenchRecord, QString>> aRuns;
    // The runs are all read before anything is written, so an unreadable one leaves the target
    // file untouched.
    for (const int nRow : SelectedRowNumbers()) {
        const auto cell = [&](int nColumn) { return m_pModel->data(m_pModel->index(nRow, nColumn)).toString(); };
        BenchRecord record;
        if (!ReadRun(nRow, record))
            return false;
        // Inside the loop strPath is the path of the run's document; the export target of the same
        // name is used again below.
        const QString strPath = cell(HistoryModel::DocumentPath);
        aRuns.emplace_back(record, strPath.isEmpty() ? cell(HistoryModel::Host) + " " + cell(HistoryModel::RecordedAt)
                                                     : QFileInfo(strPath).fileName());
    }
    std::vector<ExportedDocument> aDocuments;
    for (const auto& [record, strName] : aRuns)
        aDocuments.push_back({record, strName});
    QByteArray bytes;
    // The case of the ending does not matter: RUNS.JSON gives JSON. Any other ending, or none,
    // gives CSV.
    if (QFileInfo(strPath).suffix().toLower() == "json") {
        bytes = ResultsJson(aDocuments);
    } else {
        // The tables follow one another in the order of the rows, top to bottom.
        for (const ExportedDocument& document : aDocuments)
            bytes += ResultsCsv(document);
    }
    return WriteExportFile(strPath, bytes);
}

void CHistoryWindow::OnExport()
{
    // Asked before the file dialog, since ExportSelection itself would go on with an empty list.
    if (SelectedRuns().isEmpty()) {
        Messages().Show(TEXT_NOOP("Messages", "请选择要导出的运行."), MessageIcon::Information);
        return;
    }
    const QString strPath = QFileDialog::getSaveFileName(this, tr("导出运行"), QString(), tr("CSV 表格 (*.csv);;JSON (*.json)"));
    // An empty path means the dialog was cancelled. The result is not needed, as a failure has
    // already been shown.
    if (!strPath.isEmpty())
        ExportSelection(strPath);
}
