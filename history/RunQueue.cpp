#include "history/RunQueue.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "document/WholeFile.h"
#include "history/RunEntry.h"
#include "platform/InputFile.h"

namespace {

// The queue file, open and locked for as long as it lives; fd < 0 when it could not be.
class LockedFile {
public:
    LockedFile(const QString& strPath, int nFlags)
    {
        if (nFlags & O_CREAT)
            QDir().mkpath(QFileInfo(strPath).absolutePath());
        const QByteArray path = QFile::encodeName(strPath);
        for (;;) {
            // Told by its kind before it is opened: opening a FIFO or a device may wait or act.
            struct stat named {};
            if (lstat(path.constData(), &named) == 0 && !S_ISREG(named.st_mode)) {
                m_nKind = named.st_mode;
                return;
            }
            m_fd = open(path.constData(), nFlags | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
            if (m_fd < 0) {
                m_nError = errno;
                return;
            }
            struct stat opened {};
            const bool bStated = fstat(m_fd, &opened) == 0;
            if (bStated && !S_ISREG(opened.st_mode))
                m_nKind = opened.st_mode;
            else if (!bStated || flock(m_fd, LOCK_EX) != 0)
                m_nError = errno;
            if (m_nKind != 0 || m_nError != 0) {
                Close();
                return;
            }
            // A flush may have put a new file in this one's place while it waited for the lock.
            if (lstat(path.constData(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
                return;
            Close();
        }
    }
    ~LockedFile() { Close(); }   // also releases the lock
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

    int fd() const { return m_fd; }
    bool Missing() const { return m_fd < 0 && m_nError == ENOENT; }
    QString Reason() const
    {
        if (m_nKind != 0)
            return QString::fromLatin1(KindOf(m_nKind)) + ", not a regular file";
        return QString::fromLocal8Bit(std::strerror(m_nError));
    }

    bool ReadAll(QByteArray& bytes)
    {
        char buf[65536];
        for (ssize_t n; (n = pread(m_fd, buf, sizeof buf, bytes.size())) != 0;) {
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                m_nError = errno;
                return false;
            }
            bytes.append(buf, n);
        }
        return true;
    }

    bool WriteAll(const QByteArray& bytes)
    {
        for (qsizetype nDone = 0; nDone < bytes.size();) {
            const ssize_t n = write(m_fd, bytes.constData() + nDone, size_t(bytes.size() - nDone));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                m_nError = n < 0 ? errno : EIO;
                return false;
            }
            nDone += n;
        }
        if (fdatasync(m_fd) == 0)
            return true;
        m_nError = errno;
        return false;
    }

private:
    void Close()
    {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
    }

    int m_fd = -1;
    int m_nError = 0;
    mode_t m_nKind = 0;
};

}

bool RunQueue::Append(const RunEntry& entry, QString& strError)
{
    LockedFile file(m_strPath, O_RDWR | O_CREAT | O_APPEND);
    if (file.fd() >= 0) {
        QByteArray line = QJsonDocument(entry.ToQueueJson()).toJson(QJsonDocument::Compact) + '\n';
        const off_t nEnd = lseek(file.fd(), 0, SEEK_END);
        // A line a kill or a power cut left without its end: this run starts a line of its own,
        // and the flush drops the torn one.
        char chLast = '\n';
        if (nEnd > 0 && pread(file.fd(), &chLast, 1, nEnd - 1) == 1 && chLast != '\n')
            line.prepend('\n');
        if (file.WriteAll(line))
            return true;
        // A line cut short (a full disk) would join the next run's and spoil it: it is taken back.
        while (nEnd >= 0 && ftruncate(file.fd(), nEnd) != 0 && errno == EINTR) {
        }
    }
    strError = "cannot keep the run in " + m_strPath + ": " + file.Reason();
    return false;
}

bool RunQueue::Flush(const Writer& write, QString& strError)
{
    LockedFile file(m_strPath, O_RDWR);
    if (file.Missing()) {
        write({});
        return true;
    }
    QByteArray all;
    if (file.fd() < 0 || !file.ReadAll(all)) {
        strError = "cannot read the queued runs in " + m_strPath + ": " + file.Reason();
        return false;
    }
    QList<QByteArray> aLines;
    QList<RunEntry> aRuns;
    for (const QByteArray& line : all.split('\n')) {
        RunEntry entry;
        // A line that is no run (a torn write) is dropped rather than tried for ever.
        if (RunEntry::FromQueueJson(QJsonDocument::fromJson(line).object(), entry)) {
            aLines << line;
            aRuns << entry;
        }
    }
    const QList<bool> aDone = write(aRuns);
    QByteArray kept;
    for (qsizetype i = 0; i < aLines.size(); ++i) {
        if (!aDone.value(i))
            kept += aLines[i] + '\n';
    }
    if (kept == all)
        return true;
    // A new file, whole and on disk, takes the old one's place under the lock: a kill or a
    // power cut at any moment leaves one of the two. The runs written and still listed land
    // once all the same: their uid is known.
    if (const int nError = WriteWholeFile(QFile::encodeName(m_strPath).toStdString(), kept.toStdString())) {
        strError = "cannot rewrite the queued runs in " + m_strPath + ": " + QString::fromLocal8Bit(std::strerror(nError));
        return false;
    }
    return true;
}

int RunQueue::Count() const
{
    LockedFile file(m_strPath, O_RDONLY);
    QByteArray all;
    if (file.fd() < 0 || !file.ReadAll(all))
        return 0;
    QList<QByteArray> aLines = all.split('\n');
    aLines.removeAll(QByteArray());
    return int(aLines.size());
}
