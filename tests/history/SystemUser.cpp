/*
 * Makes a system user through useradd for as long as the object lives and runs programs as that
 * user through runuser. The constructor records the step that failed as text instead of throwing,
 * so that reason is to be checked before Run().
 */
#include "tests/history/SystemUser.h"

#include <QProcess>
#include <pwd.h>
#include <unistd.h>

SystemUser::SystemUser(const QString& strName) : m_strName(strName)
{
    if (getuid() != 0) {
        m_strWhy = "making a user for a permission case needs root";
        return;
    }
    QProcess useradd;
    useradd.setProcessChannelMode(QProcess::MergedChannels);
    useradd.start("useradd", {"--system", "--no-create-home", "--shell", "/usr/sbin/nologin", strName});
    if (!useradd.waitForFinished(60000) || useradd.exitStatus() != QProcess::NormalExit || useradd.exitCode() != 0) {
        m_strWhy = "useradd " + strName.toStdString() + " failed: " + useradd.readAll().toStdString();
        return;
    }
    // Set before the lookup, so that the destructor removes the user even when getpwnam finds
    // none.
    m_bMade = true;
    const passwd* pUser = getpwnam(strName.toLocal8Bit().constData());
    if (!pUser) {
        m_strWhy = "useradd made no " + strName.toStdString();
        return;
    }
    m_nUid = pUser->pw_uid;
    m_nGid = pUser->pw_gid;
}

SystemUser::~SystemUser()
{
    if (m_bMade)
        QProcess::execute("userdel", {m_strName});
}

int SystemUser::Run(const QString& strProgram, const QStringList& arguments, const QProcessEnvironment& environment,
                    QString& strError, int nTimeoutMs) const
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start("runuser", QStringList{"-u", m_strName, "--", strProgram} + arguments);
    const bool bEnded = process.waitForFinished(nTimeoutMs);
    if (!bEnded) {
        // kill() only asks for the end; the second wait lets the process finish before its
        // standard error is read.
        process.kill();
        process.waitForFinished();
    }
    strError = QString::fromLocal8Bit(process.readAllStandardError());
    return bEnded && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}
