#pragma once
#include <string>
#include <sys/stat.h>
#include <utility>

// A file descriptor that closes itself.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    ~UniqueFd();

    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// The file a write goes to, found one name at a time and held open, so that what was checked
// is what gets written: no name can be swapped for a link between the check and the use.
struct OutputTarget {
    UniqueFd folder;       // the folder that holds strName (O_PATH)
    std::string strName;   // empty when the file was reached only through a link of /proc
    UniqueFd file;         // the file itself (O_PATH, the name not followed); closed when there is none yet
    struct stat st {};     // of file, when it is open
};

// A symbolic link the walk would not follow: the path that reached it and its owner.
struct RefusedLink {
    std::string strPath;
    uid_t uidOwner = 0;
};

// Walks strPath for a write. A symbolic link is followed only where the kernel's rule for
// protected symlinks would follow it, whatever fs.protected_symlinks says: not one in a
// sticky, world-writable folder that belongs neither to this process's user nor to the
// folder's owner, which another user may have planted there (EACCES, refused says which).
// The links of /proc are the kernel's own and are followed by it: /dev/stdout reaches
// whatever standard output is. 0, or the errno that stopped the walk; a missing last name is
// no error (target.file stays closed).
int FindOutputTarget(const std::string& strPath, OutputTarget& target, RefusedLink& refused);

// The name through which an open descriptor reopens the file it holds.
std::string DescriptorPath(int fd);
