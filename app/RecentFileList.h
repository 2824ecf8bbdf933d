#pragma once
#include <QObject>
#include <QStringList>

// The four files last opened or saved, most recent first, kept in the user's settings
// under "Recent File List", "File1" .. "File4". Written as soon as it changes, so that a
// second window or a crash does not lose it, and only then: the settings file is shared
// with every other instance, and each write takes its lock.
class CRecentFileList : public QObject {
    Q_OBJECT
public:
    explicit CRecentFileList(int nSize, QObject* pParent = nullptr);

    void ReadList();
    // Writes the entries that differ from the settings; none differing, the file stays untouched.
    void WriteList() const;
    // From now on the list takes no entries and loses none: the program works for a script or
    // a printer, and the documents it opens are none that a person chose.
    void Freeze() { m_bFrozen = true; }

    // Puts the file first; an entry for the same file moves up rather than repeating.
    void Add(const QString& strPath);
    void Remove(int nIndex);
    const QStringList& Files() const { return m_files; }

signals:
    void changed();

private:
    int m_nSize;
    QStringList m_files;
    bool m_bFrozen = false;
};
