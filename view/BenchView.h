#pragma once
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/BenchDoc.h"
#include "engine/BenchRun.h"
#include "history/RunEntry.h"
#include "history/RunHistory.h"
#include "view/ExportFormats.h"

class QPainter;
class QPicture;
class QPixmap;
class QPrinter;
class SvgTexts;
class CStopDlg;
class CDetailsDlg;
class CTestFile;
class Clock;
class QtEventPump;
class RunProgressSink;
class MessageService;
class RunRecorder;
struct RunProgressState;

// Chart geometry in window coordinates of the view; arithmetic on it wraps modulo 2^16.
struct CHART_LAYOUT {
    uint16_t x, y, cx, cy;
    uint16_t yFirstBar, cyBar, cyRows, cyReadOffset;
    uint16_t cxClip, cyClip;
};

extern const uint32_t g_adwFullScale[12];
// The full scales offered: the table's twelve, then 5, 10, 20, 50 and 100 GB/s.
constexpr int FULL_SCALE_CHOICES = 17;
uint64_t FullScaleChoice(int i);
extern const char* const g_apszXferSize[15];
// A transfer size of 512-byte units as the table's rows name it: "4.0" (KB).
QString XferSizeLabel(uint32_t dwXferUnits);

// The run's refusal of a first transfer size above the last ("启始传输大小 8.0 KB 大于结束传输大小
// 4.0 KB.  测试未运行.", in the interface's language); empty for sizes in order.
std::string XferOrderRefusal(uint16_t wXferFrom, uint16_t wXferTo);

// What the view needs of the frame around it: commands posted to it (a queued call).
class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    virtual void OnCommand(int nID) = 0;
};

// The form view: the settings controls, the results chart and table, the run, printing.
// Its operations are split over several files by concern:
//   BenchView.cpp          form, handlers, OnInitialUpdate, OnUpdate, resize to fit
//   BenchViewChart.cpp     chart, table, full scale
//   BenchViewRun.cpp       OnStart, the log
//   BenchViewAdapters.cpp  adapter and stripe-group lists
//   BenchViewPrint.cpp     capture and printing
class CBenchView : public QWidget, public FormTextSource {
    Q_OBJECT
public:
    explicit CBenchView(CBenchDoc* pDocument, QWidget* pParent = nullptr);
    ~CBenchView() override;

    CBenchDoc* GetDocument() const { return m_pDocument; }
    void SetCommandTarget(CommandTarget* pTarget) { m_pCommandTarget = pTarget; }
    // Queues the command for the frame, as a posted WM_COMMAND would be.
    void PostCommand(int nID);

    // Controls by their identifier; every control's objectName is its identifier.
    QWidget* control(int nID) const;
    template <class T> T* control(int nID) const { return qobject_cast<T*>(control(nID)); }
    QString GetDlgItemText(int nID) const;
    void SetDlgItemText(int nID, const QString& strText);
    // The texts that stay in their controls until the save, in code page 936. SetFormText shows
    // the bytes; GetFormText gives them back unchanged while the control still shows what they
    // were shown as (an edit undone is none), a chosen list item's own bytes, and otherwise
    // converts what the control holds.
    void SetFormText(int nID, const std::string& strBytes);
    std::string GetFormText(int nID) const;
    FormTexts GetFormTexts() const override;

    // Form.
    void OnInitialUpdate();
    void OnUpdate();
    void OnSelchangeDrive();
    void OnSelchangeXferFrom();
    void OnSelchangeXferTo();
    void OnSelchangeTotalLength();
    void OnDirectIO();
    void OnForceWrite();
    void OnSelchangeQueueDepth();
    void OnSelchangePattern();
    void OnIoModeClicked();
    void OnContinuousClicked();
    void OnTextChanged();
    void OnResizeToFit();
    bool OnUpdateResizeToFit() const { return m_bResized; }
    bool SelectDocumentDrive();

    // Chart and table.
    CHART_LAYOUT GetChartLayout() const;
    void DrawRateBar(int nIndex, QPainter* pDC);   // nullptr: repaint just that bar now
    void RedrawChart();
    void SetFullScale(uint64_t dwFullScale);
    // A new rate in full; the record's m_dwMaxRate gets it held at 32 bits.
    void UpdateMaxRate(uint64_t qwRate);
    void OnScaleFactor();
    void OnDraw(QPainter& dc, const QRect& rcClip);
    void UpdateResults();                           // the results steps of OnUpdate
    void SetAxisLabels(uint64_t dwFullScale);       // the axis labels 1053..1063 and the caption only
    // The largest rate shown, in full. It goes with the record's m_dwMaxRate: whoever starts the
    // choice afresh (the run, an update, the scale dialog) clears that, and so this too.
    void OnViewDetails();                           // 查看 → 详细数据, the details window
    CDetailsDlg* GetDetailsDlg() const;             // null until first shown
    uint64_t GetMaxRate() const { return m_pDocument->m_dwMaxRate ? m_qwMaxRate : 0; }

    // Run and log.
    void OnStart();
    void WriteLogMessage(const char* pszMessage);   // UTF-8
    void WriteErrorDump();                          // the comparison error table
    // After the save that a batch run asked for: logs how the item ended, and gives up unsaved
    // results, since nobody is there to be asked about them. True when the item counts as run.
    bool OnBatchSaved(bool bSaved);
    // Waits for the runs still being recorded (each database call is bounded) and tells what
    // became of them: before the window goes, so that none is lost.
    void FinishRecords();
    // The program's command-line text (UTF-8), which names a batch run's log.
    void SetCommandLine(const std::string& strCommandLine) { m_strCommandLine = strCommandLine; }
    // Where a batch run's log messages are shown as well (not owned; null: nowhere), for when
    // nobody reads the log while the run lasts.
    void SetBatchEcho(MessageService* pEcho) { m_pBatchEcho = pEcho; }
    // Whether the frame is placed on its screen, shrunk to it where larger; not where nobody
    // watches, on a stand-in screen that would only cut the printed picture short.
    void SetScreenFit(bool bScreenFit) { m_bScreenFit = bScreenFit; }
    // Shown the run's progress beside the stop dialog (not owned; each must outlive the view's runs).
    void AddProgressSink(RunProgressSink* pSink) { m_aProgressSinks.push_back(pSink); }
    // Seams for tests: the clock that the run and the log read (not owned; nullptr: the wall
    // clock), and the drive's sector-size lookup (an empty one restores it).
    void SetClock(Clock* pClock);
    void SetSectorSizeLookup(std::function<uint32_t(const std::string& strRoot)> lookup);

    // Adapters and stripe groups.
    // Fills 1010 and 1019 (once per program run); false when discovery failed and the
    // exit command was posted.
    bool FillAdapterLists();
    void OnSelchangeAdapter();
    void OnSelchangeStripeGroup();

    // Printing.
    // Captures the frame; with bDialog also asks where to print (false: cancelled).
    bool OnPreparePrinting(QPrinter& printer, bool bDialog);
    bool CaptureFrame();
    void OnPrint(QPainter& painter, QPrinter& printer);
    // A second page with the details table, when the document has full figures; the first
    // page stays the picture of the frame alone.
    bool HasDetailsPage() const;
    void OnPrintDetails(QPainter& painter, QPrinter& printer);
    void OnFilePrint();          // 57607: the print dialog
    bool OnFilePrintDirect();    // 57608: the default printer (or a PDF), no dialog; true when printed
    void OnFilePrintPreview();   // 57609
    static void OnFilePrintSetup(QWidget* pParent);   // 57606

    // Export: the results in a format of that suffix, the record's data under the document's
    // title or the chart as shown (empty for a suffix of no such format); the table to the
    // clipboard as tab-separated text.
    static constexpr unsigned EXPORT_CONTENTS = EXPORT_DOCUMENTS | EXPORT_PICTURE;
    QByteArray ExportBytes(const QString& strFormat, const BenchRecord& record);
    QString TableText() const;
    void OnEditCopy();

    // Context help: the help page's section for a control of the form or a widget inside one,
    // or for where in the form it lies; empty for a widget outside the form.
    QString HelpTopicFor(const QWidget* pWidget) const;

    // Members (names as the program has always had them).
    QRect m_rcNormal;
    bool m_bResized = false;
    int32_t m_nUpdating = 0;
    uint64_t m_dwFullScale = 10000000;   // 64 bits: rates above 2,000,000,000 need 5,000,000,000
    QRect m_rcReadKey, m_rcWriteKey;
    int32_t m_nScaleIndex = -1;
    CHART_LAYOUT m_Layout{};
    CStopDlg* m_pStopDlg = nullptr;
    std::unique_ptr<QPixmap> m_pCapture;

signals:
    // A click on the form in context-help mode: the section of the help page to open.
    void HelpRequested(const QString& strTopic);

protected:
    bool event(QEvent* pEvent) override;   // context help on every control
    void paintEvent(QPaintEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;   // Enter presses the default button

private:
    CBenchDoc* m_pDocument;
    CommandTarget* m_pCommandTarget = nullptr;
    std::map<int, QWidget*> m_controls;
    // What SetFormText showed: the bytes, and the control's text for them as read back.
    struct ShownText {
        std::string strBytes;
        QString strShown;
    };
    std::map<int, ShownText> m_shownTexts;

    // Form (BenchView.cpp).
    void CreateControls();
    void FillDriveList();
    // Resizes the frame so that the form fits its scroll area, however large that makes it.
    void FitFrameToForm();
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;   // the viewport's resizes, the frame's show
    bool m_bFitting = false;   // a resize to fit is in progress
    bool m_bPlaced = false;    // the frame has been centred once
    bool m_bScreenFit = true;
    QSize m_fitWhileHidden;    // the frame's size from the last fit, when it was made hidden

    // Chart and table (BenchViewChart.cpp).
    // Writes the numbers of a column in the smallest unit, from the base one up, in which all
    // of them fit, and shows the unit under the column. A read the run did not reach shows the
    // number stored in its place with bStoredReads (an opened document, as it always has), and
    // nothing without (during a run).
    void ShowRateColumn(bool bRead, bool bStoredReads);
    void ShowRunUnits();            // the run's unit, thousands, under the emptied columns
    void SetRowToolTip(int nRow);   // the row's full figures
    void RefreshDetails();          // the details window, when it is open
    QPointer<CDetailsDlg> m_pDetails;
    uint64_t m_qwMaxRate = 0;       // see GetMaxRate
    uint32_t m_dwRateBase = 1000;   // the table counts thousands during a run, 1024s after an open

    // Run and log (BenchViewRun.cpp).
    class RunHost;
    void WriteLogEntry(const std::string& strEntry);
    void AppendLogMessage(const char* pszMessage);   // the entry only, without the echo
    MessageService* m_pBatchEcho = nullptr;
    // Keeps the finished run in the results history, off the window's thread; in a script only
    // once its document is saved, so that a database that hangs or fails cannot cost it.
    void RecordRun();
    // A run that could not be kept is told once per program.
    void OnRunRecorded(const RunHistory::Result& result);
    std::string m_strCommandLine;
    void ShowProgress(const RunProgressState& state);
    std::vector<RunProgressSink*> m_aProgressSinks;
    std::unique_ptr<CBenchRun> m_pRun;         // the timed run
    std::unique_ptr<QtEventPump> m_pPump;      // keeps the window alive during a run
    std::unique_ptr<CTestFile> m_pTestFile;    // the channel; closed before the pump goes
    RunEnd m_runEnd = RunEnd::IoFailed;        // how the last batch run ended; nothing ran counts as failed
    std::optional<RunEntry> m_unsavedRun;      // a batch run's entry, recorded after the save
    std::optional<RunHistory::Result> m_untoldRecord;   // arrived during a run, told after it
    std::unique_ptr<RunRecorder> m_pRecorder;

    // Export (BenchViewExport.cpp).
    QRect ResultsRect() const;
    // With pTexts, the labels' texts go there rather than onto the painter.
    void RenderResults(QPainter& painter, SvgTexts* pTexts = nullptr);
    ExportPicture ResultsPicture();

    // Printing (BenchViewPrint.cpp): the frame as its widgets drew themselves at the capture,
    // played back onto the page at the printer's resolution; empty where recording failed,
    // and then the screen capture is printed.
    std::unique_ptr<QPicture> m_pFramePicture;
    QString m_strPrintTitle;   // the frame's title at the capture
    void PrintTitle(QPainter& painter, QPrinter& printer, const QRect& rcPicture);
};
