#pragma once
#include <QDialog>

// Dialog 100: the program's icon, the product line and OK.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* pParent = nullptr);
};
