#include "history/HistorySettings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>
#include <climits>

namespace {

QString DataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/quorvex";
}

// Options go to the driver as one "key=value;..." text, so a key or value that could start
// another option is refused rather than quoted.
bool AppendOption(QString& strOptions, const QString& strKey, const QString& strValue)
{
    static const QRegularExpression key(QStringLiteral("^[a-z_]+$"));
    static const QRegularExpression value(QStringLiteral("^[A-Za-z0-9_./:@+-]+$"));
    if (!key.match(strKey).hasMatch() || !value.match(strValue).hasMatch())
        return false;
    if (!strOptions.isEmpty())
        strOptions += ';';
    strOptions += strKey + '=' + strValue;
    return true;
}

}

HistorySettings HistorySettings::DefaultSqlite()
{
    HistorySettings settings;
    settings.strSqlitePath = DataFolder() + "/history.sqlite";
    settings.strQueuePath = settings.strSqlitePath + ".queue";
    return settings;
}

HistorySettings HistorySettings::FromEnvironment(QString& strError)
{
    strError.clear();
    const QString strUri = qEnvironmentVariable("QUORVEX_RESULTS_DB").trimmed();
    return strUri.isEmpty() ? DefaultSqlite() : FromUri(strUri, strError);
}

HistorySettings HistorySettings::FromUri(const QString& strUri, QString& strError)
{
    // Unusable settings keep their runs under the server they name, for when they are mended.
    HistorySettings settings = ParseUri(strUri, strError);
    settings.strQueuePath = DataFolder() + '/' + settings.ServerQueueName();
    return settings;
}

HistorySettings HistorySettings::ParseUri(const QString& strUri, QString& strError)
{
    HistorySettings settings;
    settings.kind = Kind::PostgreSQL;
    const QUrl url(strUri, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != "postgresql" && url.scheme() != "postgres")) {
        strError = "QUORVEX_RESULTS_DB is no postgresql:// connection URI";
        return settings;
    }
    settings.strHost = url.host(QUrl::FullyDecoded);
    settings.nPort = url.port(-1);
    settings.strDatabase = url.path(QUrl::FullyDecoded).mid(1);
    settings.strUser = url.userName(QUrl::FullyDecoded);
    settings.strPassword = url.password(QUrl::FullyDecoded);
    bool bTimeout = false;
    for (const auto& [strKey, strValue] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (strKey == "host") {
            settings.strHost = strValue;
        } else if (strKey == "port") {
            settings.nPort = strValue.toInt();
        } else if (strKey == "user") {
            settings.strUser = strValue;
        } else if (strKey == "dbname") {
            settings.strDatabase = strValue;
        } else if (strKey == "password") {
            settings.strPassword = strValue;
        } else if (!AppendOption(settings.strOptions, strKey, strValue)) {
            strError = "QUORVEX_RESULTS_DB: option " + strKey + " is not usable";
            return settings;
        } else {
            bTimeout = bTimeout || strKey == "connect_timeout";
        }
    }
    // A server that does not answer must not hold the program for long.
    if (!bTimeout)
        AppendOption(settings.strOptions, "connect_timeout", "5");
    if (settings.strDatabase.isEmpty())
        strError = "QUORVEX_RESULTS_DB names no database";
    return settings;
}

QString HistorySettings::Describe() const
{
    if (kind == Kind::SQLite)
        return QDir::toNativeSeparators(strSqlitePath);
    QString strText = "postgresql://";
    if (!strUser.isEmpty())
        strText += strUser + '@';
    strText += strHost.isEmpty() ? QStringLiteral("localhost") : strHost;
    if (nPort > 0)
        strText += ':' + QString::number(nPort);
    return strText + '/' + strDatabase;
}

QString HistorySettings::ServerQueueName() const
{
    // Each part percent-encoded, so that '@' and ':' only ever separate parts and no part
    // can reach another folder.
    const auto part = [](const QString& str) { return QString::fromLatin1(QUrl::toPercentEncoding(str)); };
    const QString strKey = part(strUser) + '@' + part(strHost) + ':' + (nPort > 0 ? QString::number(nPort) : QString()) +
                           ':' + part(strDatabase);
    const QString strName = "results-db." + strKey + ".queue";
    // Beyond what a file name can hold: a digest of the same key.
    if (strName.size() <= NAME_MAX)
        return strName;
    return "results-db." + QString::fromLatin1(QCryptographicHash::hash(strKey.toLatin1(), QCryptographicHash::Sha256).toHex()) +
           ".queue";
}
