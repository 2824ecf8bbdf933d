/*
 * Provides a file system that really runs out of space: a 64 KB tmpfs is mounted over a fresh
 * temporary directory, filled on request and unmounted at the end.
 */
#include "tests/support/FullFileSystem.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

FullFileSystem::FullFileSystem()
{
    if (mount("quorvex-test", m_dir.Path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0700") == 0)
        m_bMounted = true;
    else
        m_strWhy = "cannot mount a small tmpfs here (" + std::string(std::strerror(errno)) +
                   "); it needs root with CAP_SYS_ADMIN";
}

FullFileSystem::~FullFileSystem()
{
    // This runs before m_dir is destroyed, so TempDir then removes a plain directory. MNT_DETACH
    // detaches the mount even while a file on it is open.
    if (m_bMounted)
        umount2(m_dir.Path().c_str(), MNT_DETACH);
}

// Call it only when Mounted() is true; the filler grows until the file system beneath refuses a
// write.
void FullFileSystem::Fill()
{
    const int fd = open(File("filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const char block[4096] = {};
    while (write(fd, block, sizeof block) > 0) {
    }
    // tmpfs counts whole pages; a last byte finds any part left.
    while (write(fd, block, 1) > 0) {
    }
    close(fd);
}
