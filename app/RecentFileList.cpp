/*
 * Keeps recent paths in memory and mirrors them in QSettings: ReadList rebuilds the list from the
 * stored entries, while Add and Remove edit it, store the difference through WriteList and then
 * emit changed().
 */
#include "app/RecentFileList.h"

#include <QSettings>

namespace {
const QString SECTION = QStringLiteral("Recent File List");

QString EntryKey(int nIndex) { return SECTION + QStringLiteral("/File%1").arg(nIndex + 1); }
}

CRecentFileList::CRecentFileList(int nSize, QObject* pParent) : QObject(pParent), m_nSize(nSize) {}

void CRecentFileList::ReadList()
{
    const QSettings settings;
    m_files.clear();
    for (int i = 0; i < m_nSize; ++i) {
        const QString strPath = settings.value(EntryKey(i)).toString();
        // Gaps and repeats are skipped, so later entries move up: a stored "a", "", "b" loads as
        // a, b.
        if (!strPath.isEmpty() && !m_files.contains(strPath))
            m_files.append(strPath);
    }
    emit changed();
}

void CRecentFileList::WriteList() const
{
    QSettings settings;
    for (int i = 0; i < m_nSize; ++i) {
        const QString strKey = EntryKey(i);
        // Slots past the list's end are removed: after four entries shrink to three, File4 goes.
        if (i < m_files.size() && settings.value(strKey) != m_files[i])
            settings.setValue(strKey, m_files[i]);
        else if (i >= m_files.size() && settings.contains(strKey))
            settings.remove(strKey);
    }
}

void CRecentFileList::Add(const QString& strPath)
{
    if (m_bFrozen)
        return;
    // Taking the path out before prepending keeps it unique; the match is exact text.
    m_files.removeAll(strPath);
    m_files.prepend(strPath);
    while (m_files.size() > m_nSize)
        m_files.removeLast();
    WriteList();
    emit changed();
}

void CRecentFileList::Remove(int nIndex)
{
    if (m_bFrozen || nIndex < 0 || nIndex >= m_files.size())
        return;
    m_files.removeAt(nIndex);
    WriteList();
    emit changed();
}
