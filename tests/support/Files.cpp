/*
 * Reads and writes whole files as raw bytes, and collects what has arrived on a descriptor.
 */
#include "tests/support/Files.h"

#include <fstream>
#include <poll.h>
#include <sstream>
#include <unistd.h>

std::string FileContents(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void PutFile(const std::string& strPath, const std::string& bytes) { std::ofstream(strPath, std::ios::binary) << bytes; }

std::string Received(int fd)
{
    std::string strBytes;
    pollfd pfd {fd, POLLIN, 0};
    // Only the wait for the first byte lasts up to 1000 ms; once bytes are in, a timeout of 0 ends
    // the loop when nothing more is waiting.
    while (poll(&pfd, 1, strBytes.empty() ? 1000 : 0) > 0 && (pfd.revents & POLLIN)) {
        char buf[4096];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0)
            break;
        strBytes.append(buf, size_t(n));
    }
    return strBytes;
}
