#pragma once
#include <cstddef>
#include <string>
#include <sys/types.h>

// Reads a file the program was pointed at by name: opened without blocking, so that a FIFO
// or a terminal cannot hold the program; refused unless it is a regular file; read only up
// to a bound that no real file of its kind reaches, so that a device cannot fill memory.
class InputFile {
public:
    explicit InputFile(size_t nLimit) : m_nLimit(nLimit) {}

    // True with the whole file in Bytes(); false with Reason() (and Error() when the system
    // refused the open or the read).
    bool Read(const std::string& strPath);

    const std::string& Bytes() const { return m_strBytes; }
    // The errno of the failed call, or 0 for a file refused for its kind or size.
    int Error() const { return m_nError; }
    // Why it was refused, in words: the system's, "a FIFO, not a regular file", "larger than 1 MiB".
    const std::string& Reason() const { return m_strReason; }

private:
    bool ReadOpen(int fd);
    bool FailWithErrno();
    bool Fail(int nError, std::string strReason);

    size_t m_nLimit;
    std::string m_strBytes;
    int m_nError = 0;
    std::string m_strReason;
};

// "a FIFO", "a folder", "a character device": what a file that is no regular one is, for messages.
const char* KindOf(mode_t mode);

// "64 MiB", "1 MiB", "512 KiB": a bound for messages and the README.
std::string SizeInWords(size_t nBytes);
