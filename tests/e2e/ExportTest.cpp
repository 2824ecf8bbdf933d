/*
 * Writes documents with known contents, runs the real program with --export on them and compares
 * what comes out. KnownRecord and OldRecord fill a record and, in step with it, the rows it must
 * yield; Expected and ToJson turn those rows into the JSON that Check hands to the checker. SetUp
 * does this before each test, so a test starts from a new workspace holding known.bmk and old.bmk.
 * Run leaves the program's output and messages in m_ws, where they are read before the next Run.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <optional>

#include "tests/e2e/BatchWorkspace.h"

namespace {

// What a phase must come out as: its rate, and its figures when the document has them.
struct ExpectedPhase {
    uint64_t qwRate;
    // Set for a rate stored at the 32-bit limit with no full figures beside it: the true rate may
    // have been higher, and the export must say so.
    bool bHeld = false;
    std::optional<PhaseFigures> figures = std::nullopt;
};

// A phase that was not run becomes null rather than a missing key. bw_held and the figures, in
// contrast, appear as keys only when the phase has them.
QJsonValue ToJson(const std::optional<ExpectedPhase>& phase)
{
    if (!phase)
        return QJsonValue::Null;
    QJsonObject object{{"bw_bytes", qint64(phase->qwRate)}};
    if (phase->bHeld)
        object.insert("bw_held", true);
    if (const auto& f = phase->figures) {
        // The conversion to double comes first so that the fraction survives: 8789062 requests in
        // 400 hundredths are 2197265.5 a second.
        object.insert("iops", double(f->qwRequests) * 100 / f->dwHundredths);
        object.insert("mean", qint64(f->qwMeanNs));
        object.insert("p50", qint64(f->qwP50Ns));
        object.insert("p99", qint64(f->qwP99Ns));
        object.insert("p999", qint64(f->qwP999Ns));
        object.insert("max", qint64(f->qwMaxNs));
    }
    return object;
}

struct ExpectedRow {
    qint64 nBytes;
    ExpectedPhase write;
    // Empty when the run ended after this size's write.
    std::optional<ExpectedPhase> read;
};

// The texts of one document, UTF-8, as the export must give them.
struct ExpectedTexts {
    const char* pszName;
    const char* pszDescription;
    const char* pszAdapter;
    const char* pszStripeGroup;
};

QJsonObject Expected(const ExpectedTexts& texts, const std::vector<ExpectedRow>& rows)
{
    QJsonArray array;
    for (const ExpectedRow& row : rows)
        array.append(QJsonObject{{"bs", row.nBytes}, {"write", ToJson(row.write)}, {"read", ToJson(row.read)}});
    return {{"name", QString::fromUtf8(texts.pszName)},
            {"description", QString::fromUtf8(texts.pszDescription)},
            {"adapter", QString::fromUtf8(texts.pszAdapter)},
            {"stripe_group", QString::fromUtf8(texts.pszStripeGroup)},
            {"rows", array}};
}

// Quotes, commas, line ends, tabs, backslashes, a character of code page 936 and a byte that is
// none: the export must keep every one of them readable.
const ExpectedTexts HOSTILE{"known.bmk", "say \"hi\", ok\r\nline 2\ttab\\back \xe6\xb5\x8b\xe8\xaf\x95 ? end",
                            "a,b;\"c\"", "#1: x\r\ny"};

// Three sizes from 4 KB, every phase with full figures; the first write is past 32 bits.
BenchRecord KnownRecord(std::vector<ExpectedRow>& rows)
{
    BenchRecord record = BatchWorkspace::ShortRecord();
    // Sizes count in units of 512 bytes and double from one to the next, so 8 to 32 means 4, 8 and
    // 16 KB: three sizes of two phases, hence the six rates below.
    record.m_wXferFrom = 8;
    record.m_wXferTo = 32;
    // The record holds code page 936 bytes, while HOSTILE holds the same text in UTF-8, with a
    // question mark where \xff stands. Change both together.
    record.m_strDescription = "say \"hi\", ok\r\nline 2\ttab\\back \xb2\xe2\xca\xd4 \xff end";
    record.m_strAdapter = "a,b;\"c\"";
    record.m_strStripeGroup = "#1: x\r\ny";
    record.m_bFigures = true;
    record.m_Context.strTimeUtc = "2026-12-25T02:10:00Z";
    record.m_Context.strHost = "bench \"host\"";
    record.m_wRateCount = 6;
    for (int i = 0; i < 6; ++i) {
        const uint64_t qwRate = i == 0 ? 9000000000ull : 100000000ull * (i + 1);
        // Two phases share a size: i = 0 and 1 give 4096, 2 and 3 give 8192, 4 and 5 give 16384.
        const qint64 nBytes = qint64(4096) << (i / 2);
        PhaseFigures& f = record.m_aFigures[i];
        f.dwHundredths = 400;
        // 400 hundredths are 4 seconds, so four times the rate makes the figures agree with it
        // exactly.
        f.qwBytes = qwRate * 4;
        f.qwRequests = f.qwBytes / uint64_t(nBytes);
        f.qwSamples = 100;
        f.qwMeanNs = 1000 + i;
        f.qwP50Ns = 900 + i;
        f.qwP99Ns = 5000 + i;
        f.qwP999Ns = 9000 + i;
        f.qwMaxNs = 20000 + i;
        // The 32-bit field can hold at most 4294967295, so the first rate of 9000000000 is cut
        // here and survives only in the figures.
        record.m_dwRate[i] = HeldRate(qwRate);
        // Not marked as held even for the first phase, since the export is to take the full rate
        // from the figures.
        const ExpectedPhase phase{qwRate, false, f};
        // Even indexes are writes and open a row; the odd index after each is the read of that
        // same row.
        if (i % 2 == 0)
            rows.push_back({nBytes, phase, std::nullopt});
        else
            rows.back().read = phase;
    }
    record.m_dwMaxRate = UINT32_MAX;
    return record;
}

// A file from before the full figures: a rate held at 32 bits, and a run that ended after
// the write of its third size.
BenchRecord OldRecord(std::vector<ExpectedRow>& rows)
{
    BenchRecord record = BatchWorkspace::ShortRecord();
    record.m_wXferFrom = 1;
    // An odd count means that the last write has no read: rates 0 to 4 are write, read, write,
    // read, write.
    record.m_wRateCount = 5;
    const uint32_t rates[] = {1000, 2000, UINT32_MAX, 4000, 5000};
    std::copy(std::begin(rates), std::end(rates), record.m_dwRate);
    record.m_dwMaxRate = UINT32_MAX;
    // The sizes double from 512 bytes. The second row's write sits at the 32-bit limit and is
    // therefore expected as held; the empty braces of the third row stand for the read that never
    // ran.
    rows = {{512, {1000}, ExpectedPhase{2000}}, {1024, {UINT32_MAX, true}, ExpectedPhase{4000}}, {2048, {5000}, {}}};
    return record;
}

class Export : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::vector<ExpectedRow> known, old;
        // KnownRecord also fills the rows, so this must run before Expected uses them below.
        m_ws.WriteDocument("known.bmk", KnownRecord(known));
        m_ws.WriteDocument("old.bmk", OldRecord(old));
        m_known = Expected(HOSTILE, known);
        // OldRecord sets no texts of its own, so the description expected is the one a new record
        // starts with, here in UTF-8.
        m_old = Expected({"old.bmk", "<< \xe6\x8f\x8f\xe8\xbf\xb0 >>", "", ""}, old);
    }

    // Runs the program; the exit status, with standard error traced on failure.
    int Run(const QStringList& arguments)
    {
        m_ws.Start(arguments);
        m_ws.Wait();
        EXPECT_FALSE(m_ws.TimedOut());
        return m_ws.ExitCode();
    }

    // The checker's findings on the files named, empty when they are what expected holds.
    std::string Check(const QJsonObject& expected, const QStringList& files)
    {
        // The checker takes a list of documents, so the single one is wrapped in an array. The
        // file is written anew on each call.
        m_ws.WriteFile("expected.json", QJsonDocument(QJsonArray{expected}).toJson());
        return CheckExport(QStringList{"--expected", Path("expected.json")} + files);
    }

    QString Path(const char* pszName) const { return QString::fromStdString(m_ws.Path(pszName)); }

    BatchWorkspace m_ws;
    QJsonObject m_known;
    QJsonObject m_old;
};

TEST_F(Export, EveryFormatOfAKnownAndAnOldDocumentReadsBackAsWritten)
{
    for (const auto& [pszDocument, expected] : {std::pair{"known", m_known}, {"old", m_old}}) {
        SCOPED_TRACE(pszDocument);
        const QString strDocument = Path(pszDocument) + ".bmk";
        QStringList checked;
        for (const char* pszFormat : {"csv", "json", "svg"}) {
            const QString strOut = Path(pszDocument) + "." + pszFormat;
            EXPECT_EQ(Run({"--export", pszFormat, strDocument, "-o", strOut}), 0) << pszFormat << m_ws.Errors().toStdString();
            // Builds pairs of option and file, such as --csv known.csv --json known.json, so that
            // one call of the checker covers the three formats.
            checked << QStringLiteral("--%1").arg(pszFormat) << strOut;
        }
        EXPECT_EQ(Check(expected, checked), "");
    }
}

TEST_F(Export, WithoutAnOutputTheExportGoesToStandardOutput)
{
    for (const char* pszFormat : {"json", "csv", "png"}) {
        SCOPED_TRACE(pszFormat);
        EXPECT_EQ(Run({"--export", pszFormat, Path("known.bmk")}), 0) << m_ws.Errors().toStdString();
        // Kept as a copy because the second run uses the same workspace.
        const QByteArray printed = m_ws.Output();
        // The output name has no extension, so only --export can decide the format.
        ASSERT_EQ(Run({"--export", pszFormat, Path("known.bmk"), "--output", Path("out")}), 0);
        EXPECT_EQ(printed, m_ws.ReadFile("out"));
    }
    // PNG is last in the list above, so "out" still holds that image; the bytes are the PNG
    // signature.
    EXPECT_TRUE(m_ws.ReadFile("out").startsWith("\x89PNG\r\n\x1a\n"));
}

TEST_F(Export, TheFilesOwnSettingsLeaveEvenForADriveThisMachineLacks)
{
    // No drive q is added to the workspace, so the export has to manage with the document alone.
    m_ws.WriteDocument("elsewhere.bmk", BatchWorkspace::ShortRecord('q'));
    ASSERT_EQ(Run({"--export", "json", Path("elsewhere.bmk")}), 0) << m_ws.Errors().toStdString();
    const QJsonObject document = QJsonDocument::fromJson(m_ws.Output()).object()["documents"][0].toObject();
    EXPECT_EQ(document["settings"]["drive"].toString(), "q");
    EXPECT_EQ(document["settings"]["bs_min"].toInteger(), 65536);
}

TEST_F(Export, FailuresSayWhatFailedAndLeaveNothingBehind)
{
    struct Case {
        QStringList arguments;
        int nExitCode;
        const char* pszError;
    };
    // Status 2 is for a command line that cannot be carried out as given, 1 for a well-formed one
    // whose export fails. Neither a.bmk, b.bmk nor nightly.txt is ever created, so those refusals
    // must come from the arguments. The last case spells the document's own path differently,
    // which a plain comparison of the two strings would miss.
    const Case cases[] = {
        {{"--export", "json", Path("missing.bmk")}, 1, "missing.bmk"},
        {{"--export", "csv", Path("known.bmk"), "-o", Path("no/such/folder/out.csv")}, 1, "导出失败."},
        {{"--export", "xls", Path("known.bmk")}, 2, "Unknown export format 'xls'"},
        {{"--export", "csv"}, 2, "--export converts exactly one document."},
        {{"--export", "csv", Path("a.bmk"), Path("b.bmk")}, 2, "--export converts exactly one document."},
        {{"--export", "csv", Path("nightly.txt")}, 2, "is no document"},
        {{"--export", "csv", "/p", Path("known.bmk")}, 2, "/p cannot be combined"},
        {{"-o", Path("out.csv"), Path("known.bmk")}, 2, "-o is for --export."},
        {{"--export", "csv", Path("known.bmk"), "-o", Path("./known.bmk")}, 1, "这就是要导出的文档"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(Run(c.arguments), c.nExitCode);
        EXPECT_TRUE(m_ws.Errors().contains(QString::fromUtf8(c.pszError))) << m_ws.Errors().toStdString();
        EXPECT_TRUE(m_ws.Output().isEmpty());
    }
    EXPECT_FALSE(QFile::exists(Path("out.csv")));
    // Looked at after the last case, which named the document as its own output.
    EXPECT_TRUE(m_ws.ReadFile("known.bmk").startsWith("c"));
}

}
