#pragma once
#include <QString>

class ResultsDatabase;
struct RunEntry;

// Runs that could not be written to the database, one JSON object per line in a small file
// beside it. Every access holds an exclusive lock on the file, so that programs recording at
// the same moment neither lose nor double a run.
class RunQueue {
public:
    explicit RunQueue(QString strPath) : m_strPath(std::move(strPath)) {}

    bool Append(const RunEntry& entry, QString& strError);
    // Writes every queued run it can into the database and keeps the rest; the number written.
    int Flush(ResultsDatabase& database);
    int Count() const;

private:
    QString m_strPath;
};
