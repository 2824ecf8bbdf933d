#include "tests/history/PostgresServer.h"

#include <QProcess>
#include <QUrl>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace {

const QString BIN = "/usr/lib/postgresql/15/bin/";

}

PostgresServer::PostgresServer()
{
    if (!std::filesystem::exists((BIN + "pg_ctl").toStdString())) {
        m_strError = "PostgreSQL 15 is not installed (scripts/ensure-packages installs postgresql-15)";
        return;
    }
    if (getuid() == 0) {
        const passwd* pUser = getpwnam("postgres");
        if (!pUser || chown(m_dir.Path().c_str(), pUser->pw_uid, pUser->pw_gid) != 0) {
            m_strError = "no postgres user to run the server as";
            return;
        }
    }
    const QString strDir = QString::fromStdString(m_dir.Path());
    // No fsync and no listening port: a quick start, and nothing reachable from outside.
    if (!Run({BIN + "initdb", "-D", strDir + "/data", "-U", "postgres", "-A", "trust", "--no-sync", "-E", "UTF8"}) ||
        !Run({BIN + "pg_ctl", "-D", strDir + "/data", "-l", strDir + "/server.log", "-w", "-t", "60", "-o",
              "-k " + strDir + " -c listen_addresses= -F", "start"}))
        return;
    m_bStarted = true;
}

PostgresServer::~PostgresServer()
{
    if (m_bStarted)
        Run({BIN + "pg_ctl", "-D", QString::fromStdString(m_dir.Path()) + "/data", "-m", "immediate", "-w", "stop"});
}

bool PostgresServer::Run(const QStringList& arguments)
{
    QProcess process;
    QStringList command = arguments;
    if (getuid() == 0)
        command = QStringList{"runuser", "-u", "postgres", "--"} + arguments;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(QString::fromStdString(m_dir.Path()));
    process.start(command.takeFirst(), command);
    const bool bDone = process.waitForFinished(120000);
    const QString strOutput = QString::fromLocal8Bit(process.readAll());
    if (bDone && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return true;
    m_strError = (arguments.join(' ') + " failed: " + strOutput).toStdString();
    return false;
}

QString PostgresServer::CreateDatabase(const QString& strName)
{
    const QString strDir = QString::fromStdString(m_dir.Path());
    if (!Run({BIN + "createdb", "-h", strDir, "-U", "postgres", strName}))
        return {};
    return "postgresql://postgres@/" + strName + "?host=" + QUrl::toPercentEncoding(strDir);
}

QString PostgresServer::UnreachableUri() const
{
    return "postgresql://postgres@/nowhere?host=" + QUrl::toPercentEncoding(QString::fromStdString(m_dir.Path()) + "/none");
}

PostgresServer& SharedPostgres()
{
    static PostgresServer server;
    return server;
}
