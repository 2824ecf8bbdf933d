#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPicture>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QSettings>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <numeric>

#include "engine/Globals.h"
#include "engine/ResultRows.h"
#include "platform/MessageService.h"
#include "platform/Translate.h"
#include "view/BenchView.h"
#include "view/ExportFile.h"
#include "view/FiguresText.h"
#include "errors/FormBuilder.h"
#include "errors/ScreenFit.h"
#include "view/PrintLayout.h"

namespace {

const char* const PREVIEW_PAGES_KEY = "Settings/PreviewPages";

// One printer for the whole program, so that the print setup's choice holds for every later
// print. Released with the application object, while print support is still there.
QPrinter& ThePrinter()
{
    static QPrinter* s_pPrinter = nullptr;
    if (!s_pPrinter) {
        s_pPrinter = new QPrinter(QPrinter::HighResolution);
        // A PDF has no unprintable edge; the picture keeps its own margins.
        if (s_pPrinter->outputFormat() == QPrinter::PdfFormat)
            s_pPrinter->setPageMargins(QMarginsF());
        qAddPostRoutine([] {
            delete s_pPrinter;
            s_pPrinter = nullptr;
        });
    }
    return *s_pPrinter;
}

// Where the page goes when no printer is configured: beside the document, or in the home
// folder for one never saved.
QString PdfPathFor(const CBenchDoc& doc)
{
    const QString strPath = QString::fromStdString(doc.GetPathName());
    if (strPath.isEmpty()) {
        QString strTitle = QString::fromStdString(doc.GetTitle());
        if (strTitle.isEmpty())
            strTitle = QStringLiteral("Quorvex");
        return QDir::home().filePath(strTitle + QStringLiteral(".pdf"));
    }
    const QFileInfo info(strPath);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".pdf"));
}

void PrepareTarget(QPrinter& printer, const CBenchDoc& doc)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        return;
    // Changing the format resets the page set-up, so only when it differs.
    if (printer.outputFormat() != QPrinter::PdfFormat)
        printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(PdfPathFor(doc));
}

// Tells where a file went, or that printing failed, and why where the file could not be
// written. A script has no one to read a message box, and these are not the run's messages
// that its log keeps.
void ReportPrinted(const QPrinter& printer, bool bPrinted, const std::string& strReason)
{
    const bool bFile = printer.outputFormat() == QPrinter::PdfFormat;
    if (bPrinted && !bFile)
        return;
    const QString strTarget = bFile ? QDir::toNativeSeparators(printer.outputFileName()) : printer.printerName();
    const char* pszText = bPrinted            ? TEXT_NOOP("Messages", "已打印到 %1")
                          : strReason.empty() ? TEXT_NOOP("Messages", "无法打印到 %1")
                                              : TEXT_NOOP("Messages", "无法打印到 %1: %2.");
    const std::string strText = FillIn(Translate("Messages", pszText), {strTarget.toStdString(), strReason});
    const MessageIcon icon = bPrinted ? MessageIcon::Information : MessageIcon::Stop;
    if (g_bBatchMode)
        StderrMessageService().Show(strText, icon);
    else
        Messages().Show(strText, icon);
}

// Runs pending events until the frame's window is on the screen and painted; a window that
// never maps is captured as it is after a short while. The events may close the frame.
void PaintFrameNow(const QPointer<QWidget>& pFrame)
{
    QCoreApplication::processEvents();
    if (!pFrame)
        return;
    const QPointer<QWindow> pWindow = pFrame->windowHandle();
    QElapsedTimer timer;
    timer.start();
    while (pWindow && !pWindow->isExposed() && timer.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    QCoreApplication::processEvents();
    if (pFrame)
        pFrame->repaint();
}

// The frame as the screen shows it, clipped to the screen. Only a platform whose screen
// holds the pixels can be read back; elsewhere (offscreen, Wayland) the frame paints itself.
QPixmap GrabFrame(QWidget* pFrame)
{
    QScreen* pScreen = pFrame->screen();
    if (pScreen && QGuiApplication::platformName() == QLatin1String("xcb")) {
        const QRect rcScreen = pScreen->geometry();
        const QRect rcFrame = pFrame->frameGeometry().intersected(rcScreen);
        if (rcFrame.isEmpty())
            return {};
        QPixmap pixmap = pScreen->grabWindow(0, rcFrame.x() - rcScreen.x(), rcFrame.y() - rcScreen.y(),
                                             rcFrame.width(), rcFrame.height());
        if (!pixmap.isNull())
            return pixmap;
    }
    return pFrame->grab();
}

// The picture of the frame, and the details after it when the document has them; written
// before this returns (the command line ends the program right after).
bool PrintOnePage(CBenchView& view, QPrinter& printer, std::string& strReason)
{
    return PrintPages(printer, [&view, &printer] {
        QPainter painter;
        if (!painter.begin(&printer))
            return false;
        view.OnPrint(painter, printer);
        if (view.HasDetailsPage() && printer.newPage())
            view.OnPrintDetails(painter, printer);
        return painter.end();
    }, strReason);
}

}  // namespace

bool CBenchView::OnPreparePrinting(QPrinter& printer, bool bDialog)
{
    if (!CaptureFrame())
        return false;   // the frame closed while it was being painted: nothing left to print
    if (!bDialog)
        return true;
    QPrintDialog dlg(&printer, window());
    dlg.setMinMax(1, HasDetailsPage() ? 2 : 1);
    return dlg.exec() == QDialog::Accepted;
}

// Painting runs pending events, among them a posted exit (a script item whose drive is
// missing): then the frame and this view are gone, and false says so.
bool CBenchView::CaptureFrame()
{
    m_pCapture = std::make_unique<QPixmap>();
    const QPointer<QWidget> pFrame = window();
    const QPointer<CBenchView> pSelf = this;
    pFrame->show();
    PaintFrameNow(pFrame);
    if (!pSelf || !pFrame)
        return false;
    *m_pCapture = GrabFrame(pFrame);
    m_strPrintTitle = pFrame->windowTitle();
    m_pFramePicture = std::make_unique<QPicture>();
    QPainter recorder(m_pFramePicture.get());
    // The tool bar's icons are pictures of lines too: JPEG would blur them.
    recorder.setRenderHint(QPainter::LosslessImageRendering);
    pFrame->render(&recorder);
    recorder.end();
    m_pFramePicture->setBoundingRect(QRect(QPoint(), pFrame->size()));
    return true;
}

// The page's metrics are the paint device's: the printable area in device pixels, with the
// painter's origin at its top-left corner, and the resolution the painter draws at. The
// preview's printer reports the same, so the preview shows the printed page.
void CBenchView::OnPrint(QPainter& painter, QPrinter& printer)
{
    if (!m_pCapture)
        return;
    const PrintPage page{printer.width(), printer.height(), printer.logicalDpiX(), printer.logicalDpiY()};
    const bool bSharp = m_pFramePicture && !m_pFramePicture->isNull();
    // The recorded frame in the frame's own pixels; the screen capture in the screen's.
    const QSize size = bSharp ? m_pFramePicture->boundingRect().size() : m_pCapture->size();
    const PrintRect rc = FitPictureToPage(page, size.width(), size.height());
    if (rc.IsEmpty())
        return;
    const QRect rcPage(int(rc.nLeft), int(rc.nTop), int(rc.nWidth), int(rc.nHeight));
    PrintTitle(painter, printer, rcPage);
    if (bSharp) {
        painter.save();
        painter.setClipRect(rcPage);
        painter.translate(rcPage.topLeft());
        // Playing a picture back scales it by the device's resolution over the picture's.
        const QPicture& picture = *m_pFramePicture;
        painter.scale(double(rc.nWidth) * picture.logicalDpiX() / (double(size.width()) * printer.logicalDpiX()),
                      double(rc.nHeight) * picture.logicalDpiY() / (double(size.height()) * printer.logicalDpiY()));
        painter.drawPicture(0, 0, picture);
        painter.restore();
        return;
    }
    // A screen picture of text and lines: JPEG would blur it.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    painter.drawPixmap(rcPage, *m_pCapture);
}

// The frame's title, which names the document, as its title bar shows it: the picture has no title
// bar. On one line in the top margin, just above the picture and aligned with it.
void CBenchView::PrintTitle(QPainter& painter, QPrinter& printer, const QRect& rcPicture)
{
    if (m_strPrintTitle.isEmpty())
        return;
    QFont font = FormBuilder::DialogFont();
    font.setPointSize(10);
    const QFontMetrics fm(font, &printer);
    const QRect rcTitle(rcPicture.left(), rcPicture.top() - fm.height() * 5 / 4, rcPicture.width(), fm.height());
    painter.save();
    painter.setFont(font);
    painter.drawText(rcTitle, Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(m_strPrintTitle, Qt::ElideMiddle, rcTitle.width()));
    painter.restore();
}

bool CBenchView::HasDetailsPage() const { return m_pDocument->m_bFigures && !ResultRows(*m_pDocument).empty(); }

// The details table in text, within the same margins as the picture: three quarters of an inch.
void CBenchView::OnPrintDetails(QPainter& painter, QPrinter& printer)
{
    const int nMarginX = printer.logicalDpiX() * 3 / 4, nMarginY = printer.logicalDpiY() * 3 / 4;
    const QRect rcPage(nMarginX, nMarginY, printer.width() - 2 * nMarginX, printer.height() - 2 * nMarginY);
    if (rcPage.isEmpty())
        return;
    QFont font = FormBuilder::DialogFont();
    font.setPointSizeF(9);
    painter.save();
    painter.setFont(font);
    const QFontMetrics fm(font, &printer);
    const int nLine = fm.height() * 5 / 4;
    int y = rcPage.top();
    const QString strTitle = tr("详细数据 - ") + QString::fromStdString(m_pDocument->GetTitle());
    painter.drawText(QRect(rcPage.left(), y, rcPage.width(), nLine), Qt::AlignLeft | Qt::AlignVCenter, strTitle);
    y += nLine;
    const QRect rcContext = painter.boundingRect(QRect(rcPage.left(), y, rcPage.width(), rcPage.height()),
                                                 Qt::TextWordWrap, ContextText(*m_pDocument));
    painter.drawText(rcContext, Qt::TextWordWrap, ContextText(*m_pDocument));
    y = rcContext.bottom() + nLine;

    const QStringList header = DetailsHeader();
    const std::vector<QStringList> aRows = DetailsRows(*m_pDocument);
    std::vector<int> aWidths(size_t(header.size()), 0);
    for (int c = 0; c < header.size(); ++c) {
        aWidths[size_t(c)] = fm.horizontalAdvance(header[c]);
        for (const QStringList& row : aRows)
            aWidths[size_t(c)] = std::max(aWidths[size_t(c)], fm.horizontalAdvance(row[c]));
    }
    const int nGap = fm.horizontalAdvance(QStringLiteral("  "));
    const int nTableWidth = std::accumulate(aWidths.begin(), aWidths.end(), 0) + nGap * int(header.size() - 1);
    const auto drawRow = [&](const QStringList& cells) {
        int x = rcPage.left();
        for (int c = 0; c < cells.size(); ++c) {
            const Qt::Alignment align = (c < 2 ? Qt::AlignHCenter : Qt::AlignRight) | Qt::AlignVCenter;
            painter.drawText(QRect(x, y, aWidths[size_t(c)], nLine), int(align), cells[c]);
            x += aWidths[size_t(c)] + nGap;
        }
        y += nLine;
    };
    drawRow(header);
    painter.drawLine(rcPage.left(), y, rcPage.left() + std::min(nTableWidth, rcPage.width()), y);
    for (const QStringList& row : aRows) {
        if (y + nLine > rcPage.bottom())
            break;   // 30 rows at 9 points fit any page with room to spare
        drawRow(row);
    }
    painter.restore();
}

void CBenchView::OnFilePrint()
{
    QPrinter& printer = ThePrinter();
    PrepareTarget(printer, *GetDocument());
    if (!OnPreparePrinting(printer, true))
        return;
    std::string strReason;
    const bool bPrinted = PrintOnePage(*this, printer, strReason);
    ReportPrinted(printer, bPrinted, strReason);
}

bool CBenchView::OnFilePrintDirect()
{
    QPrinter& printer = ThePrinter();
    PrepareTarget(printer, *GetDocument());
    if (!OnPreparePrinting(printer, false))
        return false;
    std::string strReason;
    const bool bPrinted = PrintOnePage(*this, printer, strReason);
    ReportPrinted(printer, bPrinted, strReason);
    return bPrinted;
}

void CBenchView::OnFilePrintPreview()
{
    QPrinter& printer = ThePrinter();
    PrepareTarget(printer, *GetDocument());
    if (!OnPreparePrinting(printer, false))
        return;
    QPrintPreviewDialog dlg(&printer, window());
    dlg.setWindowTitle(tr("打印预览"));
    KeepOnScreen(&dlg);
    bool bPrinted = true;
    std::string strReason;
    connect(&dlg, &QPrintPreviewDialog::paintRequested, this, [this, &bPrinted, &strReason](QPrinter* pPrinter) {
        bPrinted = PrintOnePage(*this, *pPrinter, strReason);
    });
    // The preview keeps whether it showed one page or two, from one preview to the next.
    QSettings settings;
    auto* pPreview = dlg.findChild<QPrintPreviewWidget*>();
    if (pPreview && settings.value(PREVIEW_PAGES_KEY, 1).toInt() == 2)
        pPreview->setViewMode(QPrintPreviewWidget::FacingPagesView);
    // The preview's own print button prints through the same printer and accepts the dialog.
    const bool bAccepted = dlg.exec() == QDialog::Accepted;
    if (pPreview)
        settings.setValue(PREVIEW_PAGES_KEY, pPreview->viewMode() == QPrintPreviewWidget::FacingPagesView ? 2 : 1);
    if (bAccepted)
        ReportPrinted(printer, bPrinted, strReason);
}

void CBenchView::OnFilePrintSetup(QWidget* pParent)
{
    QPageSetupDialog dlg(&ThePrinter(), pParent);
    dlg.exec();
}
