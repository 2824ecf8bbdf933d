#include "document/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Every byte through the file's own descriptor, so that each failure shows here with its
// errno rather than in a buffer flush that the commit would overlook.
int WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return 0;
}

// The rename is an entry in the folder: until the folder is on disk too, a crash can bring the
// old file back. A folder that cannot be opened for this (write-only) or synced (some file
// systems refuse) leaves the saved file as it is.
int SyncFolder(const QString& strPath)
{
    const int fd = open(QFile::encodeName(QFileInfo(strPath).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    const int nError = fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    close(fd);
    return nError;
}

// The errno a Qt call left, or EIO when it failed without one.
int LastError() { return errno != 0 ? errno : EIO; }

}

int WholeFileWriter::Write(const std::string& strPath, std::string_view bytes)
{
    // An uncommitted QSaveFile removes its temporary file when it goes.
    QSaveFile file(QFile::decodeName(QByteArray::fromStdString(strPath)));
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return LastError();
    if (const int nError = WriteAll(file.handle(), bytes))
        return nError;
    // Space a file system promised may still be refused at write-back (NFS, thin volumes).
    if (fsync(file.handle()) != 0)
        return errno;
    errno = 0;
    if (!Commit(file))
        return LastError();
    return SyncFolder(file.fileName());
}

bool WholeFileWriter::Commit(QSaveFile& file) { return file.commit(); }
