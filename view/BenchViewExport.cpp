#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPainter>

#include "view/BenchView.h"
#include "view/ExportFormats.h"
#include "view/Resource.h"
#include "view/SvgTexts.h"

namespace {

// Pixels per layout pixel of the PNG: sharp on high-resolution screens and in documents.
constexpr int PNG_SCALE = 2;

}

QRect CBenchView::ResultsRect() const { return control(IDC_RESULTS_GROUP)->geometry(); }

// The results area as the form shows it (legend, bars, grid, table, axis), drawn by the widgets
// themselves onto the target, so that on a vector target text stays text.
void CBenchView::RenderResults(QPainter& painter, SvgTexts* pTexts)
{
    const QRect rc = ResultsRect();
    painter.fillRect(QRect(QPoint(), rc.size()), palette().window());
    if (!pTexts) {
        render(&painter, QPoint(), QRegion(rc), DrawChildren);
        return;
    }
    // The view's own painting (chart, bars, swatches), then its children in their stacking
    // order: a label as a text in its box, placed by its alignment; the others as they draw.
    render(&painter, QPoint(), QRegion(rc), RenderFlags());
    for (QWidget* pChild : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (pChild->isHidden() || !pChild->geometry().intersects(rc))
            continue;
        const QRect rcChild = pChild->geometry().translated(-rc.topLeft());
        if (const auto* pLabel = qobject_cast<const QLabel*>(pChild)) {
            painter.setFont(pLabel->font());
            painter.setPen(pLabel->palette().color(pLabel->isEnabled() ? QPalette::Active : QPalette::Disabled,
                                                   pLabel->foregroundRole()));
            pTexts->Add(painter, pLabel->contentsRect().translated(rcChild.topLeft()), pLabel->alignment(), pLabel->text());
        } else {
            pChild->render(&painter, rcChild.topLeft(), QRegion(), DrawChildren);
        }
    }
}

ExportPicture CBenchView::ResultsPicture()
{
    return {ResultsRect().size(), QString::fromStdString(GetDocument()->GetTitle()), PNG_SCALE, logicalDpiX(),
            [this](QPainter& painter, SvgTexts* pTexts) { RenderResults(painter, pTexts); }};
}

QByteArray CBenchView::ExportBytes(const QString& strFormat, const BenchRecord& record)
{
    const ExportFormat* pFormat = FindExportFormat(strFormat, EXPORT_CONTENTS);
    if (!pFormat)
        return {};
    return ::ExportBytes(*pFormat, {{{record, QString::fromStdString(GetDocument()->GetTitle())}}, nullptr, ResultsPicture()});
}

// The table as it stands, one line per row shown: size, write, read, each rate column headed
// with the unit shown under it.
QString CBenchView::TableText() const
{
    const auto heading = [this](const QString& strName, int nUnitID) {
        const QString strUnit = GetDlgItemText(nUnitID);
        return strName + (strUnit.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(strUnit));
    };
    QString strText = QStringLiteral("%1\t%2\t%3\n")
                          .arg(tr("KB"), heading(tr("写入"), IDC_WRITE_UNIT), heading(tr("读取"), IDC_READ_UNIT));
    for (int r = 0; r < CHART_ROWS; ++r) {
        const QStringList cells{GetDlgItemText(IDC_ROW_LABEL_FIRST + r), GetDlgItemText(IDC_WRITE_RATE_FIRST + r),
                                GetDlgItemText(IDC_READ_RATE_FIRST + r)};
        if (!cells.join(QString()).isEmpty())
            strText += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return strText;
}

void CBenchView::OnEditCopy() { QApplication::clipboard()->setText(TableText()); }
