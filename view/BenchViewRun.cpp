#include <QComboBox>
#include <QRadioButton>
#include <QSignalBlocker>
#include <algorithm>
#include <bit>
#include <cerrno>
#include <utility>

#include "engine/BenchRun.h"
#include "engine/Globals.h"
#include "engine/RunProgress.h"
#include "engine/TestFile.h"
#include "errors/ErrorDlg.h"
#include "errors/LogFile.h"
#include "history/RunEntry.h"
#include "history/RunHistory.h"
#include "history/RunRecorder.h"
#include "platform/Drives.h"
#include "platform/MessageService.h"
#include "platform/OsVersion.h"
#include "platform/Translate.h"
#include "view/BenchView.h"
#include "view/QtEventPump.h"
#include "view/Resource.h"
#include "view/StopDlg.h"

// The run's window: the table's cells, the chart, the dialogs, the document and the frame.
class CBenchView::RunHost : public BenchRunHost {
public:
    explicit RunHost(CBenchView& view) : m_view(view) {}

    std::string MinutesText() override { return m_view.GetFormText(IDC_MINUTES); }
    void RedrawChart() override { m_view.RedrawChart(); }
    void ClearTable() override
    {
        for (int nRow = 0; nRow < CHART_ROWS; ++nRow)
            for (int nFirst : {IDC_ROW_LABEL_FIRST, IDC_WRITE_RATE_FIRST, IDC_READ_RATE_FIRST})
                m_view.SetDlgItemText(nFirst + nRow, QString());
        m_view.ShowRunUnits();
    }
    void UpdateMaxRate(uint64_t qwRate) override { m_view.UpdateMaxRate(qwRate); }
    void SetRowLabel(int nRow, int nSizeIndex) override
    {
        m_view.SetDlgItemText(IDC_ROW_LABEL_FIRST + nRow, QString::fromLatin1(g_apszXferSize[nSizeIndex]));
    }
    void DrawRateBar(int nIndex) override { m_view.DrawRateBar(nIndex, nullptr); }
    void WriteLogMessage(const char* pszMessage) override { m_view.WriteLogMessage(pszMessage); }
    void WriteErrorDump() override { m_view.WriteErrorDump(); }
    bool AskToLogErrors() override
    {
        CErrorDlg dlg;
        return dlg.DoModal() == CErrorDlg::LOG_TO_FILE;
    }
    void RestoreCursor() override { m_view.m_pPump->RestoreCursor(); }
    void EndStopDialog() override
    {
        if (m_view.m_pStopDlg)
            m_view.m_pStopDlg->done(IDCANCEL);
    }
    void SetModifiedFlag() override { m_view.GetDocument()->SetModifiedFlag(true); }
    void ShowResults() override { m_view.UpdateResults(); }
    void PostSaveAndExit(RunEnd end) override
    {
        m_view.m_runEnd = end;
        m_view.PostCommand(ID_FILE_SAVE);
        m_view.PostCommand(ID_APP_EXIT);
    }
    void ShowProgress(const RunProgressState& state) override { m_view.ShowProgress(state); }

private:
    CBenchView& m_view;
};

namespace {

// The table's label of a transfer size in 512-byte units.
std::string SizeLabel(uint16_t wUnits)
{
    // The position of the highest set bit is the index: 8 units (4096 bytes) have a bit width of 4
    // and give index 3. A value between two powers of two takes the lower one's label, and the
    // clamp turns the -1 of zero units into 0.
    return g_apszXferSize[std::clamp(std::bit_width(wUnits) - 1, 0, CHART_ROWS - 1)];
}

// A notice of the set-up, kept for the batch log as a failure of the channel's open is.
void Notice(BenchRunHost& host, const char* pszText)
{
    // Only the pointer is kept, so the text has to outlive this call; the callers pass literals.
    g_pszLastMessage = pszText;
    CBenchRun::Report(host, pszText, MessageIcon::Information);
}

} // namespace

std::string XferOrderRefusal(uint16_t wXferFrom, uint16_t wXferTo)
{
    // Every pass would test nothing: refused rather than run as a pass that does nothing.
    if (wXferFrom <= wXferTo)
        return {};
    return FillIn(Translate("Messages", "启始传输大小 %1 KB 大于结束传输大小 %2 KB.  测试未运行."),
                  {SizeLabel(wXferFrom), SizeLabel(wXferTo)});
}

void CBenchView::OnStart()
{
    RunHost host(*this);
    // A Start while the stop dialog is up is the one it posted: the timed run, inside its loop.
    if (m_pStopDlg) {
        m_pPump->ShowBusyCursor();
        m_pPump->SetLookHook([this, &host] { m_pRun->ShowProgressNow(host, *m_pTestFile); });
        m_pRun->Execute(host, *m_pTestFile, *m_pDocument);
        m_pPump->SetLookHook({});
        for (RunProgressSink* pSink : m_aProgressSinks)
            pSink->EndProgress();
        return;
    }

    m_pPump->ShowBusyCursor();
    g_bStopRequested = false;
    m_pTestFile->Init();
    m_pTestFile->SetEventPump(m_pPump.get());
    CBenchDoc& doc = *m_pDocument;

    if (!IsNtFamily() && doc.m_bOverlapped) {
        // Set as the program sets a control: no handler runs until OnIoModeClicked reads them.
        for (const auto& [nID, bChecked] : {std::pair{IDC_OVERLAPPED, false}, std::pair{IDC_NEITHER, true}}) {
            auto* pRadio = control<QRadioButton>(nID);
            const QSignalBlocker blocker(pRadio);
            pRadio->setChecked(bChecked);
        }
        OnIoModeClicked();
        Notice(host, TEXT_NOOP("Messages", "你无法在 Windows 9x 上使用交叠 I/O ; 选项已被清除."));
    }

    const DriveEntry* pDrive = DriveTable::Current().Find(doc.m_chDrive);
    const uint32_t dwSectorSize = pDrive ? m_pRun->SectorSize(pDrive->strRoot) : DEFAULT_SECTOR_SIZE;
    if (uint32_t(doc.m_wXferFrom) * XFER_UNIT < dwSectorSize) {
        auto* pXferFrom = control<QComboBox>(IDC_XFER_FROM);
        const int nSteps = CBenchRun::RaiseToSectorSize(doc.m_wXferFrom, dwSectorSize);
        const QSignalBlocker blocker(pXferFrom);
        pXferFrom->setCurrentIndex(pXferFrom->currentIndex() + nSteps);
        Notice(host, TEXT_NOOP("Messages", "启始传输大小小于驱动器扇区大小.  它已被调整."));
    }

    bool bOpened = false;
    if (std::string strRefusal = XferOrderRefusal(doc.m_wXferFrom, doc.m_wXferTo); !strRefusal.empty()) {
        static std::string s_strRefusal;
        s_strRefusal = std::move(strRefusal);
        g_pszLastMessage = s_strRefusal.c_str();
        CBenchRun::Report(host, g_pszLastMessage, MessageIcon::Stop);
    } else if (pDrive) {
        const std::string strPath = pDrive->PathOf("benchtst.$$$");
        bOpened = m_pTestFile->Open(strPath.c_str(), doc.m_dwTotalLength, TEST_BUFFER_SIZE, doc.m_byQueueDepth,
                                  doc.m_nPattern, doc.m_bDirectIO, doc.m_bForceWrite, doc.m_bOverlapped,
                                  doc.m_bCompare);
        if (!bOpened && g_bBatchMode)
            WriteLogMessage(g_pszLastMessage);
    } else {
        // A drive without a root has no test file: the run fails as an open of it would.
        g_pszLastMessage = TEXT_NOOP("Messages", "无法打开文件 benchtst.$$$.");
        CBenchRun::Report(host, g_pszLastMessage, MessageIcon::Stop);
    }

    if (bOpened) {
        m_pTestFile->m_bNoPump = false;
        CStopDlg dlg(this);
        m_pStopDlg = &dlg;
        dlg.DoModal();
        m_pStopDlg = nullptr;
    } else if (g_bBatchMode) {
        // Nothing ran, so there is nothing to save; without the exit a script would wait for ever.
        PostCommand(ID_APP_EXIT);
    }
    m_pTestFile->Close();
    m_pPump->RestoreCursor();
    if (std::optional<RunHistory::Result> untold = std::exchange(m_untoldRecord, std::nullopt))
        OnRunRecorded(*untold);
    // A run that measured nothing left the document's old results, which are no new run.
    if (bOpened && m_pRun->Measured())
        RecordRun();
}

void CBenchView::RecordRun()
{
    const CBenchDoc& doc = *m_pDocument;
    if (doc.m_wRateCount == 0)
        return;
    const DriveEntry* pDrive = DriveTable::Current().Find(doc.m_chDrive);
    RunEntry entry = RunEntry::FromDocument(doc, pDrive ? QString::fromStdString(pDrive->strRoot) : QString());
    if (g_bBatchMode)
        m_unsavedRun = std::move(entry);
    else
        m_pRecorder->Record(RunHistory::FromEnvironment(), std::move(entry));
}

void CBenchView::FinishRecords() { m_pRecorder->Finish(); }

void CBenchView::OnRunRecorded(const RunHistory::Result& result)
{
    // A queued run is told once per program (a script's documents share one): later runs join
    // the queue without a word. A lost run, and queued runs the database refused as this one
    // was recorded, are told each time: neither is ever tried again.
    static bool s_bToldQueued = false;
    using Outcome = RunHistory::Outcome;
    if (result.outcome == Outcome::Recorded ? result.strReason.isEmpty()
                                            : result.outcome == Outcome::Queued && s_bToldQueued)
        return;
    // A box in the middle of a run would hold its timed phases: it waits for the run's end.
    if (m_pStopDlg) {
        m_untoldRecord = result;
        return;
    }
    s_bToldQueued = s_bToldQueued || result.outcome == Outcome::Queued;
    const std::string strText =
        FillIn(result.outcome == Outcome::Recorded ? Translate("Messages", "这次运行已记入历史, 但有以下问题:\n%1")
               : result.outcome == Outcome::Queued
                   ? Translate("Messages", "这次运行暂时无法记入历史, 已排队, 下次运行时再写入:\n%1")
                   : Translate("Messages", "这次运行无法记入历史:\n%1"),
               {result.strReason.toStdString()});
    if (g_bBatchMode)
        WriteLogMessage(strText.c_str());
    else
        Messages().Show(strText, MessageIcon::Information);
}

void CBenchView::ShowProgress(const RunProgressState& state)
{
    // The dialog exists only while a run is up, whereas the sinks are told in any case.
    if (m_pStopDlg)
        m_pStopDlg->ShowProgress(state);
    for (RunProgressSink* pSink : m_aProgressSinks)
        pSink->ShowProgress(state);
}

void CBenchView::SetClock(Clock* pClock) { m_pRun->SetClock(pClock); }

void CBenchView::SetSectorSizeLookup(std::function<uint32_t(const std::string& strRoot)> lookup)
{
    m_pRun->SetSectorSizeLookup(std::move(lookup));
}

void CBenchView::WriteLogMessage(const char* pszMessage)
{
    // In place of a message box, so a failure is told where someone may be looking.
    if (m_pBatchEcho)
        m_pBatchEcho->Show(pszMessage, MessageIcon::None);
    AppendLogMessage(pszMessage);
}

void CBenchView::AppendLogMessage(const char* pszMessage)
{
    WriteLogEntry(LogMessageEntry(m_pRun->GetClock().Seconds(), m_pDocument->GetTitle(), pszMessage));
}

bool CBenchView::OnBatchSaved(bool bSaved)
{
    if (m_unsavedRun) {
        m_pRecorder->Record(RunHistory::FromEnvironment(), std::move(*m_unsavedRun));
        m_unsavedRun.reset();
    }
    // The outcome only goes to the log: the failed save has told why, and a finished item ends
    // its progress with a line of its own.
    if (!bSaved) {
        AppendLogMessage(TEXT_NOOP("Messages", "保存文档失败."));
        m_pDocument->SetModifiedFlag(false);
    } else if (m_runEnd == RunEnd::Completed) {
        AppendLogMessage(TEXT_NOOP("Messages", "已顺利完成测试."));
    }
    return bSaved && m_runEnd != RunEnd::IoFailed;
}

void CBenchView::WriteErrorDump()
{
    const CBenchDoc& doc = *m_pDocument;
    WriteLogEntry(LogErrorDumpEntry(m_pRun->GetClock().Seconds(), doc.GetTitle(), doc.m_chDrive, g_aCompareErrors,
                                    g_nCompareErrors));
}

void CBenchView::WriteLogEntry(const std::string& strEntry)
{
    const std::string strPath = LogFilePath(*m_pDocument, g_bBatchMode, m_strCommandLine);
    // An empty path is reported as a failed open without trying one.
    const LogResult result =
        strPath.empty() ? LogResult{LogResult::OpenFailed, ENOENT} : AppendLogEntry(strPath, strEntry);
    switch (result.status) {
    case LogResult::OpenFailed:
        Messages().Show(TEXT_NOOP("Messages", "无法打开日志文件."), MessageIcon::Stop);
        break;
    case LogResult::WriteFailed:
        Messages().Show(TEXT_NOOP("Messages", "写入日志文件出错."), MessageIcon::Stop);
        break;
    case LogResult::Written:
        // Only the success notice is left out in batch mode; both failures are shown in either
        // mode.
        if (!g_bBatchMode)
            Messages().Show(FillIn(Translate("Messages", "错误已被记录到\r\n%1"), {strPath}), MessageIcon::Information);
        break;
    }
}
