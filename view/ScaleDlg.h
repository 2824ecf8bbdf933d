#pragma once
#include <QDialog>
#include <cstdint>
#include <functional>

class CBenchDoc;
class QComboBox;
class QPushButton;

// The scale dialog (template 130): the chart's full scale, automatic or one of the full scales
// from 0.5 MB/s to 100 GB/s. List index i >= 1 stands for FullScaleChoice(i - 1).
class CScaleDlg : public QDialog {
    Q_OBJECT
public:
    CScaleDlg(CBenchDoc* pDocument, QWidget* pParent);

    // Shows m_nScale in the list, runs the modal loop and, on OK, reads the list back.
    int DoModal();
    // Marks the document modified and closes the dialog with the list's choice taken.
    void OnOK();

    QComboBox* ScaleList() const { return m_pList; }
    QPushButton* OkButton() const { return m_pOk; }

    // The modal loop; tests install one that picks an entry and presses a button without
    // waiting for a person. An empty function restores exec().
    using ModalLoop = std::function<int(CScaleDlg&)>;
    static void SetModalLoop(ModalLoop loop);

    int32_t m_nScale = -1;

private:
    void DoDataExchange(bool bSaveAndValidate);

    CBenchDoc* m_pDocument;
    QComboBox* m_pList = nullptr;
    QPushButton* m_pOk = nullptr;
};
