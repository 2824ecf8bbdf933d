/*
 * Shows the table of comparison errors in a modal dialog of fixed size, one tabbed line per error.
 * The constructor lays out the controls in dialog units; DoModal then reads the table into the
 * list and runs the dialog. Each way out ends in done(), whose number is DoModal's result.
 */
#include "errors/ErrorDlg.h"

#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTextOption>

#include "engine/Globals.h"
#include "errors/DefaultButton.h"
#include "errors/DialogIds.h"
#include "errors/FormBuilder.h"
#include "errors/LogFile.h"
#include "errors/ScreenFit.h"

namespace {

// Draws a list line with its tabs expanded to fixed stops, as a list box with tab stops does.
class TabStopDelegate : public QStyledItemDelegate {
public:
    TabStopDelegate(QList<qreal> aStops, QObject* pParent) : QStyledItemDelegate(pParent), m_aStops(std::move(aStops)) {}

    void paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString strText = opt.text;
        // The style draws background and selection from this copy; with the text left in, it would
        // draw that as well, without the tab stops.
        opt.text.clear();
        const QStyle* pStyle = opt.widget ? opt.widget->style() : nullptr;
        if (pStyle)
            pStyle->drawControl(QStyle::CE_ItemViewItem, &opt, pPainter, opt.widget);
        QTextOption textOption;
        textOption.setTabArray(m_aStops);
        textOption.setWrapMode(QTextOption::NoWrap);
        pPainter->save();
        pPainter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        pPainter->drawText(QRectF(opt.rect).adjusted(2, 0, 0, 0), strText, textOption);
        pPainter->restore();
    }

private:
    QList<qreal> m_aStops;
};

} // namespace

CErrorDlg::CErrorDlg(QWidget* pParent) : QDialog(pParent)
{
    setObjectName(QString::number(IDD_ERRORS));
    setWindowTitle(tr("I/O 比较错误"));
    KeepOnScreen(this);
    // The dialog and the form need the same font, since the form derives its units from the font's
    // measures.
    const QFont font = FormBuilder::DialogFont();
    setFont(font);
    const FormBuilder form(font);
    setFixedSize(form.MapX(255), form.MapY(138));

    form.Place(new QLabel(tr("在测试时出现以下错误:"), this), 7, 3, 138, 8);
    form.Place(new QLabel(tr("转移大小 (kb):"), this), 7, 16, 59, 8);
    form.Place(new QLabel(tr("缓冲指数:"), this), 71, 16, 41, 8);
    form.Place(new QLabel(tr("预期值:"), this), 122, 16, 53, 8);
    form.Place(new QLabel(tr("实际值:"), this), 186, 16, 43, 8);

    m_pList = form.Place(new QListWidget(this), 7, 26, 241, 84);
    m_pList->setObjectName(QString::number(IDC_ERROR_LIST));
    m_pList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_pList->setUniformItemSizes(true);

    auto* pOk = form.Place(new DefaultButton(tr("确定(&O)"), this), 70, 118, 50, 14);
    pOk->setObjectName(QString::number(IDOK));
    auto* pLog = form.Place(new QPushButton(tr("记录日志到文件(&L)"), this), 135, 118, 77, 14);
    pLog->setObjectName(QString::number(IDC_LOG_TO_FILE));

    connect(pOk, &QPushButton::clicked, this, [this] { done(IDOK); });
    connect(pLog, &QPushButton::clicked, this, &CErrorDlg::OnLogToFile);
}

int CErrorDlg::DoModal()
{
    OnInitDialog();
    return exec();
}

void CErrorDlg::OnInitDialog()
{
    // Tab stops in dialog units, lined up with the column headings.
    const FormBuilder form(font());
    QList<qreal> aStops;
    // Counted from the text's start in the list, whose left edge is at 7: 69, 120 and 185 lie just
    // left of the headings at 71, 122 and 186.
    for (int nDlu : {62, 113, 178})
        aStops.append(form.MapX(nDlu));
    // The view does not own its delegate, so the list is made its parent and deletes it.
    m_pList->setItemDelegate(new TabStopDelegate(aStops, m_pList));

    // Without this, a second DoModal would append the table to the lines of the first.
    m_pList->clear();
    QStringList lines;
    for (int i = 0; i < g_nCompareErrors; ++i)
        lines.append(QString::fromStdString(FormatCompareError(g_aCompareErrors[i], "\t")));
    m_pList->addItems(lines);
}

// LOG_TO_FILE equals QDialog::Rejected, so callers must compare the number and not take 0 for a
// cancel.
void CErrorDlg::OnLogToFile() { done(LOG_TO_FILE); }

// The base class would end with 0, which here means "log to file"; IDCANCEL keeps closing distinct
// from it.
void CErrorDlg::reject() { done(IDCANCEL); }
