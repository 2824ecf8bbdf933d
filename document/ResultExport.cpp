#include "document/ResultExport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <optional>
#include <utility>

#include "document/CsvField.h"
#include "engine/ResultRows.h"
#include "platform/TextCodec.h"

namespace {

using Fields = std::vector<std::pair<QString, QJsonValue>>;

QString Utf8(const std::string& cp936) { return QString::fromStdString(Cp936ToUtf8(cp936)); }

const char* IoModeName(const BenchRecord& record)
{
    if (record.m_bOverlapped)
        return "overlapped";
    return record.m_bCompare ? "compare" : "neither";
}

// The document's texts and settings, in the order the CSV lists them.
Fields DocumentTexts(const ExportedDocument& document)
{
    const BenchRecord& r = document.record;
    return {{"name", document.strName},
            {"description", Utf8(r.m_strDescription)},
            {"adapter", Utf8(r.m_strAdapter)},
            {"stripe_group", Utf8(r.m_strStripeGroup)}};
}

Fields Settings(const BenchRecord& r)
{
    return {{"drive", QString(QLatin1Char(r.m_chDrive))},
            {"bs_min", qint64(r.m_wXferFrom) * XFER_UNIT},
            {"bs_max", qint64(r.m_wXferTo) * XFER_UNIT},
            {"size", qint64(r.m_dwTotalLength)},
            {"direct", r.m_bDirectIO},
            {"force_write", r.m_bForceWrite},
            {"io_mode", IoModeName(r)},
            // A ring of N slots keeps N - 1 requests in flight (CTestFile::NextSlot).
            {"iodepth", r.m_bOverlapped ? int(r.m_byQueueDepth) - 1 : 1},
            {"ring_slots", int(r.m_byQueueDepth)},
            {"pattern", int(r.m_nPattern)},
            {"continuous", r.m_bContinuous},
            {"minutes", QString::fromStdString(r.m_strMinutes)}};
}

QJsonObject ToObject(const Fields& fields)
{
    QJsonObject object;
    for (const auto& [strKey, value] : fields)
        object.insert(strKey, value);
    return object;
}

// The largest integer that JSON readers keep exactly is far above any rate; this only keeps
// the degenerate rate of an empty interval within the signed range.
qint64 Signed(uint64_t qwValue) { return qint64(std::min<uint64_t>(qwValue, INT64_MAX)); }

// fio's names for the same quantities: bw_bytes, iops, io_bytes, total_ios, runtime (ms), and
// lat_ns with its percentiles keyed as fio keys them.
QJsonObject PhaseJson(const PhaseResult& phase)
{
    QJsonObject object{{"bw_bytes", Signed(phase.qwRate)}};
    if (phase.bHeld)
        object.insert("bw_held", true);
    if (const std::optional<PhaseFigures>& f = phase.figures) {
        object.insert("iops", f->Iops());
        object.insert("io_bytes", Signed(f->qwBytes));
        object.insert("total_ios", Signed(f->qwRequests));
        object.insert("runtime", qint64(f->dwHundredths) * 10);
        object.insert("lat_ns", QJsonObject{{"N", Signed(f->qwSamples)},
                                            {"mean", Signed(f->qwMeanNs)},
                                            {"max", Signed(f->qwMaxNs)},
                                            {"percentile", QJsonObject{{"50.000000", Signed(f->qwP50Ns)},
                                                                       {"99.000000", Signed(f->qwP99Ns)},
                                                                       {"99.900000", Signed(f->qwP999Ns)}}}});
    }
    return object;
}

// Where and when the run happened, as far as the system told; empty without full figures.
Fields RunFields(const BenchRecord& r)
{
    if (!r.m_bFigures)
        return {};
    const RunContext& c = r.m_Context;
    Fields fields;
    for (const auto& [pszKey, strText] : {std::pair{"time", c.strTimeUtc}, {"host", c.strHost}, {"kernel", c.strKernel},
                                          {"filesystem", c.strFileSystem}, {"device", c.strDevice},
                                          {"device_model", c.strDeviceModel}, {"engine", c.strEngine},
                                          {"buffers", c.strBuffers}}) {
        if (!strText.empty())
            fields.emplace_back(pszKey, QString::fromStdString(strText));
    }
    if (c.dwLogicalBlock)
        fields.emplace_back("logical_block", qint64(c.dwLogicalBlock));
    if (c.dwPhysicalBlock)
        fields.emplace_back("physical_block", qint64(c.dwPhysicalBlock));
    if (c.nRotational >= 0)
        fields.emplace_back("rotational", c.nRotational == 1);
    return fields;
}

QJsonObject DocumentJson(const ExportedDocument& document)
{
    QJsonObject object = ToObject(DocumentTexts(document));
    object.insert("settings", ToObject(Settings(document.record)));
    if (document.record.m_bFigures)
        object.insert("run", ToObject(RunFields(document.record)));
    QJsonArray results;
    for (const ResultRow& row : ResultRows(document.record)) {
        QJsonObject size{{"bs", qint64(row.Bytes())}, {"write", PhaseJson(row.write)}};
        if (row.read)
            size.insert("read", PhaseJson(*row.read));
        results.append(size);
    }
    object.insert("results", results);
    return object;
}

// The columns of one phase, and its cells: empty where the document has no figure.
const char* const PHASE_COLUMNS[] = {"bw_bytes", "iops", "lat_mean_ns", "lat_p50_ns", "lat_p99_ns", "lat_p99_9_ns",
                                     "lat_max_ns"};

QStringList PhaseCells(const std::optional<PhaseResult>& phase)
{
    if (!phase)
        return QStringList(std::size(PHASE_COLUMNS), QString());
    const std::optional<PhaseFigures>& f = phase->figures;
    if (!f)
        return QStringList{QString::number(phase->qwRate)} + QStringList(std::size(PHASE_COLUMNS) - 1, QString());
    return {QString::number(phase->qwRate),    QString::number(f->Iops(), 'f', 1), QString::number(f->qwMeanNs),
            QString::number(f->qwP50Ns),       QString::number(f->qwP99Ns),        QString::number(f->qwP999Ns),
            QString::number(f->qwMaxNs)};
}

QString CsvHeader()
{
    QStringList columns{"bs"};
    for (const char* pszPhase : {"write_", "read_"})
        for (const char* pszColumn : PHASE_COLUMNS)
            columns.append(QLatin1String(pszPhase) + QLatin1String(pszColumn));
    return columns.join(QLatin1Char(','));
}

// A setting's value on one comment line.
QString CommentValue(const QJsonValue& value)
{
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.isDouble())
        return QString::number(value.toInteger());
    QString strText = value.toString();
    strText.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    strText.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    strText.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    strText.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    return strText;
}

// "# key: value", one cell that starts with "#". A comma or a quote in the value would start
// further cells, a formula or a quoted field that runs on into the header: such a value goes
// into a cell of its own, quoted as every CSV of the program quotes its texts.
QString CommentLine(const QString& strKey, const QString& strValue)
{
    if (!strValue.contains(QLatin1Char(',')) && !strValue.contains(QLatin1Char('"')))
        return QStringLiteral("# %1: %2\r\n").arg(strKey, strValue);
    return QStringLiteral("# %1:,%2\r\n").arg(strKey, CsvField(strValue));
}

}

QByteArray ResultsJson(const std::vector<ExportedDocument>& documents)
{
    QJsonArray array;
    for (const ExportedDocument& document : documents)
        array.append(DocumentJson(document));
    const QJsonObject top{{"format_version", RESULTS_FORMAT_VERSION},
                          {"program", QJsonObject{{"name", "quorvex"}, {"version", QUORVEX_VERSION}}},
                          {"documents", array}};
    return QJsonDocument(top).toJson(QJsonDocument::Indented);
}

QByteArray ResultsCsv(const ExportedDocument& document)
{
    Fields comments{{"format_version", RESULTS_FORMAT_VERSION}};
    for (Fields part : {DocumentTexts(document), Settings(document.record)})
        comments.insert(comments.end(), part.begin(), part.end());
    for (auto& [strKey, value] : RunFields(document.record))
        comments.emplace_back(QStringLiteral("run_") + strKey, value);

    QString strCsv;
    for (const auto& [strKey, value] : comments)
        strCsv += CommentLine(strKey, CommentValue(value));
    strCsv += CsvHeader() + QLatin1String("\r\n");
    for (const ResultRow& row : ResultRows(document.record)) {
        const QStringList cells = QStringList{QString::number(row.Bytes())} + PhaseCells(row.write) + PhaseCells(row.read);
        strCsv += cells.join(QLatin1Char(',')) + QLatin1String("\r\n");
    }
    return strCsv.toUtf8();
}
