/*
 * Walks a path one name at a time, opening each name relative to a folder already held open, so
 * that checks apply to the opened object and not to a name. FindOutputTarget keeps a queue of
 * names still to visit: NamesOf fills it, and a link's text goes in at its front. An ordinary link
 * must pass MayFollow before ReadLink reads it, while a link on proc is opened through the kernel.
 * Descriptors move from step to step, and the last ones end in the caller's OutputTarget.
 */
#include "platform/OutputPath.h"

#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

// As many links as the kernel follows in one path.
constexpr int MAX_LINKS = 40;

// The names of a path in order; a trailing slash asks for a folder, as "." after it does.
std::deque<std::string> NamesOf(const std::string& strPath)
{
    std::deque<std::string> names;
    size_t nStart = 0;
    while (nStart <= strPath.size()) {
        const size_t nEnd = std::min(strPath.find('/', nStart), strPath.size());
        if (nEnd > nStart)
            names.emplace_back(strPath, nStart, nEnd - nStart);
        nStart = nEnd + 1;
    }
    // With "out/" split into "out" and ".", a missing out is not the last name and fails with
    // ENOENT, and a regular file fails with ENOTDIR.
    if (!strPath.empty() && strPath.back() == '/')
        names.emplace_back(".");
    return names;
}

std::string Joined(const std::string& strFolder, const std::string& strName)
{
    if (strFolder.empty())
        return strName;
    return strFolder.back() == '/' ? strFolder + strName : strFolder + "/" + strName;
}

// The kernel's rule for protected symlinks (fs/namei.c, may_follow_link).
bool MayFollow(const struct stat& stFolder, const struct stat& stLink)
{
    // Both bits must be set: a folder of mode 1777 counts as shared, one of mode 0777 does not,
    // and its links are followed whoever owns them.
    const bool bShared = (stFolder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    return !bShared || stLink.st_uid == geteuid() || stLink.st_uid == stFolder.st_uid;
}

bool IsOnProc(int fd)
{
    struct statfs fs {};
    return fstatfs(fd, &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
}

// The link's text, read from the link that was checked: readlinkat on its own descriptor.
int ReadLink(int fd, std::string& strText)
{
    strText.resize(256);
    for (;;) {
        const ssize_t n = readlinkat(fd, "", strText.data(), strText.size());
        if (n < 0)
            return errno;
        // readlinkat cuts a long text without an error, so a full buffer may hold only part of it:
        // 256 bytes read into 256 are read again into 512.
        if (size_t(n) < strText.size()) {
            strText.resize(size_t(n));
            return 0;
        }
        strText.resize(strText.size() * 2);
    }
}

}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept
{
    // Moving onto itself would otherwise close the descriptor and keep its number.
    if (this != &other) {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

UniqueFd::~UniqueFd()
{
    if (m_fd >= 0)
        close(m_fd);
}

// An O_PATH descriptor cannot be written through; opening this name for writing gives one that
// can, while fd stays open.
std::string DescriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

int FindOutputTarget(const std::string& strPath, OutputTarget& target, RefusedLink& refused)
{
    if (strPath.empty())
        return ENOENT;
    std::deque<std::string> names = NamesOf(strPath);
    const bool bAbsolute = strPath.front() == '/';
    std::string strWalked = bAbsolute ? "/" : "";
    UniqueFd folder(open(bAbsolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    int nLinks = 0;
    while (!names.empty()) {
        if (!folder.IsOpen())
            return errno;
        std::string strName = std::move(names.front());
        names.pop_front();
        // O_PATH with O_NOFOLLOW opens a link itself, so the fstat below describes the link and
        // not its target.
        UniqueFd file(openat(folder.Get(), strName.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!file.IsOpen()) {
            if (errno != ENOENT || !names.empty())
                return errno;
            // A dangling link ends here too, with the folder and name its text led to, not the
            // link's own.
            target.folder = std::move(folder);
            target.strName = std::move(strName);
            return 0;
        }
        struct stat st {};
        if (fstat(file.Get(), &st) != 0)
            return errno;
        const std::string strHere = Joined(strWalked, strName);
        if (S_ISLNK(st.st_mode)) {
            if (++nLinks > MAX_LINKS)
                return ELOOP;
            if (IsOnProc(folder.Get())) {
                // /proc/self, /proc/self/fd/1: their text names no path (pipe:[1234]).
                file = UniqueFd(openat(folder.Get(), strName.c_str(), O_PATH | O_CLOEXEC));
                if (!file.IsOpen() || fstat(file.Get(), &st) != 0)
                    return errno;
                strName.clear();
            } else {
                struct stat stFolder {};
                if (fstat(folder.Get(), &stFolder) != 0)
                    return errno;
                if (!MayFollow(stFolder, st)) {
                    refused = {strHere, st.st_uid};
                    return EACCES;
                }
                std::string strText;
                if (const int nError = ReadLink(file.Get(), strText))
                    return nError;
                const std::deque<std::string> linked = NamesOf(strText);
                // For "a/b" where a links to "x/y", the queue becomes x, y, b. A relative text
                // goes on from the current folder, which is the one that holds the link.
                names.insert(names.begin(), linked.begin(), linked.end());
                if (!strText.empty() && strText.front() == '/') {
                    folder = UniqueFd(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
                    strWalked = "/";
                }
                continue;
            }
        }
        if (names.empty()) {
            target.folder = std::move(folder);
            target.strName = std::move(strName);
            target.file = std::move(file);
            target.st = st;
            return 0;
        }
        if (!S_ISDIR(st.st_mode))
            return ENOTDIR;
        folder = std::move(file);
        strWalked = strHere;
    }
    // The path named no file at all ("/", "."): the folder it stands for.
    target.st = {};
    if (fstat(folder.Get(), &target.st) != 0)
        return errno;
    target.file = std::move(folder);
    return 0;
}
