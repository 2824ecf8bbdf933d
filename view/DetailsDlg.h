#pragma once
#include <QDialog>

struct BenchRecord;
class QLabel;
class QTableWidget;

// 查看 → 详细数据: one row per transfer size and phase with the rate, IOPS and latencies, and
// where the run happened. Not modal: it stays open beside the form and follows its document.
class CDetailsDlg : public QDialog {
    Q_OBJECT
public:
    explicit CDetailsDlg(QWidget* pParent);
    void Refresh(const BenchRecord& record);

    QTableWidget* Table() const { return m_pTable; }
    QLabel* Context() const { return m_pContext; }

private:
    QLabel* m_pContext;
    QTableWidget* m_pTable;
};
