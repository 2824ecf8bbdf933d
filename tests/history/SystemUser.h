#pragma once
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <string>
#include <sys/types.h>

// An operating-system user of the test's own, for permission cases that root would bypass:
// made with useradd, removed with userdel. Needs root; Why() says what stopped it otherwise.
class SystemUser {
public:
    // strName starts with "qvqueue", so that users a test left behind are known for its own.
    explicit SystemUser(const QString& strName);
    ~SystemUser();
    SystemUser(const SystemUser&) = delete;
    SystemUser& operator=(const SystemUser&) = delete;

    const std::string& Why() const { return m_strWhy; }
    uid_t Uid() const { return m_nUid; }
    gid_t Gid() const { return m_nGid; }
    // Runs strProgram as this user with environment; its exit code, -1 when it did not end
    // within nTimeoutMs. Standard error goes to strError.
    int Run(const QString& strProgram, const QStringList& arguments, const QProcessEnvironment& environment,
            QString& strError, int nTimeoutMs = 60000) const;

private:
    QString m_strName;
    uid_t m_nUid = 0;
    gid_t m_nGid = 0;
    bool m_bMade = false;
    std::string m_strWhy;
};
