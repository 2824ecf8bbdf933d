/*
 * Builds the modal dialog for picking the chart's full scale and carries the choice between its
 * list and m_nScale. DoModal fills the list from m_nScale, so that is to be set beforehand; only
 * OK writes it back, and after Cancel it keeps its old value.
 */
#include "view/ScaleDlg.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "document/BenchDoc.h"
#include "errors/DefaultButton.h"
#include "errors/FormBuilder.h"
#include "errors/ScreenFit.h"
#include "view/Resource.h"

namespace {

// One loop shared by every instance, empty until SetModalLoop fills it.
CScaleDlg::ModalLoop& ModalLoopInForce()
{
    static CScaleDlg::ModalLoop loop;
    return loop;
}

} // namespace

CScaleDlg::CScaleDlg(CBenchDoc* pDocument, QWidget* pParent) : QDialog(pParent), m_pDocument(pDocument)
{
    setWindowTitle(tr("标度系数"));
    KeepOnScreen(this);
    setFont(FormBuilder::DialogFont());
    const FormBuilder form(font());
    setFixedSize(form.MapX(183), form.MapY(92));

    form.Place(new QLabel(tr("完整标度值:"), this), 16, 18, 56, 8);
    m_pList = form.Place(new QComboBox(this), 74, 17, 56, 12);
    m_pList->setObjectName(QString::number(IDC_SCALE_LIST));
    // The position is what is kept, not the text, so inserting or reordering entries changes what
    // a number means: "10" is index 5, "500" index 10.
    m_pList->addItems({tr("自动"), "0.5", "1.0", "2.0", "5.0", "10", "20", "50", "100", "200"});
    // Past the original choices, up to 100 GB/s: any SSD is faster than 200 MB/s.
    m_pList->addItems({"500", "1000", "2000", "5000", "10000", "20000", "50000", "100000"});
    form.Place(new QLabel(tr("MB/秒."), this), 138, 19, 30, 8);
    m_pOk = form.Place(new DefaultButton(tr("确定"), this), 33, 62, 50, 14);
    m_pOk->setObjectName(QString::number(IDOK));
    auto* pCancel = form.Place(new QPushButton(tr("取消"), this), 103, 62, 50, 14);
    pCancel->setObjectName(QString::number(IDCANCEL));

    connect(m_pOk, &QPushButton::clicked, this, &CScaleDlg::OnOK);
    connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CScaleDlg::SetModalLoop(ModalLoop loop) { ModalLoopInForce() = std::move(loop); }

int CScaleDlg::DoModal()
{
    DoDataExchange(false);
    const ModalLoop& loop = ModalLoopInForce();
    return loop ? loop(*this) : exec();
}

void CScaleDlg::OnOK()
{
    // Set on every OK, even when the choice is unchanged.
    m_pDocument->SetModifiedFlag(true);
    DoDataExchange(true);
    accept();
}

void CScaleDlg::DoDataExchange(bool bSaveAndValidate)
{
    // An m_nScale of -1, its initial value, shows no selection, and OK without a pick stores -1
    // again.
    if (bSaveAndValidate)
        m_nScale = m_pList->currentIndex();
    else
        m_pList->setCurrentIndex(m_nScale);
}
