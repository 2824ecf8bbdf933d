#pragma once
#include <cstdint>
#include <string>
#include <sys/resource.h>

// Real faults for a run in progress, made from outside the channel.

// The descriptor of the one file this process holds open under strDir (the test file, whose
// name is gone); -1 when there is none.
int FindOpenFileUnder(const std::string& strDir);

// Overwrites bytes of the open test file under strDir behind the channel's back, so that the
// next reads of that block differ from what was written. False when no such file is open.
bool CorruptOpenFileUnder(const std::string& strDir, uint64_t qwOffset, const std::string& bytes);

// While it lives, writes at or beyond limit bytes fail with EFBIG (SIGXFSZ is ignored).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_pfnSavedHandler)(int) = nullptr;
};
