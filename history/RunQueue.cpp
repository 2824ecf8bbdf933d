#include "history/RunQueue.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QList>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "history/ResultsDatabase.h"
#include "history/RunEntry.h"

namespace {

// The queue file, open and locked for as long as it lives; fd < 0 when it could not be.
class LockedFile {
public:
    LockedFile(const QString& strPath, int nFlags)
    {
        if (nFlags & O_CREAT)
            QDir().mkpath(QFileInfo(strPath).absolutePath());
        m_fd = open(QFile::encodeName(strPath).constData(), nFlags | O_CLOEXEC, 0600);
        if (m_fd >= 0 && flock(m_fd, LOCK_EX) != 0) {
            close(m_fd);
            m_fd = -1;
        }
        if (m_fd < 0)
            m_nError = errno;
    }
    ~LockedFile()
    {
        if (m_fd >= 0)
            close(m_fd);   // also releases the lock
    }
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

    int fd() const { return m_fd; }
    int Error() const { return m_nError; }

    QByteArray ReadAll() const
    {
        QByteArray bytes;
        char buf[65536];
        for (ssize_t n; (n = pread(m_fd, buf, sizeof buf, bytes.size())) != 0;) {
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return {};
            bytes.append(buf, n);
        }
        return bytes;
    }

    bool WriteAll(const QByteArray& bytes) const
    {
        for (qsizetype nDone = 0; nDone < bytes.size();) {
            const ssize_t n = write(m_fd, bytes.constData() + nDone, size_t(bytes.size() - nDone));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            nDone += n;
        }
        return fdatasync(m_fd) == 0;
    }

private:
    int m_fd = -1;
    int m_nError = 0;
};

QList<QByteArray> Lines(const QByteArray& bytes)
{
    QList<QByteArray> aLines = bytes.split('\n');
    aLines.removeAll(QByteArray());
    return aLines;
}

}

bool RunQueue::Append(const RunEntry& entry, QString& strError)
{
    const LockedFile file(m_strPath, O_WRONLY | O_CREAT | O_APPEND);
    const QByteArray line = QJsonDocument(entry.ToQueueJson()).toJson(QJsonDocument::Compact) + '\n';
    int nError = file.Error();
    if (file.fd() >= 0) {
        const off_t nEnd = lseek(file.fd(), 0, SEEK_END);
        if (file.WriteAll(line))
            return true;
        nError = errno;
        // A line cut short (a full disk) would join the next run's and spoil it: it is taken back.
        while (nEnd >= 0 && ftruncate(file.fd(), nEnd) != 0 && errno == EINTR) {
        }
    }
    strError = "cannot keep the run in " + m_strPath + ": " + QString::fromLocal8Bit(std::strerror(nError));
    return false;
}

int RunQueue::Flush(ResultsDatabase& database)
{
    const LockedFile file(m_strPath, O_RDWR);
    if (file.fd() < 0)
        return 0;
    const QByteArray all = file.ReadAll();
    QByteArray kept;
    int nWritten = 0;
    for (const QByteArray& line : Lines(all)) {
        RunEntry entry;
        // A line that is no run (a torn write) is dropped rather than tried for ever.
        if (!RunEntry::FromQueueJson(QJsonDocument::fromJson(line).object(), entry))
            continue;
        if (database.Insert(entry))
            ++nWritten;
        else
            kept += line + '\n';
    }
    // Rewritten in place under the lock, so that every other program waits for this one. Should
    // the rewrite fail, the runs written are tried again later and land once: their uid is known.
    if (kept != all && ftruncate(file.fd(), 0) == 0)
        file.WriteAll(kept);
    return nWritten;
}

int RunQueue::Count() const
{
    const LockedFile file(m_strPath, O_RDONLY);
    return file.fd() < 0 ? 0 : int(Lines(file.ReadAll()).size());
}
