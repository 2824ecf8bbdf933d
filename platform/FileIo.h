#pragma once
#include <cerrno>
#include <cstdint>

#include "platform/IoEngine.h"

// One whole transfer at an offset: short transfers are resumed until every byte has moved.
// 0, or an errno value; a system that stops making progress gives NoProgressError(op).
int TransferAll(int fd, IoOp op, void* pBuf, uint32_t dwSize, uint64_t qwOffset);

// A read that meets the end of the file has no data to give; a write that moves nothing is an I/O fault.
constexpr int NoProgressError(IoOp op) { return op == IoOp::Read ? ENODATA : EIO; }
