#pragma once
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>

#include "history/HistorySettings.h"

class DatabaseWorker;
class HistoryReader;
class HistoryTable;
class QLabel;
class QLineEdit;
class QTableView;
struct BenchRecord;
struct ComparedRun;

// The recorded runs (查看 → 历史记录): a table to sort by any column and filter by a text;
// open one run as the document, delete runs, export the selection (CSV, or the runs' own JSON),
// or compare two to eight of them. The database is read on a thread of its own, so the window
// stays responsive while a server takes its time or does not answer; each request's outcome
// arrives when it is there. Closing only hides the window and lets its connection go.
class CHistoryWindow : public QWidget {
    Q_OBJECT
public:
    explicit CHistoryWindow(QWidget* pParent = nullptr);
    // Waits for the request under way (the database's bound).
    ~CHistoryWindow() override;

    HistoryTable* Model() const { return m_pRows; }
    QTableView* Table() const { return m_pTable; }
    QLineEdit* Filter() const { return m_pFilter; }
    QLabel* Status() const { return m_pStatus; }
    // Requests still under way.
    bool Busy() const { return m_nPending > 0; }
    // The selected runs' ids, top to bottom.
    QList<qint64> SelectedRuns() const;
    QList<int> SelectedRowNumbers() const;
    void SelectRows(const QList<int>& aRows);

    // Reads the runs again (other programs and this one's runs may have added some).
    void Refresh();
    void OnOpen();
    // bAsk: the question first (the button asks; tests may not).
    void OnDelete(bool bAsk = true);
    void OnCompare();
    void OnExport();
    // Writes the selected runs to strPath as the results export does, in the data format its
    // suffix names: the CSV of each in turn, or JSON of them all; a message when it names none,
    // or the runs cannot be read or written.
    void ExportSelection(const QString& strPath);

signals:
    // A run to show as the document: its bytes and a title.
    void OpenRun(const QByteArray& document, const QString& strTitle);
    void CompareRuns(const QVector<ComparedRun>& aRuns);

protected:
    void hideEvent(QHideEvent* pEvent) override;

private:
    // work runs on the reader's thread; done gets its result back on the window's.
    template <class Result>
    void Request(std::function<Result(HistoryReader&)> work, std::function<void(const Result&)> done);
    // A selected run as the table showed it when it was asked for, and its document's record.
    struct ChosenRun;
    // The selected runs' documents, handed to done; nothing after a message that names what
    // cannot be read.
    void ReadSelection(std::function<void(const QList<ChosenRun>& aRuns)> done);

    HistorySettings m_settings;
    std::unique_ptr<DatabaseWorker> m_pWorker;
    std::unique_ptr<HistoryReader> m_pReader;   // used on m_pWorker's thread only
    int m_nPending = 0;
    std::atomic<int> m_nReads = 0;              // reads asked for; only the last one is made and shown
    HistoryTable* m_pRows;
    QLineEdit* m_pFilter;
    QTableView* m_pTable;
    QLabel* m_pStatus;
};
