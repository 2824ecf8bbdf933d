#pragma once
#include <QList>
#include <QString>
#include <functional>

struct RunEntry;

// Runs that could not be written to the database, one JSON object per line in a small file
// beside it. Every access holds an exclusive lock on the file, so that programs recording at
// the same moment neither lose nor double a run. Only a regular file is used: a FIFO, a device
// or a symbolic link at the path is refused before it could hold the program.
class RunQueue {
public:
    // Says for each queued run whether it is done with (written, or kept elsewhere).
    using Writer = std::function<QList<bool>(const QList<RunEntry>& aRuns)>;

    explicit RunQueue(QString strPath) : m_strPath(std::move(strPath)) {}

    bool Append(const RunEntry& entry, QString& strError);
    // Hands the queued runs (none when there is no file) to write under the lock, then puts a
    // file of the runs not done in the old one's place. False with the reason when the file
    // cannot be read (write is then not called) or replaced (every run is then still queued).
    bool Flush(const Writer& write, QString& strError);
    int Count() const;
    const QString& Path() const { return m_strPath; }

private:
    QString m_strPath;
};
