/*
 * Creates a system user with useradd, looks up its ids, and removes it again in the destructor if
 * it was fully made. To act as that user, a child process gives up root and makes the one system
 * call, so the test process itself keeps its rights.
 */
#include "tests/support/OtherUser.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// useradd and userdel refuse while another one holds the lock of /etc/passwd (tests run in
// parallel), so a busy answer is tried again for a while.
bool RunUserTool(const std::string& strCommand)
{
    // Fifty tries 0.1 s apart give up after about five seconds of waiting.
    for (int nTry = 0; nTry < 50; ++nTry) {
        const int nStatus = std::system((strCommand + " >/dev/null 2>&1").c_str());
        if (WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0)
            return true;
        usleep(100000);
    }
    return false;
}

}

OtherUser::OtherUser(const std::string& strPrefix)
{
    if (geteuid() != 0) {
        m_strWhy = "making another user (useradd) takes root";
        return;
    }
    static std::atomic<int> s_nMade {0};
    m_strName = strPrefix + std::to_string(getpid()) + "n" + std::to_string(s_nMade++);
    if (!RunUserTool("useradd -M -N -s /usr/sbin/nologin " + m_strName)) {
        m_strWhy = "useradd " + m_strName + " failed";
        return;
    }
    const passwd* pEntry = getpwnam(m_strName.c_str());
    if (!pEntry) {
        m_strWhy = "no passwd entry for " + m_strName;
        return;
    }
    m_uid = pEntry->pw_uid;
    m_gid = pEntry->pw_gid;
    m_bMade = true;
}

OtherUser::~OtherUser()
{
    if (m_bMade)
        RunUserTool("userdel " + m_strName);
}

int OtherUser::Symlink(const std::string& strTarget, const std::string& strLink) const
{
    const pid_t pid = fork();
    if (pid < 0)
        return errno;
    if (pid == 0) {
        // The order matters: once setuid has dropped root, the groups could no longer be changed.
        if (setgroups(0, nullptr) != 0 || setgid(m_gid) != 0 || setuid(m_uid) != 0)
            _exit(errno);
        // The exit status carries errno back, and _exit keeps the child from running the test
        // program's exit handlers or flushing its copied buffers.
        _exit(symlink(strTarget.c_str(), strLink.c_str()) == 0 ? 0 : errno);
    }
    int nStatus = 0;
    if (waitpid(pid, &nStatus, 0) != pid || !WIFEXITED(nStatus))
        return ECHILD;
    return WEXITSTATUS(nStatus);
}
