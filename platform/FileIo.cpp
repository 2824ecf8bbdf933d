/*
 * Repeats positioned reads or writes until the buffer is done, without using the descriptor's own
 * file position.
 */
#include "platform/FileIo.h"

#include <unistd.h>

int TransferAll(int fd, IoOp op, void* pBuf, uint32_t dwSize, uint64_t qwOffset)
{
    auto* p = static_cast<uint8_t*>(pBuf);
    size_t nLeft = dwSize;
    while (nLeft > 0) {
        const ssize_t n = op == IoOp::Write ? pwrite(fd, p, nLeft, static_cast<off_t>(qwOffset))
                                            : pread(fd, p, nLeft, static_cast<off_t>(qwOffset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return NoProgressError(op);
        // All three advance together: after 4096 of 65536 bytes, the next call asks for 61440 at
        // 4096 further on.
        p += n;
        nLeft -= static_cast<size_t>(n);
        qwOffset += static_cast<uint64_t>(n);
    }
    return 0;
}
