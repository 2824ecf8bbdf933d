/*
 * Lays out the about box as one row of icon, text and OK button, at a fixed size scaled from the
 * dialog font.
 */
#include "app/AboutDlg.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Artwork.h"
#include "app/FrameResources.h"
#include "errors/DefaultButton.h"
#include "errors/ScreenFit.h"
#include "view/Resource.h"

namespace {

constexpr int DIALOG_WIDTH_DLU = 195;
constexpr int DIALOG_HEIGHT_DLU = 71;

// Dialog units from the dialog font: x = dlu * average letter width / 4, y = dlu * height / 8.
QSize DialogSize(const QFont& font)
{
    const QFontMetrics fm(font);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The width of 52 letters over 26 is twice the average, and adding 1 before halving rounds it:
    // 313 pixels give 12, then 13 / 2 = 6, and the dialog becomes 195 * 6 / 4 = 292 wide.
    const int bx = (fm.horizontalAdvance(letters) / 26 + 1) / 2;
    const int by = fm.height();
    return {DIALOG_WIDTH_DLU * bx / 4, DIALOG_HEIGHT_DLU * by / 8};
}

}

CAboutDlg::CAboutDlg(QWidget* pParent) : QDialog(pParent)
{
    setObjectName(QString::number(IDD_ABOUTBOX));
    setWindowTitle(tr("关于 Quorvex"));
    KeepOnScreen(this);
    QFont dialogFont(QStringLiteral("SimSun"));
    dialogFont.setPointSize(9);
    setFont(dialogFont);

    auto* pIcon = new QLabel(this);
    pIcon->setObjectName(QStringLiteral("icon"));
    pIcon->setPixmap(AppIconPixmap(32));
    auto* pText = new QLabel(QString::fromUtf8(ABOUT_TEXT), this);
    pText->setObjectName(QStringLiteral("text"));
    auto* pOk = new DefaultButton(tr("确定"), this);
    pOk->setObjectName(QString::number(IDOK));
    connect(pOk, &QPushButton::clicked, this, &QDialog::accept);

    auto* pRow = new QHBoxLayout;
    pRow->addWidget(pIcon, 0, Qt::AlignTop);
    pRow->addSpacing(12);
    pRow->addWidget(pText, 1, Qt::AlignVCenter);
    pRow->addWidget(pOk, 0, Qt::AlignTop);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pRow);
    pLayout->addStretch();
    // Has to follow setFont: the size is measured with the font in force, and another font would
    // give other dialog units.
    setFixedSize(DialogSize(font()));
}
