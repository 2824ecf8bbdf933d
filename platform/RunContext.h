#pragma once
#include <cstdint>
#include <string>

// Where a run happened. Texts are UTF-8; empty when the system did not tell.
struct RunContext {
    std::string strTimeUtc;        // "2026-12-25T02:10:00Z", the run's start
    std::string strHost;
    std::string strKernel;         // the kernel release
    std::string strFileSystem;     // of the drive's root: "ext4", "tmpfs", ...
    std::string strDevice;         // the block device under the root ("nvme0n1"), empty for none
    std::string strDeviceModel;    // from sysfs where readable
    uint32_t dwLogicalBlock = 0;   // bytes; 0 when unknown
    uint32_t dwPhysicalBlock = 0;
    int8_t nRotational = -1;       // 1 rotational, 0 not, -1 unknown
    std::string strEngine;         // "io_uring", "threads" (the fallback) or "sync"
    std::string strBuffers;        // the transfer buffers' kind: "huge pages" or "pages"
};

// What the system tells about the drive whose root this is: host, kernel, file system and the
// block device under it. The time, engine and buffers are the run's to fill in.
RunContext DescribeDrive(const std::string& strRoot);
