/*
 * Causes real faults from inside the test process: it finds the open test file through
 * /proc/self/fd, overwrites bytes in it, or lowers the file-size limit for a while.
 */
#include "tests/support/RunFaults.h"

#include <csignal>
#include <filesystem>
#include <unistd.h>

#include <fcntl.h>

int FindOpenFileUnder(const std::string& strDir)
{
    const std::string strPrefix = strDir + "/";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        const std::string strTarget = std::filesystem::read_symlink(entry.path(), ec).string();
        // The link of an unlinked file still starts with its old path, so comparing the prefix
        // finds it. The slash at the end keeps "/tmp/a" from matching "/tmp/ab/x".
        if (!ec && strTarget.compare(0, strPrefix.size(), strPrefix) == 0)
            return std::stoi(entry.path().filename().string());
    }
    return -1;
}

bool CorruptOpenFileUnder(const std::string& strDir, uint64_t qwOffset, const std::string& bytes)
{
    const int fdTest = FindOpenFileUnder(strDir);
    if (fdTest < 0)
        return false;
    // A descriptor of our own: the channel's may be direct, and its position must not move.
    const int fd = open(("/proc/self/fd/" + std::to_string(fdTest)).c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A short write counts as failure too.
    const bool bWritten = pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(qwOffset)) ==
                          static_cast<ssize_t>(bytes.size());
    close(fd);
    return bWritten;
}

FileSizeLimit::FileSizeLimit(rlim_t limit)
{
    getrlimit(RLIMIT_FSIZE, &m_saved);
    // The default action of SIGXFSZ would end the process before write could return EFBIG.
    m_pfnSavedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = m_saved;
    // The hard limit stays as it was, so the destructor can raise the soft one again without
    // privileges.
    lowered.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &lowered);
}

FileSizeLimit::~FileSizeLimit()
{
    // The limit goes back first; in the other order a write could meet the lowered limit with the
    // old signal action in force.
    setrlimit(RLIMIT_FSIZE, &m_saved);
    std::signal(SIGXFSZ, m_pfnSavedHandler);
}
