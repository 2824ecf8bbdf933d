/*
 * Gives an app test its own settings folder, drive table and request buffer, and undoes the drive
 * mapping, adapters and global flags when the test ends.
 */
#include "tests/app/AppTestSupport.h"

#include <QCoreApplication>

#include "adapters/Miniport.h"
#include "document/BenchDoc.h"
#include "engine/Globals.h"
#include "platform/Drives.h"

AppTestEnvironment::AppTestEnvironment()
{
    QCoreApplication::setOrganizationName(QStringLiteral("KIVO"));
    QCoreApplication::setApplicationName(QStringLiteral("Quorvex"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(m_config.Path()));
    qputenv("QUORVEX_DRIVES", QByteArray("c=") + m_dir.Path().c_str());
    // Reload comes after the variable is set, as the table is built from it.
    DriveTable::Reload();
    // The form's adapter discovery sends its requests through the buffer.
    AllocRequestBuffer();
}

// The variable goes first, so the reload drops the mapping into m_dir before that folder is
// destroyed.
AppTestEnvironment::~AppTestEnvironment()
{
    FreeAdapters();
    qunsetenv("QUORVEX_DRIVES");
    DriveTable::Reload();
    g_bBatchMode = false;
    g_bPrintCommand = false;
}

QString AppTestEnvironment::WriteResults(const char* pszName, const char* pszDescription) const
{
    CBenchDoc doc;
    doc.OnNewDocument();
    doc.m_strDescription = pszDescription;
    // Not the 1 of a new document, so a test can tell that the file was read.
    doc.m_wXferFrom = 8;
    const QString strPath = File(pszName);
    doc.OnSaveDocument(strPath.toStdString());
    return strPath;
}
