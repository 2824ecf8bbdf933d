#include "document/WholeFile.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <pwd.h>
#include <iterator>
#include <random>
#include <utility>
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

// A hang-up, Ctrl+C or a kill other than SIGKILL waits while the new file is under a temporary
// name: a signal that would end the program is caught, by whichever thread it reaches, and
// raised again once the file has its name. A signal the program handles itself is left alone.
class EndingSignalsHeld {
public:
    EndingSignalsHeld()
    {
        struct sigaction hold {};
        hold.sa_handler = [](int nSignal) { s_nCaught = nSignal; };
        sigemptyset(&hold.sa_mask);
        for (size_t i = 0; i < std::size(ENDING); ++i) {
            sigaction(ENDING[i], nullptr, &m_old[i]);
            m_bHeld[i] = m_old[i].sa_handler == SIG_DFL && sigaction(ENDING[i], &hold, nullptr) == 0;
        }
    }
    ~EndingSignalsHeld()
    {
        for (size_t i = 0; i < std::size(ENDING); ++i) {
            if (m_bHeld[i])
                sigaction(ENDING[i], &m_old[i], nullptr);
        }
        if (const int nSignal = std::exchange(s_nCaught, 0))
            raise(nSignal);
    }
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    static constexpr int ENDING[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};
    static inline volatile sig_atomic_t s_nCaught = 0;
    struct sigaction m_old[std::size(ENDING)] {};
    bool m_bHeld[std::size(ENDING)] {};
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

// A device, a terminal or a FIFO takes the bytes as they come. A file reached only through
// /proc (standard output sent to a file) has no name to replace: it is added to, so that
// "-o /dev/stdout >> all.csv" keeps what all.csv held. Opened without waiting, so that a FIFO
// nobody reads fails at once rather than holding the program.
int WriteThrough(const OutputTarget& target, std::string_view bytes, bool& bNoReader)
{
    const int nAppend = S_ISREG(target.st.st_mode) ? O_APPEND : 0;
    const UniqueFd file(open(DescriptorPath(target.file.Get()).c_str(),
                             O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | nAppend));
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
    const EndingSignalsHeld held;
    std::string strTemp;
    if (const int nError = WithTempName(strName, strTemp, link))
        return nError;
    if (renameat(file.nFolder, strTemp.c_str(), file.nFolder, strName.c_str()) == 0)
        return 0;
    const int nError = errno;
    unlinkat(file.nFolder, strTemp.c_str(), 0);
    return nError;
}
