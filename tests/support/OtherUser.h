#pragma once
#include <string>
#include <sys/types.h>

// A user of the system made for the test's lifetime (strPrefix and a number, so that users a
// test left behind are known for its own), for what only another user can do, such as planting
// a link in a shared folder or meeting a permission that root would bypass. Making one takes
// root (useradd); Why() says what stopped it where it could not be made.
class OtherUser {
public:
    explicit OtherUser(const std::string& strPrefix = "qvout");
    ~OtherUser();
    OtherUser(const OtherUser&) = delete;
    OtherUser& operator=(const OtherUser&) = delete;

    bool Made() const { return m_bMade; }
    const std::string& Why() const { return m_strWhy; }
    const std::string& Name() const { return m_strName; }
    uid_t Uid() const { return m_uid; }
    gid_t Gid() const { return m_gid; }
    // symlink(2) made by this user: 0 or its errno.
    int Symlink(const std::string& strTarget, const std::string& strLink) const;

private:
    std::string m_strName;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
    bool m_bMade = false;
    std::string m_strWhy;
};
