#pragma once
#include <QWidget>
#include <memory>

#include "history/ResultsDatabase.h"

class HistoryModel;
class QLabel;
class QLineEdit;
class QTableView;
struct BenchRecord;
struct ComparedRun;

// The recorded runs (查看 → 历史记录): a table to sort by any column and filter by a text;
// open one run as the document, delete runs, export the selection (CSV, or the runs' own JSON),
// or compare two to eight of them.
class CHistoryWindow : public QWidget {
    Q_OBJECT
public:
    explicit CHistoryWindow(QWidget* pParent = nullptr);
    ~CHistoryWindow() override;

    HistoryModel* Model() const { return m_pModel.get(); }
    QTableView* Table() const { return m_pTable; }
    QLineEdit* Filter() const { return m_pFilter; }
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
    // Writes the selected runs to strPath as the results export does: JSON (.json) of them all,
    // else the CSV of each in turn; false after a message.
    bool ExportSelection(const QString& strPath);

signals:
    // A run to show as the document: its bytes and a title.
    void OpenRun(const QByteArray& document, const QString& strTitle);
    void CompareRuns(const QVector<ComparedRun>& aRuns);

private:
    // The run of a table row as a record; false after a message naming the run.
    bool ReadRun(int nRow, BenchRecord& record) const;

    std::unique_ptr<ResultsDatabase> m_pDatabase;
    std::unique_ptr<HistoryModel> m_pModel;
    QLineEdit* m_pFilter;
    QTableView* m_pTable;
    QLabel* m_pStatus;
};
