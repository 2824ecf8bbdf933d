#include "document/WholeFile.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <pwd.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/OutputPath.h"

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

// A reader of a FIFO that goes away must not end the program: the write says EPIPE, and the
// SIGPIPE it raised is taken back before the signal is let through again.
int WriteAllToReader(int fd, std::string_view bytes)
{
    sigset_t pipe, old, pending;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, &old);
    const bool bWasPending = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE);
    const int nError = WriteAll(fd, bytes);
    if (nError == EPIPE && !bWasPending) {
        const timespec none {};
        sigtimedwait(&pipe, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return nError;
}

// Every signal but SIGKILL waits while the new file is under a temporary name, so that only
// SIGKILL can leave it there.
class SignalsHeld {
public:
    SignalsHeld()
    {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &m_old);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &m_old, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t m_old;
};

// Makes a fresh name beside strName with make, which fails with EEXIST for a name taken.
template <typename Make>
int WithTempName(const std::string& strName, std::string& strTemp, Make make)
{
    static const char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 random {std::random_device {}()};
    for (int nTry = 0; nTry < 100; ++nTry) {
        // Short enough for any name the folder holds already.
        strTemp = strName.substr(0, 200) + ".";
        for (int i = 0; i < 6; ++i)
            strTemp += ALPHABET[random() % (sizeof ALPHABET - 1)];
        if (make(strTemp.c_str()))
            return 0;
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

// The new name is an entry in the folder: until the folder is on disk too, a crash can bring
// the old file back. A folder that cannot be opened for this (write-only) or synced (some file
// systems refuse) leaves the written file as it is.
int SyncFolder(int nFolder)
{
    const UniqueFd folder(openat(nFolder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.IsOpen())
        return 0;
    return fsync(folder.Get()) == 0 || errno == EINVAL ? 0 : errno;
}

// A device, a terminal or a FIFO takes the bytes as they come, and so does a file reached only
// through /proc, which has no name to replace. Opened without waiting, so that a FIFO nobody
// reads fails at once rather than holding the program.
int WriteThrough(const OutputTarget& target, std::string_view bytes, bool& bNoReader)
{
    const int nTruncate = S_ISREG(target.st.st_mode) ? O_TRUNC : 0;
    const UniqueFd file(open(DescriptorPath(target.file.Get()).c_str(),
                             O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | nTruncate));
    if (!file.IsOpen()) {
        const int nError = errno;
        bNoReader = nError == ENXIO && S_ISFIFO(target.st.st_mode);
        return nError;
    }
    const int nFlags = fcntl(file.Get(), F_GETFL);
    if (nFlags < 0 || fcntl(file.Get(), F_SETFL, nFlags & ~O_NONBLOCK) != 0)
        return errno;
    return WriteAllToReader(file.Get(), bytes);
}

std::string UserName(uid_t uid)
{
    passwd entry {};
    passwd* pFound = nullptr;
    char buf[4096];
    if (getpwuid_r(uid, &entry, buf, sizeof buf, &pFound) == 0 && pFound)
        return pFound->pw_name;
    return std::to_string(uid);
}

}

WriteOutcome WholeFileWriter::Write(const std::string& strPath, std::string_view bytes)
{
    WriteOutcome outcome;
    OutputTarget target;
    RefusedLink refused;
    outcome.nError = FindOutputTarget(strPath, target, refused);
    if (!refused.strPath.empty()) {
        outcome.strRefusedLink = refused.strPath;
        outcome.strLinkOwner = UserName(refused.uidOwner);
    }
    if (outcome.nError != 0)
        return outcome;
    const mode_t mode = target.st.st_mode;
    if (!target.file.IsOpen())
        outcome.nError = Replace(target.folder.Get(), target.strName, bytes, nullptr);
    else if (S_ISREG(mode) && !target.strName.empty())
        outcome.nError = Replace(target.folder.Get(), target.strName, bytes, &mode);
    else if (S_ISDIR(mode))
        outcome.nError = EISDIR;
    else if (S_ISBLK(mode))
        outcome.nError = ENOTSUP;   // a disk: no export or printout belongs on one
    else
        outcome.nError = WriteThrough(target, bytes, outcome.bNoReader);
    return outcome;
}

int WholeFileWriter::Replace(int nFolder, const std::string& strName, std::string_view bytes, const mode_t* pMode)
{
    Pending pending {-1, nFolder, {}};
    UniqueFd file(openat(nFolder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    // EOPNOTSUPP: a file system without unnamed files; EISDIR: a kernel without them.
    if (!file.IsOpen() && errno != EOPNOTSUPP && errno != EISDIR)
        return errno;
    if (!file.IsOpen()) {
        const int nError = WithTempName(strName, pending.strTempName, [&](const char* pszTemp) {
            file = UniqueFd(openat(nFolder, pszTemp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
            return file.IsOpen();
        });
        if (nError != 0)
            return nError;
    }
    pending.nFile = file.Get();
    int nError = WriteAll(file.Get(), bytes);
    // The permissions of the file replaced stay with its name.
    if (nError == 0 && pMode && fchmod(file.Get(), *pMode & 0777) != 0)
        nError = errno;
    // Space a file system promised may still be refused at write-back (NFS, thin volumes).
    if (nError == 0 && fsync(file.Get()) != 0)
        nError = errno;
    if (nError == 0)
        nError = Commit(pending, strName);
    if (nError != 0) {
        if (!pending.strTempName.empty())
            unlinkat(nFolder, pending.strTempName.c_str(), 0);
        return nError;
    }
    return SyncFolder(nFolder);
}

int WholeFileWriter::Commit(const Pending& file, const std::string& strName)
{
    if (!file.strTempName.empty())
        return renameat(file.nFolder, file.strTempName.c_str(), file.nFolder, strName.c_str()) == 0 ? 0 : errno;
    const std::string strUnnamed = DescriptorPath(file.nFile);
    const auto link = [&](const char* pszName) {
        return linkat(AT_FDCWD, strUnnamed.c_str(), file.nFolder, pszName, AT_SYMLINK_FOLLOW) == 0;
    };
    // A new file takes its name in one step.
    if (link(strName.c_str()))
        return 0;
    if (errno != EEXIST)
        return errno;
    // A link never replaces a name, so the new file is under a temporary one for as long as
    // the rename over the old one takes.
    const SignalsHeld held;
    std::string strTemp;
    if (const int nError = WithTempName(strName, strTemp, link))
        return nError;
    if (renameat(file.nFolder, strTemp.c_str(), file.nFolder, strName.c_str()) == 0)
        return 0;
    const int nError = errno;
    unlinkat(file.nFolder, strTemp.c_str(), 0);
    return nError;
}
