#include "history/RunEntry.h"

#include <QUuid>

#include "document/BenchDoc.h"
#include "document/BenchFormat.h"
#include "document/ByteStream.h"
#include "document/ResultExport.h"
#include "engine/ResultRows.h"
#include "platform/RunContext.h"
#include "platform/TextCodec.h"

bool RecordFromDocumentBytes(const QByteArray& bytes, BenchRecord& record)
{
    try {
        // Named like a result file, so that the reader takes section B too.
        ByteReader reader(std::string_view(bytes.constData(), size_t(bytes.size())), "run.bmk");
        ReadBenchRecord(record, reader);
    } catch (const ArchiveError&) {
        return false;
    }
    return true;
}

RunEntry RunEntry::FromDocument(const CBenchDoc& doc, const QString& strDriveRoot)
{
    RunEntry entry;
    entry.strUid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // A run with full figures says where it ran; an older record is placed by its drive now.
    const RunContext context = doc.m_bFigures ? doc.m_Context : DescribeDrive(strDriveRoot.toStdString());
    entry.recordedAt = QDateTime::fromString(QString::fromStdString(context.strTimeUtc), Qt::ISODate);
    if (!entry.recordedAt.isValid())
        entry.recordedAt = QDateTime::currentDateTimeUtc();
    entry.strHost = QString::fromStdString(context.strHost);
    entry.strDriveRoot = strDriveRoot;
    entry.strDevice = QString::fromStdString(context.strDeviceModel.empty() ? context.strDevice : context.strDeviceModel);
    entry.strFileSystem = QString::fromStdString(context.strFileSystem);
    const std::vector<ResultRow> rows = ResultRows(doc);
    if (!rows.empty()) {
        entry.nXferFrom = qint64(rows.front().Bytes());
        entry.nXferTo = qint64(rows.back().Bytes());
    }
    entry.nTotalLength = doc.m_dwTotalLength;
    const BestRates best = BestRatesOf(rows);
    entry.nBestWrite = qint64(best.qwWrite.value_or(0));
    entry.nBestRead = qint64(best.qwRead.value_or(0));
    entry.strDocumentPath = QString::fromStdString(doc.GetPathName());
    const std::string strBytes = doc.DocumentBytes();
    entry.document = QByteArray(strBytes.data(), qsizetype(strBytes.size()));
    const BenchRecord record = doc.RecordWithFormTexts();
    entry.strDescription = QString::fromStdString(Cp936ToUtf8(record.m_strDescription));
    entry.strJson = QString::fromUtf8(ResultsJson({{record, QString::fromStdString(doc.GetTitle())}}));
    return entry;
}

QJsonObject RunEntry::ToQueueJson() const
{
    return QJsonObject{
        {"uid", strUid},
        {"recorded_at", recordedAt.toString(Qt::ISODateWithMs)},
        {"host", strHost},
        {"drive_root", strDriveRoot},
        {"device", strDevice},
        {"file_system", strFileSystem},
        {"xfer_from", nXferFrom},
        {"xfer_to", nXferTo},
        {"total_length", nTotalLength},
        {"description", strDescription},
        {"document_path", strDocumentPath},
        {"best_write", nBestWrite},
        {"best_read", nBestRead},
        {"document", QString::fromLatin1(document.toBase64())},
        {"result_json", strJson},
    };
}

bool RunEntry::FromQueueJson(const QJsonObject& object, RunEntry& entry)
{
    entry.strUid = object["uid"].toString();
    entry.recordedAt = QDateTime::fromString(object["recorded_at"].toString(), Qt::ISODate);
    entry.strHost = object["host"].toString();
    entry.strDriveRoot = object["drive_root"].toString();
    entry.strDevice = object["device"].toString();
    entry.strFileSystem = object["file_system"].toString();
    entry.nXferFrom = object["xfer_from"].toInteger();
    entry.nXferTo = object["xfer_to"].toInteger();
    entry.nTotalLength = object["total_length"].toInteger();
    entry.strDescription = object["description"].toString();
    entry.strDocumentPath = object["document_path"].toString();
    entry.nBestWrite = object["best_write"].toInteger();
    entry.nBestRead = object["best_read"].toInteger();
    const auto decoded = QByteArray::fromBase64Encoding(object["document"].toString().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    entry.document = decoded.decoded;
    entry.strJson = object["result_json"].toString();
    return !entry.strUid.isEmpty() && entry.recordedAt.isValid() && decoded && !entry.document.isEmpty();
}
