#include "platform/TestFileOpen.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The name may be reused only when it is a regular file that this user owns, as a file
// left by our own earlier run would be; unlinking removes the name without following it.
int ClearStaleName(int dirfd, const char* pszName)
{
    struct stat st {};
    if (fstatat(dirfd, pszName, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? 0 : errno;
    if (!S_ISREG(st.st_mode) || st.st_uid != geteuid())
        return EEXIST;
    if (unlinkat(dirfd, pszName, 0) != 0 && errno != ENOENT)
        return errno;
    return 0;
}

int CreateNamedUnlinked(int dirfd, const char* pszName, int nFlags)
{
    const int fd = openat(dirfd, pszName, nFlags | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (fd < 0)
        return -errno;
    if (unlinkat(dirfd, pszName, 0) != 0) {
        const int nError = errno;
        close(fd);
        return -nError;
    }
    return fd;
}

// Kernels or filesystems without unnamed files answer with one of these.
bool LacksTmpFile(int nError) { return nError == EOPNOTSUPP || nError == EISDIR || nError == EINVAL; }

int Create(int dirfd, const char* pszName, int nFlags, TestFileCreation creation)
{
    if (creation == TestFileCreation::Unnamed) {
        const int fd = openat(dirfd, ".", nFlags | O_TMPFILE, 0600);
        if (fd >= 0 || !LacksTmpFile(errno))
            return fd >= 0 ? fd : -errno;
    }
    return CreateNamedUnlinked(dirfd, pszName, nFlags);
}

}  // namespace

int OpenTestFile(const std::string& strPath, bool bDirect, bool bDsync, TestFileCreation creation)
{
    const size_t nSlash = strPath.rfind('/');
    const std::string strDir = nSlash == std::string::npos ? "." : nSlash == 0 ? "/" : strPath.substr(0, nSlash);
    const std::string strName = nSlash == std::string::npos ? strPath : strPath.substr(nSlash + 1);

    const int dirfd = open(strDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirfd < 0)
        return -errno;
    // O_DIRECT is added afterwards: an open that creates a file and then refuses O_DIRECT
    // would leave the name behind.
    const int nFlags = O_RDWR | O_CLOEXEC | (bDsync ? O_DSYNC : 0);
    const int nStale = ClearStaleName(dirfd, strName.c_str());
    int fd = nStale != 0 ? -nStale : Create(dirfd, strName.c_str(), nFlags, creation);
    if (fd >= 0 && bDirect && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_DIRECT) != 0) {
        const int nError = errno;
        close(fd);
        fd = -nError;
    }
    close(dirfd);
    return fd;
}
