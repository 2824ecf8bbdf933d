/*
 * Reads a whole regular file into memory within a bound, or keeps the reason why not. Read resets
 * the object, opens the file and leaves the checks and the reading to ReadOpen; failures on the
 * way go through Fail, so no partial contents remain. Two helpers put file kinds and sizes into
 * words for the reasons.
 */
#include "platform/InputFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Translate.h"

const char* KindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISLNK(mode))
        return "a symbolic link";
    return "a special file";
}

// A larger unit is used only when it divides exactly: 1572864 gives "1536 KiB", 1000 gives "1000
// bytes".
std::string SizeInWords(size_t nBytes)
{
    if (nBytes >= (1u << 20) && nBytes % (1u << 20) == 0)
        return std::to_string(nBytes >> 20) + " MiB";
    if (nBytes >= (1u << 10) && nBytes % (1u << 10) == 0)
        return std::to_string(nBytes >> 10) + " KiB";
    return std::to_string(nBytes) + " bytes";
}

bool InputFile::FailWithErrno()
{
    // Saved first, as later calls may change errno.
    const int nError = errno;
    return Fail(nError, SystemReason(nError));
}

bool InputFile::Fail(int nError, std::string strReason)
{
    m_strBytes.clear();
    m_nError = nError;
    m_strReason = std::move(strReason);
    return false;
}

bool InputFile::Read(const std::string& strPath)
{
    m_strBytes.clear();
    m_nError = 0;
    m_strReason.clear();
    const int fd = open(strPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return FailWithErrno();
    const bool bRead = ReadOpen(fd);
    close(fd);
    return bRead;
}

bool InputFile::ReadOpen(int fd)
{
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return FailWithErrno();
    // Tested on the open descriptor, so the file checked is the file read, even if the path
    // changes meanwhile.
    if (!S_ISREG(st.st_mode))
        return Fail(0, std::string(KindOf(st.st_mode)) + ", not a regular file");
    const std::string strTooLarge = "larger than " + SizeInWords(m_nLimit);
    if (static_cast<unsigned long long>(st.st_size) > m_nLimit)
        return Fail(0, strTooLarge);
    // The file may grow while it is read: the bound holds for what is read, not for what was stated.
    char buf[65536];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return FailWithErrno();
        if (n == 0)
            return true;
        // Tested before appending, so the contents never exceed the limit; a file of exactly the
        // limit passes.
        if (m_strBytes.size() + static_cast<size_t>(n) > m_nLimit)
            return Fail(0, strTooLarge);
        m_strBytes.append(buf, static_cast<size_t>(n));
    }
}
