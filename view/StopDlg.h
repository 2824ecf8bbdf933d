#pragma once
#include <QDialog>

class CBenchView;
class QLabel;
class QProgressBar;
class QPushButton;
struct RunProgressState;

// The stop dialog (template 149): shown modally while a run goes on. Once shown it places itself
// over the view and posts Start to it, and the timed run then happens inside its modal loop;
// its Cancel is the only thing that sets the stop flag. Below Cancel it shows where the run stands.
class CStopDlg : public QDialog {
    Q_OBJECT
public:
    // pView receives the posted Start; the dialog itself has no parent window.
    explicit CStopDlg(CBenchView* pView);

    int DoModal() { return exec(); }
    void OnCancel();
    // Escape and closing the window are Cancel too.
    void reject() override { OnCancel(); }

    QPushButton* CancelButton() const { return m_pCancel; }
    void ShowProgress(const RunProgressState& state);

protected:
    void showEvent(QShowEvent* pEvent) override;
    bool event(QEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;

private:
    void OnInitDialog();

    CBenchView* m_pView;
    QPushButton* m_pCancel;
    QLabel* m_pPhase;
    QProgressBar* m_pBar;
    QLabel* m_pTimeLeft;
    bool m_bInitialised = false;
};
