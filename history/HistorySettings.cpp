#include "history/HistorySettings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QList>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>
#include <climits>
#include <algorithm>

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

// How long the program waits for the server, with the defaults a URI that does not say gets.
// A time-out that must be above 0 would otherwise wait for ever; the server-side ones are set
// after connecting, the rest go to libpq.
struct TimeOut {
    const char* pszKey;
    const char* pszDefault;
    bool bAboveZero;
    int HistorySettings::*pServerSide;
};
constexpr TimeOut TIME_OUTS[] = {
    {"connect_timeout", "5", true, nullptr},          // seconds
    {"keepalives_idle", "10", false, nullptr},        // seconds idle before the first probe
    {"keepalives_interval", "5", false, nullptr},
    {"keepalives_count", "3", false, nullptr},
    {"tcp_user_timeout", "10000", false, nullptr},    // milliseconds of unacknowledged data
    {"statement_timeout", "10000", true, &HistorySettings::nStatementTimeoutMs},
    {"idle_in_transaction_session_timeout", "10000", true, &HistorySettings::nIdleInTransactionTimeoutMs},
};

// Takes one time-out into the settings; false when its value is not usable.
bool TakeTimeOut(HistorySettings& settings, const TimeOut& timeOut, const QString& strValue)
{
    bool bNumber = false;
    const int nValue = strValue.toInt(&bNumber);
    if (timeOut.bAboveZero && (!bNumber || nValue <= 0))
        return false;
    if (timeOut.pServerSide) {
        settings.*timeOut.pServerSide = nValue;
        return true;
    }
    return AppendOption(settings.strOptions, timeOut.pszKey, strValue);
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
    const QString strNoUri = "QUORVEX_RESULTS_DB is no postgresql:// connection URI";
    if (!url.isValid()) {
        strError = strNoUri;
        return settings;
    }
    settings.strHost = url.host(QUrl::FullyDecoded);
    settings.nPort = url.port(-1);
    settings.strDatabase = url.path(QUrl::FullyDecoded).mid(1);
    settings.strUser = url.userName(QUrl::FullyDecoded);
    settings.strPassword = url.password(QUrl::FullyDecoded);
    QList<const TimeOut*> aGiven;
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
        } else {
            const auto* pTimeOut = std::find_if(std::begin(TIME_OUTS), std::end(TIME_OUTS),
                                                [&](const TimeOut& t) { return strKey == t.pszKey; });
            const bool bTimeOut = pTimeOut != std::end(TIME_OUTS);
            if (bTimeOut ? !TakeTimeOut(settings, *pTimeOut, strValue)
                         : !AppendOption(settings.strOptions, strKey, strValue)) {
                strError = "QUORVEX_RESULTS_DB: option " + strKey +
                           (bTimeOut && pTimeOut->bAboveZero ? " must be a whole number above 0" : " is not usable");
                return settings;
            }
            if (bTimeOut)
                aGiven << pTimeOut;
        }
    }
    // A server that does not answer must not hold the program for long.
    for (const TimeOut& timeOut : TIME_OUTS) {
        if (!aGiven.contains(&timeOut))
            TakeTimeOut(settings, timeOut, timeOut.pszDefault);
    }
    // Of another scheme, the runs still wait under the server it names, for when it is mended.
    if (url.scheme() != "postgresql" && url.scheme() != "postgres")
        strError = strNoUri;
    else if (settings.strDatabase.isEmpty())
        strError = "QUORVEX_RESULTS_DB names no database";
    return settings;
}

std::chrono::milliseconds HistorySettings::CallBound() const
{
    return std::chrono::milliseconds(nStatementTimeoutMs) + std::chrono::seconds(1);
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
