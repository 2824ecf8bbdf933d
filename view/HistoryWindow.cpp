/*
 * A window lists the recorded runs and lets the user open, delete, compare or export the selected
 * ones. Reads and changes of the database go through Request, which queues the work on a worker
 * thread and brings the result back to the window's thread as a queued call. Since the table can
 * change in between, handlers take ids, titles and cells from it before they ask. A counter of
 * reads lets a newer refresh replace older ones. Comparing and exporting share one step that loads
 * and parses the selected documents; opened and compared runs leave the window as signals.
 */
#include "view/HistoryWindow.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

#include "document/ResultExport.h"
#include "errors/ScreenFit.h"
#include "history/Comparison.h"
#include "history/DatabaseWorker.h"
#include "history/HistoryModel.h"
#include "history/HistoryReader.h"
#include "history/HistoryTable.h"
#include "history/RunEntry.h"
#include "platform/MessageService.h"
#include "platform/Translate.h"
#include "view/ExportFile.h"
#include "view/ExportFormats.h"

// The cells are copies because the table may have been sorted or read again by the time the
// documents arrive.
struct CHistoryWindow::ChosenRun {
    qint64 nId;
    QVariantList cells;
    BenchRecord record;

    // value() gives an invalid QVariant for a column out of range, which becomes an empty string.
    QString Cell(int nColumn) const { return cells.value(nColumn).toString(); }
};

CHistoryWindow::CHistoryWindow(QWidget* pParent)
    : QWidget(pParent, Qt::Window), m_pWorker(std::make_unique<DatabaseWorker>())
{
    setWindowTitle(tr("历史记录"));
    KeepOnScreen(this);
    // Escape closes it, as it closes a dialog.
    new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);
    QString strError;
    m_settings = HistorySettings::FromEnvironment(strError);
    // strError carries a problem with the settings on to the reader, so the window still opens.
    m_pReader = std::make_unique<HistoryReader>(m_settings, strError);
    m_pStatus = new QLabel(this);
    m_pStatus->setObjectName("status");
    // A failure's reason comes last, after the database's name: a line of its own, wrapped.
    m_pStatus->setWordWrap(true);
    m_pStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pRows = new HistoryTable(this);

    m_pFilter = new QLineEdit(this);
    m_pFilter->setObjectName("filter");
    m_pFilter->setPlaceholderText(tr("筛选: 主机, 驱动器, 设备, 文件系统或描述"));
    m_pFilter->setClearButtonEnabled(true);
    m_pTable = new QTableView(this);
    m_pTable->setObjectName("runs");
    m_pTable->setModel(m_pRows);
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Enabling sorting sorts at once, but SortChanged is not connected yet, so this does not start
    // a read.
    m_pTable->setSortingEnabled(true);
    // Hidden in the view but still in the model, so column numbers keep matching HistoryModel's.
    m_pTable->hideColumn(HistoryModel::Id);
    m_pTable->verticalHeader()->hide();
    m_pTable->horizontalHeader()->setStretchLastSection(true);
    connect(m_pFilter, &QLineEdit::textChanged, this, &CHistoryWindow::Refresh);
    connect(m_pTable, &QTableView::doubleClicked, this, &CHistoryWindow::OnOpen);

    auto* pButtons = new QHBoxLayout;
    // The handlers take no arguments, so they fit one pointer type; the texts are only marked here
    // and translated by tr() in the loop.
    const std::pair<const char*, void (CHistoryWindow::*)()> aButtons[] = {
        {QT_TRANSLATE_NOOP("CHistoryWindow", "打开(&O)"), &CHistoryWindow::OnOpen},
        {QT_TRANSLATE_NOOP("CHistoryWindow", "比较(&C)"), &CHistoryWindow::OnCompare},
        {QT_TRANSLATE_NOOP("CHistoryWindow", "导出(&E)..."), &CHistoryWindow::OnExport},
        {QT_TRANSLATE_NOOP("CHistoryWindow", "刷新(&R)"), &CHistoryWindow::Refresh},
    };
    for (const auto& [pszText, handler] : aButtons) {
        auto* pButton = new QPushButton(tr(pszText), this);
        connect(pButton, &QPushButton::clicked, this, handler);
        pButtons->addWidget(pButton);
    }
    auto* pDelete = new QPushButton(tr("删除(&D)"), this);
    // Connected directly, clicked(bool) would pass its false for "checked" as bAsk, and the runs
    // would be deleted without the question.
    connect(pDelete, &QPushButton::clicked, this, [this] { OnDelete(true); });
    pButtons->addWidget(pDelete);
    pButtons->addStretch();

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pFilter);
    pLayout->addWidget(m_pTable, 1);
    pLayout->addLayout(pButtons);
    pLayout->addWidget(m_pStatus);
    resize(1000, 420);
    // The first read, newest first.
    connect(m_pRows, &HistoryTable::SortChanged, this, &CHistoryWindow::Refresh);
    // This sort sends SortChanged, which calls Refresh, so the connection above has to come first.
    m_pTable->sortByColumn(HistoryModel::RecordedAt, Qt::DescendingOrder);
}

CHistoryWindow::~CHistoryWindow()
{
    // The reader goes on its own thread, after the requests before it; then the thread ends.
    m_pWorker->Post([pReader = std::shared_ptr<HistoryReader>(std::move(m_pReader))] {});
    // Done here rather than left to the member destructors, so the thread has ended while the
    // window's members and its QObject base still exist. Answers already queued for the window are
    // dropped when the QObject goes.
    m_pWorker.reset();
}

template <class Result>
void CHistoryWindow::Request(std::function<Result(HistoryReader&)> work, std::function<void(const Result&)> done)
{
    // Raised here and lowered in the queued call, both on the window's thread, so a plain int is
    // enough. Busy() is true from the moment of asking.
    ++m_nPending;
    // work runs on the worker's thread while the inner lambda is being built, as the initialiser
    // of result; what is queued to the window is the finished result with done. The reader's raw
    // pointer stays good because the destructor hands the reader to the worker behind these
    // requests.
    m_pWorker->Post([this, pReader = m_pReader.get(), work = std::move(work), done = std::move(done)] {
        // The window waits for this thread before it goes, so it is there for the answer.
        QMetaObject::invokeMethod(
            this,
            [this, done, result = work(*pReader)] {
                // Lowered before done, so that done sees only the other requests as pending.
                --m_nPending;
                done(result);
            },
            Qt::QueuedConnection);
    });
}

// The closing is queued behind the requests already made, which still finish on the open
// connection. It is not counted in m_nPending, as no answer comes back.
void CHistoryWindow::hideEvent(QHideEvent* pEvent)
{
    // Closed, not minimised: the server need not keep a connection for the window.
    if (!pEvent->spontaneous())
        m_pWorker->Post([pReader = m_pReader.get()] { pReader->Close(); });
    QWidget::hideEvent(pEvent);
}

void CHistoryWindow::Refresh()
{
    // The number identifies this read. If three quick keystrokes ask for reads 5, 6 and 7, the
    // worker finds m_nReads at 7 when it reaches 5 and returns an empty page without a query. The
    // counter is atomic because the worker compares it too.
    const int nRead = ++m_nReads;
    // With rows on show the old status stays until the new page arrives.
    if (m_pRows->rowCount() == 0)
        m_pStatus->setText(tr("正在读取历史记录..."));
    // A later read on its way (the user types on) makes this one pointless.
    Request<HistoryPage>(
        [this, nRead, strFilter = m_pFilter->text(), nColumn = m_pRows->SortColumn(), order = m_pRows->SortOrder()](
            HistoryReader& reader) { return nRead == m_nReads ? reader.Read(strFilter, nColumn, order) : HistoryPage(); },
        [this, nRead](const HistoryPage& page) {
            // The second check is needed as well: a newer read may have been asked for while this
            // one was in the database, and the empty page of a skipped read must not clear the
            // table.
            if (nRead != m_nReads)
                return;
            m_pRows->SetPage(page);
            m_pStatus->setText(!page.strError.isEmpty() ? page.strError
                                                        : tr("%1 次运行 · %2").arg(page.aRows.size()).arg(m_settings.Describe()));
            m_pTable->resizeColumnsToContents();
        });
}

QList<int> CHistoryWindow::SelectedRowNumbers() const
{
    QList<int> aRows;
    for (const QModelIndex& index : m_pTable->selectionModel()->selectedRows())
        aRows << index.row();
    // The selection model does not promise table order: rows picked as 5 and then 2 are returned
    // here as 2, 5.
    std::sort(aRows.begin(), aRows.end());
    return aRows;
}

// Ids, unlike row numbers, still mean the same runs after the table is sorted or read again.
QList<qint64> CHistoryWindow::SelectedRuns() const
{
    QList<qint64> aIds;
    for (const int nRow : SelectedRowNumbers())
        aIds << m_pRows->RunId(nRow);
    return aIds;
}

void CHistoryWindow::SelectRows(const QList<int>& aRows)
{
    // The Select flag adds to what is already selected, so the old selection has to go first; Rows
    // widens the one cell to its whole row.
    m_pTable->clearSelection();
    for (const int nRow : aRows)
        m_pTable->selectionModel()->select(m_pRows->index(nRow, HistoryModel::RecordedAt),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void CHistoryWindow::ReadSelection(std::function<void(const QList<ChosenRun>& aRuns)> done)
{
    QList<ChosenRun> aRuns;
    for (const int nRow : SelectedRowNumbers()) {
        QVariantList cells;
        // Columns are stored in order without gaps, so Cell() can use HistoryModel's column
        // numbers as indexes.
        for (int nColumn = 0; nColumn < HistoryModel::ColumnCount; ++nColumn)
            cells << m_pRows->data(m_pRows->index(nRow, nColumn));
        aRuns.push_back({m_pRows->RunId(nRow), cells, {}});
    }
    // The ids keep the order of aRuns, because the documents are later matched to the runs by
    // position.
    QList<qint64> aIds;
    for (const ChosenRun& run : aRuns)
        aIds << run.nId;
    using Documents = std::pair<QList<QByteArray>, QString>;
    Request<Documents>(
        [aIds](HistoryReader& reader) {
            Documents documents;
            documents.first = reader.Documents(aIds, documents.second);
            return documents;
        },
        [aRuns, done = std::move(done)](const Documents& documents) mutable {
            // A run left out of a comparison or an export would pass unnoticed; the user hears of it.
            if (documents.first.isEmpty()) {
                // An empty list is the sign of failure, with the reason in second; done is not
                // called.
                Messages().Show(documents.second.toStdString(), MessageIcon::Stop);
                return;
            }
            for (qsizetype i = 0; i < aRuns.size(); ++i) {
                // The records are filled into the lambda's own copy of aRuns, which is why it is
                // mutable. One document that cannot be parsed ends the whole request, so done gets
                // either all the selected runs or no call.
                if (!RecordFromDocumentBytes(documents.first[i], aRuns[i].record)) {
                    Messages().Show(FillIn(Translate("Messages", "历史中运行 #%1 的文档无法读取."),
                                           {std::to_string(aRuns[i].nId)}),
                                    MessageIcon::Exclamation);
                    return;
                }
            }
            done(aRuns);
        });
}

void CHistoryWindow::OnOpen()
{
    const QList<int> aRows = SelectedRowNumbers();
    // Opening passes the document's bytes on unparsed, so it makes its own request instead of
    // using ReadSelection.
    if (aRows.size() != 1) {
        Messages().Show(TEXT_NOOP("Messages", "请选择一次运行."), MessageIcon::Information);
        return;
    }
    // The title is put together before the request, while the row number still points at the
    // chosen run.
    const QString strTitle = m_pRows->data(m_pRows->index(aRows[0], HistoryModel::Host)).toString() + " " +
                             m_pRows->data(m_pRows->index(aRows[0], HistoryModel::RecordedAt)).toString();
    using Document = std::pair<QByteArray, QString>;
    Request<Document>(
        [nId = m_pRows->RunId(aRows[0])](HistoryReader& reader) {
            Document document;
            const QList<QByteArray> aDocuments = reader.Documents({nId}, document.second);
            // value(0) turns an empty list into an empty array, which the answer below takes as
            // failure.
            document.first = aDocuments.value(0);
            return document;
        },
        [this, strTitle](const Document& document) {
            if (document.first.isEmpty())
                Messages().Show(document.second.toStdString(), MessageIcon::Stop);
            else
                emit OpenRun(document.first, strTitle);
        });
}

void CHistoryWindow::OnDelete(bool bAsk)
{
    // The ids are fixed before the question: its event loop can let a read arrive that changes the
    // table, and the runs deleted must be the ones counted in the question.
    const QList<qint64> aIds = SelectedRuns();
    if (aIds.isEmpty())
        return;
    if (bAsk && QMessageBox::question(this, tr("历史记录"), tr("从历史中删除 %1 次运行?").arg(aIds.size())) !=
                    QMessageBox::Yes)
        return;
    Request<QString>(
        [aIds](HistoryReader& reader) {
            QString strError;
            reader.Delete(aIds, strError);
            return strError;
        },
        [](const QString& strError) {
            // Success passes without a message; the refreshed table shows it.
            if (!strError.isEmpty())
                Messages().Show(strError.toStdString(), MessageIcon::Stop);
        });
    // The worker takes requests in order, so this read, asked for right after the deletion,
    // already sees its outcome, including a failed one.
    Refresh();
}

void CHistoryWindow::OnCompare()
{
    const QList<qint64> aIds = SelectedRuns();
    // The message names the limits in words, so it has to change along with Comparison::MAX_RUNS.
    if (aIds.size() < 2 || aIds.size() > Comparison::MAX_RUNS) {
        Messages().Show(TEXT_NOOP("Messages", "请选择 2 到 8 次运行进行比较."), MessageIcon::Information);
        return;
    }
    ReadSelection([this](const QList<ChosenRun>& aRuns) {
        QVector<ComparedRun> aCompared;
        for (const ChosenRun& chosen : aRuns) {
            // Named by its document, as a comparison of files is; host and date tell runs of one apart.
            const QString strDocumentPath = chosen.Cell(HistoryModel::DocumentPath);
            ComparedRun run = ComparedRun::FromRecord(
                chosen.record, strDocumentPath.isEmpty() ? QCoreApplication::translate("CBenchDoc", "无标题")
                                                         : QFileInfo(strDocumentPath).fileName());
            // What the document itself records comes first; the table's cells only fill in a
            // missing host, device or date.
            if (run.strHost.isEmpty())
                run.strHost = chosen.Cell(HistoryModel::Host);
            if (run.strDevice.isEmpty())
                run.strDevice = chosen.Cell(HistoryModel::Device);
            // The format must match the text of the RecordedAt cell; any other text gives an
            // invalid date.
            if (!run.date.isValid())
                run.date = QDateTime::fromString(chosen.Cell(HistoryModel::RecordedAt), "yyyy-MM-dd HH:mm:ss");
            aCompared.push_back(run);
        }
        emit CompareRuns(aCompared);
    });
}

void CHistoryWindow::ExportSelection(const QString& strPath)
{
    // The suffix is checked before anything is read, so a wrong name costs no request. With
    // EXPORT_DOCUMENTS alone, "runs.png" is refused although png is in the format table.
    const ExportFormat* pFormat = ExportFormatOfName(strPath, EXPORT_DOCUMENTS);
    if (!pFormat)
        return;
    // The runs leave as their documents would: through the results export, named by the
    // document's file where it had one, else by host and date.
    ReadSelection([strPath, pFormat](const QList<ChosenRun>& aRuns) {
        std::vector<ExportedDocument> aDocuments;
        for (const ChosenRun& run : aRuns) {
            const QString strDocumentPath = run.Cell(HistoryModel::DocumentPath);
            aDocuments.push_back({run.record, strDocumentPath.isEmpty()
                                                  ? run.Cell(HistoryModel::Host) + " " + run.Cell(HistoryModel::RecordedAt)
                                                  : QFileInfo(strDocumentPath).fileName()});
        }
        // The braces fill only the source's documents, leaving the comparison null and the picture
        // unset, so ExportBytes uses the format's documents writer.
        WriteExportFile(strPath, ExportBytes(*pFormat, {aDocuments}));
    });
}

void CHistoryWindow::OnExport()
{
    // Checked before the dialog, so the user is not asked for a file name when there is nothing to
    // write.
    if (SelectedRuns().isEmpty()) {
        Messages().Show(TEXT_NOOP("Messages", "请选择要导出的运行."), MessageIcon::Information);
        return;
    }
    // A cancelled dialog ends the export without a message. ExportSelection takes the selection
    // anew once the dialog has closed.
    if (const std::optional<QString> path = AskExportName(this, tr("导出运行"), EXPORT_DOCUMENTS))
        ExportSelection(*path);
}
