#pragma once
#include <QDialog>

class QListWidget;

// The comparison error dialog (template 147): lists the comparison error table. DoModal gives
// 1 after OK, 0 after "log to file" (the caller then writes the log), 2 when closed.
class CErrorDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int LOG_TO_FILE = 0;   // DoModal's result after "log to file"

    explicit CErrorDlg(QWidget* pParent = nullptr);

    int DoModal();
    void OnLogToFile();
    // Closing the window or Escape end the dialog with IDCANCEL.
    void reject() override;

    QListWidget* ErrorList() const { return m_pList; }

private:
    void OnInitDialog();

    QListWidget* m_pList;
};
