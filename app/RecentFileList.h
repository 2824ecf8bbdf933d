#pragma once
#include <QObject>
#include <QStringList>

// The four files last opened or saved, most recent first, kept in the user's settings
// under "Recent File List", "File1" .. "File4". Written as soon as it changes, so that a
// second window or a crash does not lose it.
class CRecentFileList : public QObject {
    Q_OBJECT
public:
    explicit CRecentFileList(int nSize, QObject* pParent = nullptr);

    void ReadList();
    void WriteList() const;

    // Puts the file first; an entry for the same file moves up rather than repeating.
    void Add(const QString& strPath);
    void Remove(int nIndex);
    const QStringList& Files() const { return m_files; }

signals:
    void changed();

private:
    int m_nSize;
    QStringList m_files;
};
