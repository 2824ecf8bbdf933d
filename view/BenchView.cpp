#include "view/BenchView.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHelpEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QPainter>
#include <QPicture>
#include <QScreen>
#include <qdrawutil.h>
#include <QScrollArea>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QWhatsThis>
#include <algorithm>
#include <cctype>

#include "engine/BenchRun.h"
#include "engine/Globals.h"
#include "engine/TestFile.h"
#include "errors/DefaultButton.h"
#include "errors/FormBuilder.h"
#include "errors/ScreenFit.h"
#include "history/RunRecorder.h"
#include "platform/Drives.h"
#include "platform/MessageService.h"
#include "platform/OsVersion.h"
#include "platform/TextCodec.h"
#include "platform/Translate.h"
#include "view/DescriptionWrap.h"
#include "view/DriveCombo.h"
#include "view/FormHelp.h"
#include "view/FormLists.h"
#include "view/QtEventPump.h"
#include "view/Resource.h"

namespace {

// Marks a control that gets no object name and no entry in the map, so it cannot be looked up
// later; as nBuddy it means that the label has no buddy.
constexpr int IDC_STATIC = -1;
// The templates have to stay inside this area: the results group, for instance, ends at 123 + 180
// = 303 of the 310 units of height.
constexpr int FORM_WIDTH = 308, FORM_HEIGHT = 310;   // dialog units

enum class Kind {
    Label, LabelRight, LabelCentre, DriveList, DropList, DropEdit, CheckBox, Radio, GroupBox, Minutes,
    Description, Button, BlackFrame
};
// Bits that can be combined: the stripe group controls carry Hidden | Disabled, which is 3.
enum Flags { None = 0, Hidden = 1, Disabled = 2 };

// One row of the form, in dialog units. The two last members have defaults, so most rows leave
// them out. The text is needed only while the widget is being created, because it is converted to
// a QString there; CreateControls may therefore pass pointers into local strings.
struct ControlTemplate {
    int nID;
    Kind kind;
    const char* pszText;
    int x, y, cx, cy;
    int nBuddy = IDC_STATIC;   // the control a label's mnemonic moves to
    int nFlags = None;
};

// Template 101 in its creation order, which is also the tab order.
const ControlTemplate g_aSettingsControls[] = {
    {IDC_DRIVE_LABEL, Kind::Label, QT_TRANSLATE_NOOP("CBenchView", "驱动器(&D):"), 7, 6, 51, 8, IDC_DRIVE},
    {IDC_DRIVE, Kind::DriveList, "", 58, 4, 52, 137},
    {IDC_FORCE_WRITE, Kind::CheckBox, QT_TRANSLATE_NOOP("CBenchView", "强制写入访问(&A)"), 122, 4, 78, 10},
    {IDC_DIRECT_IO, Kind::CheckBox, QT_TRANSLATE_NOOP("CBenchView", "直接 I/O(&R)"), 219, 4, 65, 10},
    {IDC_XFER_LABEL, Kind::Label, QT_TRANSLATE_NOOP("CBenchView", "传输大小(&Z):"), 7, 22, 51, 8, IDC_XFER_FROM},
    {IDC_XFER_FROM, Kind::DropList, "", 58, 20, 52, 52},
    {IDC_TO_LABEL, Kind::Label, QT_TRANSLATE_NOOP("CBenchView", "到"), 112, 22, 8, 8},
    {IDC_XFER_TO, Kind::DropList, "", 122, 20, 52, 52},
    {IDC_STATIC, Kind::Label, "KB", 178, 22, 10, 8},
    {IDC_LENGTH_LABEL, Kind::Label, QT_TRANSLATE_NOOP("CBenchView", "总长度(&L):"), 7, 38, 51, 8, IDC_TOTAL_LENGTH},
    {IDC_TOTAL_LENGTH, Kind::DropList, "", 58, 36, 52, 52},
    {IDC_STATIC, Kind::GroupBox, "", 216, 11, 85, 40},
    {IDC_COMPARE, Kind::Radio, QT_TRANSLATE_NOOP("CBenchView", "I/O 比较(&C)"), 219, 18, 65, 10},
    {IDC_OVERLAPPED, Kind::Radio, QT_TRANSLATE_NOOP("CBenchView", "交叠 I/O(&O)"), 219, 28, 65, 10},
    {IDC_NEITHER, Kind::Radio, QT_TRANSLATE_NOOP("CBenchView", "两者都不(&N)"), 219, 39, 65, 10},
    {IDC_PATTERN_LABEL, Kind::Label, QT_TRANSLATE_NOOP("CBenchView", "测试模式(&P):"), 7, 54, 51, 8, IDC_PATTERN},
    {IDC_PATTERN, Kind::DropList, "", 58, 52, 52, 52},
    {IDC_CONTINUOUS, Kind::CheckBox, QT_TRANSLATE_NOOP("CBenchView", "连续运行(&U):"), 122, 53, 83, 10},
    {IDC_QUEUE_LABEL, Kind::Label, QT_TRANSLATE_NOOP("CBenchView", "队列深度(&Q):"), 219, 54, 53, 8, IDC_QUEUE_DEPTH},
    {IDC_QUEUE_DEPTH, Kind::DropList, "", 270, 52, 31, 54},
    {IDC_MINUTES, Kind::Minutes, "", 219, 52, 40, 12},
    {IDC_MINUTES_LABEL, Kind::Label, QT_TRANSLATE_NOOP("CBenchView", "分钟(&M)"), 265, 54, 33, 8, IDC_MINUTES},
    {IDC_ADAPTER_LABEL, Kind::Label, QT_TRANSLATE_NOOP("CBenchView", "受控制于(&B):"), 7, 68, 51, 8, IDC_ADAPTER},
    {IDC_ADAPTER, Kind::DropEdit, "", 7, 77, 142, 36},
    {IDC_STRIPE_LABEL, Kind::Label, QT_TRANSLATE_NOOP("CBenchView", "条纹组(&G):"), 150, 68, 42, 8, IDC_STRIPE_GROUP, Hidden | Disabled},
    {IDC_STRIPE_GROUP, Kind::DropEdit, "", 150, 77, 103, 33, IDC_STATIC, Hidden | Disabled},
    {IDC_START, Kind::Button, QT_TRANSLATE_NOOP("CBenchView", "开始(&S)"), 255, 77, 46, 12},
    {IDC_DESCRIPTION, Kind::Description, "", 7, 93, 294, 28},
};

// The results area; its texts are placeholders that the results update replaces.
const ControlTemplate g_aResultsHeader[] = {
    {IDC_RESULTS_GROUP, Kind::GroupBox, QT_TRANSLATE_NOOP("CBenchView", "测试结果"), 4, 123, 296, 180},
    {IDC_WRITE_KEY, Kind::Label, QT_TRANSLATE_NOOP("CBenchView", "写入"), 98, 133, 19, 8},
    {IDC_READ_KEY, Kind::Label, QT_TRANSLATE_NOOP("CBenchView", "读取"), 153, 133, 19, 8},
    {IDC_STATIC, Kind::LabelCentre, QT_TRANSLATE_NOOP("CBenchView", "写入"), 237, 133, 21, 8},
    {IDC_STATIC, Kind::LabelCentre, QT_TRANSLATE_NOOP("CBenchView", "读取"), 269, 133, 21, 8},
};
// Kept apart from the header because the table rows are created between the two. The chart spans x
// 33 to 233, and the label "0" is centred on its left edge: 26 + 14 / 2 = 33.
const ControlTemplate g_aResultsFooter[] = {
    {IDC_CHART, Kind::BlackFrame, "", 33, 143, 200, 138},
    {IDC_AXIS_FIRST, Kind::LabelCentre, "0", 26, 285, 14, 8},
};
const ControlTemplate g_aAxisCaption = {IDC_AXIS_CAPTION, Kind::Label, QT_TRANSLATE_NOOP("CBenchView", "传输速率 - MB / 秒"), 89, 293, 84, 8};
// Beyond the template: the unit of each column of the table, right under it.
const ControlTemplate g_aUnitLabels[] = {
    {IDC_WRITE_UNIT, Kind::LabelRight, "", 229, 293, 33, 8},
    {IDC_READ_UNIT, Kind::LabelRight, "", 261, 293, 33, 8},
};

// Six characters each, so that the sorted lists keep the order of the sizes.
const char* const g_apszXferSizeItems[XFER_SIZE_ITEMS] = {
    "   0.5", "   1.0", "   2.0", "   4.0", "   8.0", "  16.0", "  32.0", "  64.0",
    " 128.0", " 256.0", " 512.0", "1024.0", "2048.0", "4096.0", "8192.0",
};
const char* const g_apszTotalLengthItems[TOTAL_LENGTH_ITEMS] = {
    "64 kb", "128 kb", "256 kb", "512 kb", "1 mb", "2 mb", "4 mb", "8 mb",
    "16 mb", "32 mb", "64 mb", "128 mb", "256 mb", "512 mb", "1 gb", "2 gb",
};
const char* const g_apszPatternItems[PATTERN_ITEMS] = {
    "00000000", "FFFFFFFF", "00FF00FF", "FF00FF00", "AA55AA55", "55AA55AA", "33CC33CC",
    "CC33CC33", "66996699", "99669966",
    QT_TRANSLATE_NOOP("CBenchView", "增加"), QT_TRANSLATE_NOOP("CBenchView", "减少"), QT_TRANSLATE_NOOP("CBenchView", "随机"),
};

// The caption ends in a colon only while the box is checked, when the minutes field follows it on
// the form.
const char* const CONTINUOUS_CHECKED = QT_TRANSLATE_NOOP("CBenchView", "连续运行(&U):");
const char* const CONTINUOUS_UNCHECKED = QT_TRANSLATE_NOOP("CBenchView", "连续运行(&U)");

// A group box as the form has always drawn it: an etched frame half a line below its top, the
// title over the frame's top edge, and nothing filled, so that the chart painted beneath stays visible.
class FormGroupBox : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    // Paints the whole box without calling the base class, in the order frame, background of the
    // title, title.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QFontMetrics fm(font());
        // The title is one font height tall and starts at 0, so a frame starting at half that
        // height runs through its middle. With a height of 14 the edge lies at 7. No fill brush is
        // passed, which leaves the inside unpainted.
        qDrawShadeRect(&painter, rect().adjusted(0, fm.height() / 2, 0, 0), palette(), true, 1, 0);
        if (title().isEmpty())
            return;
        const int nIndent = fm.averageCharWidth();
        // One average character wider than the text, which leaves half a character free on each
        // side once centred. With an indent of 6 and a title 50 wide, the rectangle covers 6 to 62
        // and the text starts at 9.
        const QRect rcTitle(nIndent, 0, fm.horizontalAdvance(title()) + nIndent, fm.height());
        // Wipes the piece of frame behind the title, so it has to come after the frame and before
        // the text.
        painter.fillRect(rcTitle, palette().window());
        style()->drawItemText(&painter, rcTitle, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(), title(),
                              QPalette::WindowText);
    }
};

QWidget* CreateWidget(const ControlTemplate& t, QWidget* pParent)
{
    const QString strText = QCoreApplication::translate("CBenchView", t.pszText);
    switch (t.kind) {
    case Kind::Label:
    case Kind::LabelRight:
    case Kind::LabelCentre: {
        auto* pLabel = new QLabel(strText, pParent);
        pLabel->setTextFormat(Qt::PlainText);
        const Qt::Alignment horizontal = t.kind == Kind::LabelRight    ? Qt::AlignRight
                                         : t.kind == Kind::LabelCentre ? Qt::AlignHCenter
                                                                       : Qt::AlignLeft;
        pLabel->setAlignment(horizontal | Qt::AlignTop);
        return pLabel;
    }
    case Kind::DriveList:
        return new CDriveCombo(pParent);
    case Kind::DropList:
        return new QComboBox(pParent);
    case Kind::DropEdit: {
        auto* pCombo = new QComboBox(pParent);
        pCombo->setEditable(true);
        pCombo->setInsertPolicy(QComboBox::NoInsert);   // Enter keeps the list as the program filled it
        return pCombo;
    }
    case Kind::CheckBox:
        return new QCheckBox(strText, pParent);
    case Kind::Radio:
        return new QRadioButton(strText, pParent);
    case Kind::GroupBox:
        return new FormGroupBox(strText, pParent);
    case Kind::Minutes: {
        auto* pEdit = new QLineEdit(pParent);
        // Digits only and at most five of them; text the program sets is kept as it is.
        pEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), pEdit));
        pEdit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return pEdit;
    }
    case Kind::Description: {
        auto* pEdit = new QPlainTextEdit(pParent);
        pEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        pEdit->setTabChangesFocus(true);
        return pEdit;
    }
    case Kind::Button:
        return new DefaultButton(strText, pParent);
    case Kind::BlackFrame: {
        auto* pFrame = new QFrame(pParent);
        pFrame->setFrameStyle(QFrame::Box | QFrame::Plain);
        pFrame->setLineWidth(1);
        QPalette palette = pFrame->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        pFrame->setPalette(palette);
        return pFrame;
    }
    }
    return nullptr;
}

// A QScrollArea makes its widget a child of its viewport, so the area is the grandparent. The
// result is null when the view is hosted in any other way, and callers check for that.
QScrollArea* ScrollAreaOf(const QWidget* pView)
{
    QWidget* pViewport = pView->parentWidget();
    return pViewport ? qobject_cast<QScrollArea*>(pViewport->parentWidget()) : nullptr;
}

// The program's own selection and check changes raise no notification, as they never did.
void SetCurSel(QComboBox* pCombo, int nIndex)
{
    const QSignalBlocker blocker(pCombo);
    // An index outside the list clears the selection instead of leaving the previous one: in a
    // list of 15 entries, both -1 and 15 end as -1.
    pCombo->setCurrentIndex(nIndex >= 0 && nIndex < pCombo->count() ? nIndex : -1);
}


}  // namespace

CBenchView::CBenchView(CBenchDoc* pDocument, QWidget* pParent)
    : QWidget(pParent), m_pDocument(pDocument), m_pRun(std::make_unique<CBenchRun>()),
      m_pPump(std::make_unique<QtEventPump>()), m_pTestFile(std::make_unique<CTestFile>()),
      m_pRecorder(std::make_unique<RunRecorder>([this](const RunHistory::Result& result) { OnRunRecorded(result); }))
{
    setFont(FormBuilder::DialogFont());
    CreateControls();
    if (m_pDocument)
        m_pDocument->SetFormTextSource(this);
}

// Withdraws the view as text source first, so that the document is not left with a pointer to a
// destroyed view.
CBenchView::~CBenchView()
{
    if (m_pDocument)
        m_pDocument->SetFormTextSource(nullptr);
    m_pCapture.reset();
    m_pTestFile->Close();
}

// Works in passes: create all controls, link labels to buddies, fill the lists, then connect the
// signals. Filling comes before connecting, so no handler can run on a half-built form.
void CBenchView::CreateControls()
{
    const FormBuilder builder(font());
    // The size is fixed because OnResizeToFit and eventFilter measure the viewport against it.
    setFixedSize(builder.MapX(FORM_WIDTH), builder.MapY(FORM_HEIGHT));

    const auto create = [&](const ControlTemplate& t) {
        QWidget* pWidget = builder.Place(CreateWidget(t, this), t.x, t.y, t.cx, t.cy);
        // A drop-down list's height in the template includes its list; the closed field is as high as its font needs.
        if (qobject_cast<QComboBox*>(pWidget))
            pWidget->resize(pWidget->width(), std::min(pWidget->height(), pWidget->sizeHint().height()));
        // An explicit hide is remembered by Qt, so the control stays hidden when the form itself
        // is shown.
        if (t.nFlags & Hidden)
            pWidget->hide();
        if (t.nFlags & Disabled)
            pWidget->setEnabled(false);
        // A number used twice would replace the earlier entry in the map, leaving the first widget
        // out of reach.
        if (t.nID != IDC_STATIC) {
            pWidget->setObjectName(QString::number(t.nID));
            m_controls[t.nID] = pWidget;
        }
    };
    for (const ControlTemplate& t : g_aSettingsControls)
        create(t);
    for (const ControlTemplate& t : g_aResultsHeader)
        create(t);
    // Each row takes its caption from the transfer size with the same index, less the padding. Row
    // 3 is labelled "4.0" and lies at y = 145 + 27 = 172. CHART_ROWS must not exceed the number of
    // those items.
    for (int r = 0; r < CHART_ROWS; ++r) {
        const std::string strSize = QString::fromLatin1(g_apszXferSizeItems[r]).trimmed().toStdString();
        const int y = 145 + 9 * r;
        create({IDC_ROW_LABEL_FIRST + r, Kind::LabelRight, strSize.c_str(), 6, y, 24, 8});
        create({IDC_WRITE_RATE_FIRST + r, Kind::LabelRight, "1234567", 233, y, 29, 8});
        create({IDC_READ_RATE_FIRST + r, Kind::LabelRight, "1234567", 265, y, 29, 8});
    }
    for (const ControlTemplate& t : g_aResultsFooter)
        create(t);
    // Label k is centred at 24 + 20k + 9 = 33 + 20k, a tenth of the chart's width per step. Label
    // 10 is centred at 233, the right edge of the chart.
    for (int k = 1; k <= 10; ++k) {
        const std::string strLabel = std::to_string(k);
        create({IDC_AXIS_FIRST + k, Kind::LabelCentre, strLabel.c_str(), 24 + 20 * k, 285, 18, 8});
    }
    create(g_aAxisCaption);
    for (const ControlTemplate& t : g_aUnitLabels)
        create(t);

    // A separate pass, because a label usually precedes its buddy in the table and the buddy is
    // not in the map until later. A label with a buddy needs a number of its own to be found here.
    for (const ControlTemplate& t : g_aSettingsControls)
        if (t.nBuddy != IDC_STATIC)
            control<QLabel>(t.nID)->setBuddy(control(t.nBuddy));

    for (int nID : {IDC_XFER_FROM, IDC_XFER_TO})
        for (const char* pszItem : g_apszXferSizeItems)
            control<QComboBox>(nID)->addItem(QString::fromLatin1(pszItem));
    for (const char* pszItem : g_apszTotalLengthItems)
        control<QComboBox>(IDC_TOTAL_LENGTH)->addItem(QString::fromLatin1(pszItem).toUpper());   // an upper-case list
    for (const char* pszItem : g_apszPatternItems)
        control<QComboBox>(IDC_PATTERN)->addItem(tr(pszItem));

    // The explicit group lets OnUpdate suspend the exclusive behaviour while it loads stored
    // modes.
    auto* pIoMode = new QButtonGroup(this);
    for (int nID : {IDC_COMPARE, IDC_OVERLAPPED, IDC_NEITHER}) {
        pIoMode->addButton(control<QRadioButton>(nID));
        connect(control<QRadioButton>(nID), &QAbstractButton::clicked, this, &CBenchView::OnIoModeClicked);
    }

    // activated and textEdited come from the user only, as the notifications did.
    const std::pair<int, void (CBenchView::*)()> aSelchange[] = {
        {IDC_DRIVE, &CBenchView::OnSelchangeDrive},           {IDC_XFER_FROM, &CBenchView::OnSelchangeXferFrom},
        {IDC_XFER_TO, &CBenchView::OnSelchangeXferTo},        {IDC_TOTAL_LENGTH, &CBenchView::OnSelchangeTotalLength},
        {IDC_QUEUE_DEPTH, &CBenchView::OnSelchangeQueueDepth}, {IDC_PATTERN, &CBenchView::OnSelchangePattern},
        {IDC_ADAPTER, &CBenchView::OnSelchangeAdapter},       {IDC_STRIPE_GROUP, &CBenchView::OnSelchangeStripeGroup},
    };
    for (const auto& [nID, pHandler] : aSelchange)
        connect(control<QComboBox>(nID), &QComboBox::activated, this, pHandler);
    // Typing in the two editable lists is reported by their inner line edits; activated covers the
    // choice of an entry.
    for (int nID : {IDC_ADAPTER, IDC_STRIPE_GROUP})
        connect(control<QComboBox>(nID)->lineEdit(), &QLineEdit::textEdited, this, &CBenchView::OnTextChanged);
    auto* pDescription = control<QPlainTextEdit>(IDC_DESCRIPTION);
    connect(pDescription, &QPlainTextEdit::textChanged, this, &CBenchView::OnTextChanged);
    // Picks the wrap mode again after each edit. SetDlgItemText blocks this signal and therefore
    // sets the mode itself.
    connect(pDescription, &QPlainTextEdit::textChanged, pDescription,
            [pDescription] { pDescription->setWordWrapMode(DescriptionWrapMode(pDescription->toPlainText())); });
    connect(control<QCheckBox>(IDC_DIRECT_IO), &QAbstractButton::clicked, this, &CBenchView::OnDirectIO);
    connect(control<QCheckBox>(IDC_FORCE_WRITE), &QAbstractButton::clicked, this, &CBenchView::OnForceWrite);
    connect(control<QCheckBox>(IDC_CONTINUOUS), &QAbstractButton::clicked, this, &CBenchView::OnContinuousClicked);
    connect(control<QPushButton>(IDC_START), &QAbstractButton::clicked, this, &CBenchView::OnStart);
}

// Delivers the command from the event loop, after the current handler has returned. The target is
// looked up at that moment, not when posting, and the command is dropped if there is none or if
// the view is gone by then.
void CBenchView::PostCommand(int nID)
{
    QMetaObject::invokeMethod(
        this,
        [this, nID] {
            if (m_pCommandTarget)
                m_pCommandTarget->OnCommand(nID);
        },
        Qt::QueuedConnection);
}

// Returns null for an unknown number. The two DlgItemText methods cope with that, but code that
// uses the result directly must pass the number of an existing control.
QWidget* CBenchView::control(int nID) const
{
    auto it = m_controls.find(nID);
    return it == m_controls.end() ? nullptr : it->second;
}

// The description keeps the line breaks "\r\n" that its text has always had.
QString CBenchView::GetDlgItemText(int nID) const
{
    // For an unknown number this is null, every cast below yields null as well, and the result is
    // an empty string.
    QWidget* pWidget = control(nID);
    if (auto* pLabel = qobject_cast<QLabel*>(pWidget))
        return pLabel->text();
    if (auto* pEdit = qobject_cast<QLineEdit*>(pWidget))
        return pEdit->text();
    if (auto* pEdit = qobject_cast<QPlainTextEdit*>(pWidget))
        return pEdit->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    if (auto* pCombo = qobject_cast<QComboBox*>(pWidget))
        return pCombo->currentText();
    if (auto* pButton = qobject_cast<QAbstractButton*>(pWidget))
        return pButton->text();
    if (auto* pGroup = qobject_cast<QGroupBox*>(pWidget))
        return pGroup->title();
    return {};
}

// Sets a text without notifying anyone, so loading a document does not mark it as modified.
// Unknown numbers are ignored, and so are lists that are not editable; those are set through
// SetCurSel.
void CBenchView::SetDlgItemText(int nID, const QString& strText)
{
    QWidget* pWidget = control(nID);
    if (!pWidget)
        return;
    const QSignalBlocker blocker(pWidget);
    if (auto* pLabel = qobject_cast<QLabel*>(pWidget))
        pLabel->setText(strText);
    else if (auto* pEdit = qobject_cast<QLineEdit*>(pWidget))
        pEdit->setText(strText);
    else if (auto* pEdit = qobject_cast<QPlainTextEdit*>(pWidget)) {
        // Chosen before the text goes in, so that it is laid out once, the cheap way.
        pEdit->setWordWrapMode(DescriptionWrapMode(strText));
        // The counterpart of GetDlgItemText: "a\r\nb" goes in as "a\nb" and is read back as
        // "a\r\nb".
        pEdit->setPlainText(QString(strText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
    else if (auto* pCombo = qobject_cast<QComboBox*>(pWidget); pCombo && pCombo->isEditable())
        pCombo->setEditText(strText);
    else if (auto* pButton = qobject_cast<QAbstractButton*>(pWidget))
        pButton->setText(strText);
    else if (auto* pGroup = qobject_cast<QGroupBox*>(pWidget))
        pGroup->setTitle(strText);
}

void CBenchView::SetFormText(int nID, const std::string& strBytes)
{
    SetDlgItemText(nID, QString::fromStdString(Cp936ToUtf8(strBytes)));
    // Read back: the control may show the text otherwise than it was given (a lone CR or LF).
    m_shownTexts[nID] = {strBytes, GetDlgItemText(nID)};
}

std::string CBenchView::GetFormText(int nID) const
{
    const QString strText = GetDlgItemText(nID);
    // Bytes that no conversion would give back (a lone LF, bytes that are no GBK) stay as
    // they are until the user changes the text.
    if (const auto it = m_shownTexts.find(nID); it != m_shownTexts.end() && it->second.strShown == strText)
        return it->second.strBytes;
    // A list item chosen keeps the bytes the list was filled from.
    const auto* pCombo = qobject_cast<const QComboBox*>(control(nID));
    if (pCombo && pCombo->currentData().isValid() && pCombo->itemText(pCombo->currentIndex()) == strText)
        return pCombo->currentData().toByteArray().toStdString();
    return Utf8ToCp936(strText.toStdString());
}

FormTexts CBenchView::GetFormTexts() const
{
    // The values are matched to FormTexts by position, so this order must follow its declaration.
    return {GetFormText(IDC_DESCRIPTION), GetFormText(IDC_MINUTES), GetFormText(IDC_ADAPTER),
            GetFormText(IDC_STRIPE_GROUP)};
}

void CBenchView::FillDriveList()
{
    auto* pDrives = control<CDriveCombo>(IDC_DRIVE);
    pDrives->Fill(DriveTable::Current());
    m_pDocument->m_nDriveCount = pDrives->count();
}

void CBenchView::OnInitialUpdate()
{
    QWidget* pFrame = window();
    pFrame->installEventFilter(this);
    if (QScrollArea* pScrollArea = ScrollAreaOf(this))
        pScrollArea->viewport()->installEventFilter(this);

    OnResizeToFit();
    // Only the first document centres the frame; later ones leave it where the user put it.
    QScreen* pScreen = pFrame->screen();
    if (pScreen && !m_bPlaced) {
        QRect rcFrame = pFrame->frameGeometry();
        rcFrame.moveCenter(pScreen->availableGeometry().center());
        pFrame->move(rcFrame.topLeft());
        if (m_bScreenFit)
            FitOnScreen(pFrame);
        m_bPlaced = true;
    }
    m_rcNormal = QRect(QPoint(0, 0), pFrame->frameGeometry().size());

    if (!IsNtFamily())
        for (int nID : {IDC_OVERLAPPED, IDC_QUEUE_LABEL, IDC_QUEUE_DEPTH})
            control(nID)->setEnabled(false);
    if (!FillAdapterLists())
        return;

    FillDriveList();

    m_dwFullScale = 10000000;
    m_nScaleIndex = -1;
    SetAxisLabels(10000000);
    m_Layout = GetChartLayout();

    // Legend swatches: right of each caption, as wide as it, centred on it vertically.
    const int h = m_Layout.cyBar;
    const auto swatch = [h](const QRect& rc) {
        const int L = rc.x(), T = rc.y(), R = rc.x() + rc.width(), B = rc.y() + rc.height();
        const int top = T + (B - T - h + 1) / 2;
        return QRect(R + 4, top, R - L - 4, h);
    };
    m_rcWriteKey = swatch(control(IDC_WRITE_KEY)->geometry());
    m_rcReadKey = swatch(control(IDC_READ_KEY)->geometry());

    if (!SelectDocumentDrive()) {
        const std::string strLetter(1, static_cast<char>(std::toupper(static_cast<unsigned char>(m_pDocument->m_chDrive))));
        if (g_bBatchMode) {
            WriteLogMessage(TEXT_NOOP("Messages", "未找到驱动器. 已终止测试."));
            PostCommand(ID_APP_EXIT);
            return;
        }
        Messages().Show(FillIn(Translate("Messages", "驱动器(%1:) 没有找到.\n所有其它信息将被加载."), {Cp936ToUtf8(strLetter)}),
                        MessageIcon::Exclamation);
        m_pDocument->m_chDrive = 'c';
        SelectDocumentDrive();
    }

    OnUpdate();
}

void CBenchView::OnUpdate()
{
    CBenchDoc* pDoc = m_pDocument;
    ++m_nUpdating;

    SetCurSel(control<QComboBox>(IDC_XFER_FROM), XferSizeIndex(pDoc->m_wXferFrom));
    SetCurSel(control<QComboBox>(IDC_XFER_TO), XferSizeIndex(pDoc->m_wXferTo));
    SetFormText(IDC_STRIPE_GROUP, pDoc->m_strStripeGroup);
    SetFormText(IDC_ADAPTER, pDoc->m_strAdapter);
    SetCurSel(control<QComboBox>(IDC_TOTAL_LENGTH), TotalLengthIndex(pDoc->m_dwTotalLength));
    SetCurSel(control<QComboBox>(IDC_PATTERN), pDoc->m_nPattern);
    SetFormText(IDC_DESCRIPTION, pDoc->m_strDescription);
    SetFormText(IDC_MINUTES, pDoc->m_strMinutes);

    // Set one by one as stored, even if the stored modes break the one-of-three rule.
    auto* pIoMode = control<QRadioButton>(IDC_COMPARE)->group();
    pIoMode->setExclusive(false);
    const std::pair<int, bool> aChecks[] = {
        {IDC_DIRECT_IO, pDoc->m_bDirectIO}, {IDC_FORCE_WRITE, pDoc->m_bForceWrite},
        {IDC_COMPARE, pDoc->m_bCompare},    {IDC_OVERLAPPED, pDoc->m_bOverlapped},
        {IDC_NEITHER, pDoc->m_bNeither},    {IDC_CONTINUOUS, pDoc->m_bContinuous},
    };
    for (const auto& [nID, bChecked] : aChecks) {
        auto* pButton = control<QAbstractButton>(nID);
        const QSignalBlocker blocker(pButton);
        pButton->setChecked(bChecked);
    }
    pIoMode->setExclusive(true);
    OnIoModeClicked();

    auto* pQueueDepth = control<QComboBox>(IDC_QUEUE_DEPTH);
    if (pQueueDepth->count() == 0) {
        const QSignalBlocker blocker(pQueueDepth);
        for (int nIndex = 0; nIndex < QUEUE_DEPTH_ITEMS; ++nIndex)
            pQueueDepth->addItem(QString::asprintf("%d", QueueDepthOfIndex(nIndex)));
    }
    SetCurSel(pQueueDepth, QueueDepthIndex(pDoc->m_byQueueDepth));

    UpdateResults();
    --m_nUpdating;

    if (g_bBatchMode && !g_bPrintCommand)
        QMetaObject::invokeMethod(this, [this] { OnStart(); }, Qt::QueuedConnection);
}

// A drive item reads "[-x-] root"; shorter than two characters it is no drive item at all.
void CBenchView::OnSelchangeDrive()
{
    if (m_nUpdating)
        return;
    const QByteArray text = GetDlgItemText(IDC_DRIVE).toLatin1();
    if (text.size() < 2)
        return;
    // In "[-c-] " the characters at 0 and 1 are the bracket and the dash, and 2 is the letter. A
    // text of exactly two characters stores a null character instead.
    m_pDocument->m_chDrive = text.size() > 2 ? text[2] : '\0';
}

void CBenchView::OnSelchangeXferFrom()
{
    const int nIndex = control<QComboBox>(IDC_XFER_FROM)->currentIndex();
    // Without a selection the index is -1, which must not reach XferSizeOfIndex; the document then
    // keeps its old value. The other list handlers follow the same rule.
    if (!m_nUpdating && nIndex >= 0)
        m_pDocument->m_wXferFrom = XferSizeOfIndex(nIndex);
}

void CBenchView::OnSelchangeXferTo()
{
    const int nIndex = control<QComboBox>(IDC_XFER_TO)->currentIndex();
    if (!m_nUpdating && nIndex >= 0)
        m_pDocument->m_wXferTo = XferSizeOfIndex(nIndex);
}

void CBenchView::OnSelchangeTotalLength()
{
    const int nIndex = control<QComboBox>(IDC_TOTAL_LENGTH)->currentIndex();
    if (!m_nUpdating && nIndex >= 0)
        m_pDocument->m_dwTotalLength = TotalLengthOfIndex(nIndex);
}

// clicked arrives after the box has changed, so isChecked already gives the new state.
void CBenchView::OnDirectIO() { m_pDocument->m_bDirectIO = control<QCheckBox>(IDC_DIRECT_IO)->isChecked(); }
void CBenchView::OnForceWrite() { m_pDocument->m_bForceWrite = control<QCheckBox>(IDC_FORCE_WRITE)->isChecked(); }

// Does not test m_nUpdating, and need not for OnUpdate's sake: SetCurSel blocks signals, and
// activated comes from the user.
void CBenchView::OnSelchangeQueueDepth()
{
    const int nIndex = control<QComboBox>(IDC_QUEUE_DEPTH)->currentIndex();
    if (nIndex >= 0)
        m_pDocument->m_byQueueDepth = QueueDepthOfIndex(nIndex);
}

void CBenchView::OnSelchangePattern()
{
    const int nIndex = control<QComboBox>(IDC_PATTERN)->currentIndex();
    // Stores the position itself, whereas the sizes and the queue depth are converted to values
    // first.
    if (nIndex >= 0)
        m_pDocument->m_nPattern = nIndex;
}

// Serves all three radio buttons and stores all three states, because choosing one also clears
// another. Choosing overlapped I/O, for example, shows the queue depth and hides the pattern, the
// continuous box and the minutes.
void CBenchView::OnIoModeClicked()
{
    CBenchDoc* pDoc = m_pDocument;
    pDoc->m_bNeither = control<QRadioButton>(IDC_NEITHER)->isChecked();
    pDoc->m_bCompare = control<QRadioButton>(IDC_COMPARE)->isChecked();
    pDoc->m_bOverlapped = control<QRadioButton>(IDC_OVERLAPPED)->isChecked();
    for (int nID : {IDC_PATTERN_LABEL, IDC_PATTERN, IDC_CONTINUOUS})
        control(nID)->setVisible(pDoc->m_bCompare);
    for (int nID : {IDC_QUEUE_LABEL, IDC_QUEUE_DEPTH})
        control(nID)->setVisible(pDoc->m_bOverlapped);
    // Has to follow the assignments above, since the minutes depend on m_bCompare. They share
    // their place on the form with the queue depth, so the two sets must not be visible together.
    OnContinuousClicked();
}

void CBenchView::OnContinuousClicked()
{
    CBenchDoc* pDoc = m_pDocument;
    pDoc->m_bContinuous = control<QCheckBox>(IDC_CONTINUOUS)->isChecked();
    SetDlgItemText(IDC_CONTINUOUS, tr(pDoc->m_bContinuous ? CONTINUOUS_CHECKED : CONTINUOUS_UNCHECKED));
    // A continuous setting survives a change of mode: the minutes are merely hidden until
    // comparison is chosen again.
    for (int nID : {IDC_MINUTES, IDC_MINUTES_LABEL})
        control(nID)->setVisible(pDoc->m_bContinuous && pDoc->m_bCompare);
}

// Only notes that something changed; the text itself is fetched from the widgets through
// GetFormTexts.
void CBenchView::OnTextChanged() { m_pDocument->SetModifiedFlag(true); }

void CBenchView::OnResizeToFit()
{
    QWidget* pFrame = window();
    if (pFrame->isMaximized()) {
        pFrame->showNormal();
        const QSize decoration = pFrame->frameGeometry().size() - pFrame->size();
        pFrame->move(m_rcNormal.topLeft());
        pFrame->resize(m_rcNormal.size() - decoration);
    } else if (QScrollArea* pScrollArea = ScrollAreaOf(this)) {
        const QScopedValueRollback<bool> fitting(m_bFitting, true);
        FitFrameToForm();
        // Where the screen is too small for it (a high scale factor), the form scrolls; beside
        // it goes the scroll bar, where the screen has room for that.
        const int nFittedHeight = pFrame->height();
        if (m_bScreenFit)
            FitOnScreen(pFrame);
        if (pFrame->height() < nFittedHeight) {
            pFrame->resize(pFrame->width() + pScrollArea->verticalScrollBar()->sizeHint().width(), pFrame->height());
            FitOnScreen(pFrame);
        }
        if (pFrame->layout())
            pFrame->layout()->activate();
    }
    m_bResized = false;
    m_fitWhileHidden = pFrame->isVisible() ? QSize() : pFrame->size();
}

void CBenchView::FitFrameToForm()
{
    QWidget* pFrame = window();
    QScrollArea* pScrollArea = ScrollAreaOf(this);
    // Twice: the frame's bars may change height with its width.
    for (int nPass = 0; nPass < 2; ++nPass) {
        if (pFrame->layout())
            pFrame->layout()->activate();
        const QSize border = pScrollArea->size() - pScrollArea->contentsRect().size();
        pFrame->resize(pFrame->size() + size() + border - pScrollArea->size());
    }
    if (pFrame->layout())
        pFrame->layout()->activate();
}

// Watches the frame for being shown and the scroll area's viewport for being resized. The events
// are only observed and go on to their receivers.
bool CBenchView::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == window()) {
        // A frame fitted while hidden lays out its scroll area only as it is shown, and the
        // viewport passes through the size it had before the fit on the way: unless the frame
        // has been resized since, fit once more.
        if (pEvent->type() == QEvent::Show && m_fitWhileHidden.isValid() && m_fitWhileHidden == window()->size())
            OnResizeToFit();
    } else if (pEvent->type() == QEvent::Resize && !m_bFitting && static_cast<QResizeEvent*>(pEvent)->size() != size()) {
        // A resize that the fit did not make, even one delivered late, leaves the viewport off the form's size.
        m_bResized = true;
    }
    return QWidget::eventFilter(pWatched, pEvent);
}

QString CBenchView::HelpTopicFor(const QWidget* pWidget) const
{
    while (pWidget && pWidget != this && pWidget->parentWidget() != this)
        pWidget = pWidget->parentWidget();
    if (!pWidget)
        return {};
    if (pWidget == this)
        return FormHelpTopic(IDC_STATIC, false);
    bool bNumber = false;
    const int nID = pWidget->objectName().toInt(&bNumber);
    return FormHelpTopic(bNumber ? nID : IDC_STATIC, pWidget->y() >= control(IDC_RESULTS_GROUP)->y());
}

bool CBenchView::event(QEvent* pEvent)
{
    // The controls have no notes of their own: a click in context-help mode (Shift+F1) anywhere
    // on the form asks for its section of the help page instead.
    if (pEvent->type() == QEvent::QueryWhatsThis) {
        pEvent->accept();
        return true;
    }
    if (pEvent->type() == QEvent::WhatsThis) {
        const QWidget* pChild = childAt(static_cast<QHelpEvent*>(pEvent)->pos());
        QWhatsThis::leaveWhatsThisMode();
        emit HelpRequested(HelpTopicFor(pChild ? pChild : this));
        return true;
    }
    return QWidget::event(pEvent);
}

// Enter anywhere but in the description presses the default button.
void CBenchView::keyPressEvent(QKeyEvent* pEvent)
{
    auto* pStart = control<QPushButton>(IDC_START);
    // Key_Enter is the key on the numeric pad. If the button is hidden or disabled, the key gets
    // the normal treatment instead of starting a run.
    if ((pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter) && pStart->isVisible() && pStart->isEnabled()) {
        pStart->click();
        return;
    }
    QWidget::keyPressEvent(pEvent);
}

// Looks for the document's drive letter among the filled items and selects it silently. The
// comparison is case-sensitive, and on failure the selection stays as it was, so the caller
// decides what to do. An item shorter than two characters ends the search.
bool CBenchView::SelectDocumentDrive()
{
    auto* pDrives = control<QComboBox>(IDC_DRIVE);
    for (int i = 0; i < m_pDocument->m_nDriveCount && i < pDrives->count(); ++i) {
        const QByteArray text = pDrives->itemText(i).toLatin1();
        if (text.size() < 2)
            return false;
        if (text.size() > 2 && text[2] == m_pDocument->m_chDrive) {
            SetCurSel(pDrives, i);
            return true;
        }
    }
    return false;
}
