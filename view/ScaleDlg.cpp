#include "view/ScaleDlg.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "document/BenchDoc.h"
#include "view/Resource.h"

namespace {

CScaleDlg::ModalLoop& ModalLoopInForce()
{
    static CScaleDlg::ModalLoop loop;
    return loop;
}

} // namespace

CScaleDlg::CScaleDlg(CBenchDoc* pDocument, QWidget* pParent) : QDialog(pParent), m_pDocument(pDocument)
{
    setWindowTitle("标度系数");
    new QLabel("完整标度值:", this);
    m_pList = new QComboBox(this);
    m_pList->setObjectName(QString::number(IDC_SCALE_LIST));
    m_pList->addItems({"自动", "0.5", "1.0", "2.0", "5.0", "10", "20", "50", "100", "200"});
    new QLabel("MB/秒.", this);
    m_pOk = new QPushButton("确定", this);
    m_pOk->setObjectName(QString::number(IDOK));
    m_pOk->setDefault(true);
    auto* pCancel = new QPushButton("取消", this);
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
    m_pDocument->SetModifiedFlag(true);
    DoDataExchange(true);
    accept();
}

void CScaleDlg::DoDataExchange(bool bSaveAndValidate)
{
    if (bSaveAndValidate)
        m_nScale = m_pList->currentIndex();
    else
        m_pList->setCurrentIndex(m_nScale);
}
