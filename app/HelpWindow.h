#pragma once
#include <QMainWindow>

class QTextBrowser;

// The program's help: one HTML page from the resources, in a window of its own.
class CHelpWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit CHelpWindow(QWidget* pParent = nullptr);
    // Shows the page at a section ("settings", "results", "commands", "history", "compare",
    // "details", "usinghelp", or a control's of the form: "drive", "start", "chart", ...), or
    // at its top when strTopic is empty.
    void ShowTopic(const QString& strTopic);
    QTextBrowser* Browser() const { return m_pBrowser; }

private:
    QTextBrowser* m_pBrowser;
};
