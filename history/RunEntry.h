#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

class CBenchDoc;
struct BenchRecord;

// The record that a stored document's bytes hold; false when they are no document.
bool RecordFromDocumentBytes(const QByteArray& bytes, BenchRecord& record);

// One recorded run: where and when it ran, what it measured, and the document as a save
// would write it, so that the run can be opened again after its file is gone.
struct RunEntry {
    QString strUid;             // unique per run, so that a queued run lands once
    QDateTime recordedAt;       // UTC
    QString strHost;
    QString strDriveRoot;
    QString strDevice;
    QString strFileSystem;
    qint64 nXferFrom = 0;       // bytes of the first and last transfer size measured
    qint64 nXferTo = 0;
    qint64 nTotalLength = 0;
    QString strDescription;
    QString strDocumentPath;    // empty for an unsaved document
    qint64 nBestWrite = 0;      // bytes per second
    qint64 nBestRead = 0;
    QByteArray document;
    QString strJson;            // the run's results as the JSON export writes them

    // The document's current run on the drive at strDriveRoot, recorded now.
    static RunEntry FromDocument(const CBenchDoc& doc, const QString& strDriveRoot);

    // The queue file's form of the entry; FromQueueJson fails on anything it did not write.
    QJsonObject ToQueueJson() const;
    static bool FromQueueJson(const QJsonObject& object, RunEntry& entry);
};
