#include "view/DriveCombo.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QToolTip>
#include <algorithm>
#include <vector>

#include "platform/Drives.h"
#include "platform/RunContext.h"
#include "platform/Translate.h"

namespace {

const QString ELLIPSIS = QStringLiteral("…");

// "[-c-] ", the start that every drive item has.
constexpr int ITEM_PREFIX = 6;

// "/home/…/bench": the root with folders from its middle left out, the last folder kept first,
// then folders from the start and the end in turn while the text fits. Where not even the last
// folder fits, as much of its end as does: the end names the drive's folder.
QString ShortenedRoot(const QString& strRoot, const QFontMetrics& fm, int nWidth)
{
    if (fm.horizontalAdvance(strRoot) <= nWidth)
        return strRoot;
    const QStringList aFolders = strRoot.split('/', Qt::SkipEmptyParts);
    const auto candidate = [&](qsizetype nHead, qsizetype nTail) {
        const QString strHead = nHead ? '/' + aFolders.first(nHead).join('/') + '/' : QString();
        return strHead + ELLIPSIS + '/' + aFolders.last(nTail).join('/');
    };
    QString strBest;
    qsizetype nHead = 0, nTail = 1;
    while (nHead + nTail < aFolders.size() && fm.horizontalAdvance(candidate(nHead, nTail)) <= nWidth) {
        strBest = candidate(nHead, nTail);
        // The start gets a folder when it has fewer than the end.
        if (nHead < nTail)
            ++nHead;
        else
            ++nTail;
    }
    return strBest.isEmpty() ? fm.elidedText(strRoot, Qt::ElideLeft, nWidth) : strBest;
}

QString BytesText(uint64_t qwBytes)
{
    // Decimal units, as the chart's MB.
    const double d = double(qwBytes);
    return d >= 1e12 ? QStringLiteral("%1 TB").arg(d / 1e12, 0, 'f', 1)
         : d >= 1e9  ? QStringLiteral("%1 GB").arg(d / 1e9, 0, 'f', 1)
                     : QStringLiteral("%1 MB").arg(d / 1e6, 0, 'f', 1);
}

// The list's items shortened to the row they are drawn in.
class DriveItemDelegate : public QStyledItemDelegate {
public:
    explicit DriveItemDelegate(CDriveCombo* pCombo) : QStyledItemDelegate(pCombo), m_pCombo(pCombo) {}

protected:
    void initStyleOption(QStyleOptionViewItem* pOption, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(pOption, index);
        // Measured for its size hint, an item asks for its whole text.
        if (pOption->rect.width() > 0)
            pOption->text = m_pCombo->ListText(index.row(), pOption->rect.width());
    }

private:
    const CDriveCombo* m_pCombo;
};

}  // namespace

QString ShortenedDriveItem(const QString& strItem, const QFontMetrics& fm, int nWidth)
{
    if (fm.horizontalAdvance(strItem) <= nWidth || strItem.size() <= ITEM_PREFIX)
        return strItem;
    const QString strPrefix = strItem.left(ITEM_PREFIX);
    return strPrefix + ShortenedRoot(strItem.mid(ITEM_PREFIX), fm, nWidth - fm.horizontalAdvance(strPrefix));
}

QString DriveToolTip(const std::string& strRoot)
{
    QStringList aLines{QString::fromStdString(strRoot)};
    DriveSpace space;
    if (const int nError = SpaceOf(strRoot, space)) {
        aLines << CDriveCombo::tr("无法读取: %1").arg(QString::fromStdString(SystemReason(nError)));
        return aLines.join('\n');
    }
    // What a run records about its drive.
    const RunContext context = DescribeDrive(strRoot);
    if (!context.strFileSystem.empty())
        aLines << CDriveCombo::tr("文件系统: %1").arg(QString::fromStdString(context.strFileSystem));
    if (!context.strDevice.empty())
        aLines << (context.strDeviceModel.empty()
                       ? CDriveCombo::tr("设备: %1").arg(QString::fromStdString(context.strDevice))
                       : CDriveCombo::tr("设备: %1 (%2)")
                             .arg(QString::fromStdString(context.strDevice), QString::fromStdString(context.strDeviceModel)));
    aLines << CDriveCombo::tr("可用空间: %1 / %2").arg(BytesText(space.qwFree), BytesText(space.qwTotal));
    return aLines.join('\n');
}

CDriveCombo::CDriveCombo(QWidget* pParent) : QComboBox(pParent) { setItemDelegate(new DriveItemDelegate(this)); }

void CDriveCombo::Fill(const DriveTable& table)
{
    std::vector<std::pair<QString, std::string>> aItems;
    for (const DriveEntry& entry : table.Entries())
        aItems.emplace_back(QStringLiteral("[-%1-] ").arg(QChar::fromLatin1(entry.chLetter)) + QString::fromStdString(entry.strRoot),
                            entry.strRoot);
    std::sort(aItems.begin(), aItems.end());
    const QSignalBlocker blocker(this);
    clear();
    for (const auto& [strItem, strRoot] : aItems) {
        addItem(strItem);
        setItemData(count() - 1, DriveToolTip(strRoot), Qt::ToolTipRole);
    }
    setCurrentIndex(-1);
    // The open list as wide as its items, but reaching no further right than the form does. Its
    // frame is given the width: a popup list would widen itself to its items.
    const int nWhole = view()->sizeHintForColumn(0) + view()->verticalScrollBar()->sizeHint().width();
    view()->parentWidget()->setFixedWidth(
        std::max(width(), parentWidget() ? std::min(nWhole, parentWidget()->width() - x()) : nWhole));
}

QString CDriveCombo::FieldText() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect rcField = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // The label is drawn a pixel in from either side of the field.
    return ShortenedDriveItem(currentText(), fontMetrics(), rcField.width() - 2);
}

QString CDriveCombo::ListText(int nIndex, int nWidth) const
{
    const int nMargin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view()) + 1;
    return ShortenedDriveItem(itemText(nIndex), view()->fontMetrics(), nWidth - 2 * nMargin);
}

void CDriveCombo::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    option.currentText = FieldText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

bool CDriveCombo::event(QEvent* pEvent)
{
    if (pEvent->type() == QEvent::ToolTip && currentIndex() >= 0) {
        QToolTip::showText(static_cast<QHelpEvent*>(pEvent)->globalPos(), currentData(Qt::ToolTipRole).toString(), this);
        return true;
    }
    return QComboBox::event(pEvent);
}
