#include "view/StopDlg.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <qdrawutil.h>

#include "engine/Globals.h"
#include "engine/RunProgress.h"
#include "errors/DefaultButton.h"
#include "errors/FormBuilder.h"
#include "errors/ScreenFit.h"
#include "view/BenchView.h"
#include "view/Resource.h"

CStopDlg::CStopDlg(CBenchView* pView) : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint), m_pView(pView)
{
    setObjectName(QString::number(IDD_STOP));
    const QFont font = FormBuilder::DialogFont();
    setFont(font);
    const FormBuilder form(font);
    setFixedSize(form.MapX(133), form.MapY(72));
    form.Place(new QLabel(tr("Benchmark 正在处理.  请稍候...."), this), 4, 3, 126, 8);
    m_pCancel = form.Place(new DefaultButton(tr("取消"), this), 41, 17, 50, 14);
    m_pCancel->setObjectName(QString::number(IDCANCEL));
    connect(m_pCancel, &QPushButton::clicked, this, &CStopDlg::OnCancel);

    m_pPhase = form.Place(new QLabel(this), 4, 36, 126, 8);
    m_pBar = form.Place(new QProgressBar(this), 4, 46, 126, 10);
    m_pBar->setRange(0, 0);   // busy until the first phase says how far it is
    m_pBar->setFormat(QString());
    m_pTimeLeft = form.Place(new QLabel(this), 4, 59, 126, 8);
    for (auto [pWidget, nID] : {std::pair<QWidget*, int>{m_pPhase, IDC_PROGRESS_PHASE}, {m_pBar, IDC_PROGRESS_BAR},
                                {m_pTimeLeft, IDC_PROGRESS_LEFT}})
        pWidget->setObjectName(QString::number(nID));
}

void CStopDlg::ShowProgress(const RunProgressState& state)
{
    m_pPhase->setText(QString::fromStdString(ProgressPhaseText(state)));
    m_pBar->setRange(0, state.nBarMaximum);
    m_pBar->setValue(state.nBarValue);
    // The bar's text is its own, not a percentage.
    m_pBar->setFormat(QString::fromStdString(ProgressPassText(state)));
    m_pTimeLeft->setText(QString::fromStdString(ProgressTimeLeftText(state)));
    // Drawn now, between phases or at a look at the queue, rather than at some later transfer.
    repaint();
}

void CStopDlg::OnCancel()
{
    g_bStopRequested = true;
    done(IDCANCEL);
}

void CStopDlg::showEvent(QShowEvent* pEvent)
{
    QDialog::showEvent(pEvent);
    if (!m_bInitialised) {
        m_bInitialised = true;
        OnInitDialog();
    }
}

void CStopDlg::OnInitDialog()
{
    // Centred across the view, level with its top edge.
    const QPoint ptView = m_pView->mapToGlobal(QPoint(0, 0));
    move(ptView.x() + (m_pView->width() - frameGeometry().width()) / 2, ptView.y());
    // The view's top may lie off the screen, in a frame larger than it.
    FitOnScreen(this);
    CBenchView* pView = m_pView;
    QMetaObject::invokeMethod(pView, [pView] { pView->OnStart(); }, Qt::QueuedConnection);
}

bool CStopDlg::event(QEvent* pEvent)
{
    // F1 does nothing while a run goes on: keep it from the application's help shortcut.
    if (pEvent->type() == QEvent::ShortcutOverride || pEvent->type() == QEvent::KeyPress) {
        if (static_cast<QKeyEvent*>(pEvent)->key() == Qt::Key_F1) {
            pEvent->accept();
            return true;
        }
    }
    if (pEvent->type() == QEvent::WhatsThis || pEvent->type() == QEvent::EnterWhatsThisMode)
        return true;
    return QDialog::event(pEvent);
}

void CStopDlg::paintEvent(QPaintEvent*)
{
    // The modal frame that the window manager does not draw for a frameless window.
    QPainter painter(this);
    qDrawWinPanel(&painter, rect(), palette(), false);
}
