#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "platform/OutputPath.h"
#include "tests/e2e/BatchWorkspace.h"
#include "tests/support/Files.h"
#include "tests/support/OtherUser.h"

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
    for (const char* pszFormat : {"json", "csv", "svg", "png"}) {
        SCOPED_TRACE(pszFormat);
        EXPECT_EQ(Run({"--export", pszFormat, Path("known.bmk")}), 0) << m_ws.Errors().toStdString();
        const QByteArray printed = m_ws.Output();
        ASSERT_EQ(Run({"--export", pszFormat, Path("known.bmk"), "--output", Path("out")}), 0);
        EXPECT_EQ(printed, m_ws.ReadFile("out"));
    }
    EXPECT_TRUE(m_ws.ReadFile("out").startsWith("\x89PNG\r\n\x1a\n"));
}

// A picture (an SVG is text, but thousands of lines of it) is no use on a terminal: refused, and
// nothing reaches it; the data formats are read there as text. A pipe gets every format as above.
TEST_F(Export, APictureIsRefusedOnATerminalAndTextIsShown)
{
    BatchWorkspace ws;
    ws.WriteDocument("quick.bmk", BatchWorkspace::ShortRecord());
    ws.OutputToTerminal();
    for (const char* pszFormat : {"png", "svg", "PNG", "csv"}) {
        SCOPED_TRACE(pszFormat);
        const bool bPicture = std::strcmp(pszFormat, "csv") != 0;
        ws.Start({"--export", pszFormat, "quick.bmk"});
        ws.Wait();
        ASSERT_FALSE(ws.TimedOut());
        EXPECT_EQ(ws.ExitCode(), bPicture ? 1 : 0) << ws.Errors().toStdString();
        if (bPicture) {
            EXPECT_EQ(ws.Terminal(), QByteArray());
            EXPECT_TRUE(ws.Errors().contains(QStringLiteral("quorvex: %1 图片不写到终端: 请用 -o 文件名, 或用管道交给别的程序.\n")
                                                 .arg(QString::fromLatin1(pszFormat).toUpper())))
                << ws.Errors().toStdString();
        } else {
            EXPECT_TRUE(ws.Terminal().startsWith("# format_version: 1")) << ws.Terminal().toStdString();
        }
    }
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

// The data formats are the file's alone: nothing looks for the drive it names, and nothing but
// the data is written, whether this machine has that drive or not.
TEST_F(Export, DataOfADocumentForAnAbsentDriveIsAllThatIsWritten)
{
    m_ws.WriteDocument("elsewhere.bmk", BatchWorkspace::ShortRecord('q'));
    for (const char* pszFormat : {"csv", "json"}) {
        SCOPED_TRACE(pszFormat);
        ASSERT_EQ(Run({"--export", pszFormat, Path("elsewhere.bmk")}), 0) << m_ws.Errors().toStdString();
        EXPECT_EQ(m_ws.Errors().toStdString(), "");
        const QByteArray absent = m_ws.Output();
        EXPECT_TRUE(absent.contains("\"drive\": \"q\"") || absent.contains("\r\n# drive: q\r\n")) << absent.toStdString();

        BatchWorkspace present;
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(present.Path("q"))));
        present.AddDrive('q', present.Path("q"));
        present.WriteFile("elsewhere.bmk", m_ws.ReadFile("elsewhere.bmk"));
        present.Start({"--export", pszFormat, "elsewhere.bmk"});
        present.Wait();
        ASSERT_EQ(present.ExitCode(), 0) << present.Errors().toStdString();
        EXPECT_EQ(present.Errors().toStdString(), "");
        EXPECT_EQ(absent, present.Output());
    }
}

TEST_F(Export, FailuresSayWhatFailedAndLeaveNothingBehind)
{
    struct Case {
        QStringList arguments;
        int nExitCode;
        const char* pszError;
    };
    const Case cases[] = {
        {{"--export", "json", Path("missing.bmk")}, 1, "missing.bmk"},
        {{"--export", "csv", Path("known.bmk"), "-o", Path("no/such/folder/out.csv")}, 1, "导出失败."},
        {{"--export", "xls", Path("known.bmk")}, 2, "Unknown export format 'xls'"},
        {{"--export", "csv"}, 2, "--export converts exactly one document."},
        {{"--export", "csv", Path("a.bmk"), Path("b.bmk")}, 2, "--export converts exactly one document."},
        {{"--export", "csv", Path("nightly.txt")}, 2, "is no document"},
        {{"--export", "csv", "/p", Path("known.bmk")}, 2, "/p cannot be combined"},
        {{"-o", Path("out.csv"), Path("known.bmk")}, 2, "-o is for --export, or for --run with a sweep."},
        {{"--export", "csv", Path("known.bmk"), "-o", Path("./known.bmk")}, 1, "这就是要导出的文档"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(Run(c.arguments), c.nExitCode);
        EXPECT_TRUE(m_ws.Errors().contains(QString::fromUtf8(c.pszError))) << m_ws.Errors().toStdString();
        EXPECT_TRUE(m_ws.Output().isEmpty());
    }
    EXPECT_FALSE(QFile::exists(Path("out.csv")));
    EXPECT_TRUE(m_ws.ReadFile("known.bmk").startsWith("c"));
}

// Descriptions that would break a spreadsheet's reading of the comment lines: a formula cell
// after a comma, a quote that opens a field running on into the header, a formula from the
// start, a lone quote. check_export.py reads every line with the csv module and pandas.
TEST_F(Export, ACsvKeepsEveryCommentInTextCellsAboveAnIntactHeader)
{
    const char* const aDescriptions[] = {"x,=1+1", "x,\"=1+1", "=cmd|' /C calc'!A0", "\"", "@SUM(A1),-2", "plain"};
    for (size_t i = 0; i < std::size(aDescriptions); ++i) {
        SCOPED_TRACE(aDescriptions[i]);
        const std::string strName = "hostile" + std::to_string(i);
        BenchRecord record = BatchWorkspace::ShortRecord();
        record.m_strDescription = aDescriptions[i];
        m_ws.WriteDocument(strName + ".bmk", record);
        ASSERT_EQ(Run({"--export", "csv", Path(strName.c_str()) + ".bmk", "-o", Path(strName.c_str()) + ".csv"}), 0)
            << m_ws.Errors().toStdString();
        const QJsonObject expected{{"name", QString::fromStdString(strName + ".bmk")},
                                   {"description", aDescriptions[i]},
                                   {"adapter", ""},
                                   {"stripe_group", ""},
                                   {"rows", QJsonArray()}};
        EXPECT_EQ(Check(expected, {"--csv", Path(strName.c_str()) + ".csv"}), "");
    }
}

// A ring of N slots keeps N - 1 requests in flight; a synchronous run keeps one.
TEST_F(Export, IodepthCountsTheRequestsInFlightAndRingSlotsTheSlots)
{
    const struct {
        const char* pszCase;
        bool bOverlapped;
        uint8_t bySlots;
        int nInFlight;
    } aCases[] = {{"sync", false, 4, 1}, {"queued", true, 5, 4}, {"queued, the fewest slots", true, 2, 1}};
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszCase);
        BenchRecord record = BatchWorkspace::ShortRecord();
        record.m_bOverlapped = c.bOverlapped;
        record.m_bNeither = !c.bOverlapped;
        record.m_byQueueDepth = c.bySlots;
        m_ws.WriteDocument("depth.bmk", record);
        ASSERT_EQ(Run({"--export", "json", Path("depth.bmk"), "-o", Path("depth.json")}), 0) << m_ws.Errors().toStdString();
        const QJsonObject settings =
            QJsonDocument::fromJson(m_ws.ReadFile("depth.json")).object()["documents"][0]["settings"].toObject();
        EXPECT_EQ(settings["iodepth"].toInt(), c.nInFlight);
        EXPECT_EQ(settings["ring_slots"].toInt(), c.bySlots);
        EXPECT_EQ(CheckExport({"--json", Path("depth.json")}), "");
        ASSERT_EQ(Run({"--export", "csv", Path("depth.bmk")}), 0);
        EXPECT_TRUE(m_ws.Output().contains(QStringLiteral("\r\n# iodepth: %1\r\n# ring_slots: %2\r\n")
                                               .arg(c.nInFlight)
                                               .arg(c.bySlots)
                                               .toUtf8()))
            << m_ws.Output().toStdString();
    }
}

mode_t KindOf(const QString& strPath)
{
    struct stat st {};
    return lstat(QFile::encodeName(strPath).constData(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

TEST_F(Export, DevicesTerminalsAndFifosAreWrittenThroughAndAFolderIsRefused)
{
    ASSERT_EQ(Run({"--export", "json", Path("known.bmk")}), 0) << m_ws.Errors().toStdString();
    const QByteArray json = m_ws.Output();
    ASSERT_EQ(mkfifo(m_ws.Path("fifo").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(m_ws.Path("lonely").c_str(), 0600), 0);
    ASSERT_TRUE(QDir().mkdir(Path("folder")));
    const UniqueFd reader(open(m_ws.Path("fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    int nMaster = -1, nSlave = -1;
    termios raw {};
    cfmakeraw(&raw);
    ASSERT_EQ(openpty(&nMaster, &nSlave, nullptr, &raw, nullptr), 0);
    const UniqueFd master(nMaster), slave(nSlave);
    const QString strTerminal = QString::fromLocal8Bit(ttyname(nSlave));

    const struct {
        const char* pszCase;
        QString strOutput;
        int nExitCode;
        std::string strError;   // in standard error
        int nReceiver;          // where the bytes arrive, or -1
    } aCases[] = {
        {"a FIFO with a reader", Path("fifo"), 0, "", reader.Get()},
        {"a FIFO nobody reads", Path("lonely"), 1, "lonely: 没有进程在读这个 FIFO.", -1},
        {"/dev/null", "/dev/null", 0, "", -1},
        {"/dev/full", "/dev/full", 1, "/dev/full: " + std::string(std::strerror(ENOSPC)) + ".", -1},
        {"a terminal", strTerminal, 0, "", master.Get()},
        {"standard output by name", "/dev/stdout", 0, "", -1},
        {"a folder", Path("folder"), 1, "导出失败.\n" + m_ws.Path("folder") + ": Is a directory.", -1},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszCase);
        const mode_t kind = KindOf(c.strOutput);
        EXPECT_EQ(Run({"--export", "json", Path("known.bmk"), "-o", c.strOutput}), c.nExitCode);
        EXPECT_LT(m_ws.RunMillis(), 30000);
        EXPECT_TRUE(m_ws.Errors().contains(QString::fromStdString(c.strError))) << m_ws.Errors().toStdString();
        EXPECT_EQ(KindOf(c.strOutput), kind);
        if (c.nReceiver >= 0) {
            EXPECT_EQ(QByteArray::fromStdString(Received(c.nReceiver)), json);
        }
        EXPECT_EQ(m_ws.Output(), c.strOutput == "/dev/stdout" ? json : QByteArray());
    }
}

TEST_F(Export, AnEmptyOutputNameIsAMistake)
{
    for (const char* pszOption : {"-o", "--output"}) {
        SCOPED_TRACE(pszOption);
        EXPECT_EQ(Run({"--export", "json", Path("known.bmk"), pszOption, ""}), 2);
        EXPECT_TRUE(m_ws.Errors().contains("-o needs a file name.\nUsage: ")) << m_ws.Errors().toStdString();
        EXPECT_TRUE(m_ws.Output().isEmpty());
    }
}

// Another user of the machine plants links in a shared sticky folder, pointing at a file of
// the user who runs Quorvex: neither the export nor the PDF of /p follows them, while the
// runner's own link there is followed as always.
TEST_F(Export, AnotherUsersLinkInASharedFolderLeadsNoWriteToTheRunnersFile)
{
    const OtherUser other;
    if (!other.Made())
        GTEST_SKIP() << other.Why();
    ASSERT_EQ(chmod(m_ws.Path("").c_str(), 0755), 0);
    ASSERT_TRUE(QDir().mkdir(Path("shared")));
    ASSERT_EQ(chmod(m_ws.Path("shared").c_str(), 01777), 0);
    const QByteArray precious("the runner's own results\n");
    m_ws.WriteFile("precious.json", precious);
    m_ws.WriteFile("shared/doc.bmk", m_ws.ReadFile("known.bmk"));
    for (const char* pszLink : {"shared/out.json", "shared/doc.pdf"})
        ASSERT_EQ(other.Symlink(m_ws.Path("precious.json"), m_ws.Path(pszLink)), 0);
    ASSERT_EQ(symlink(m_ws.Path("mine.json").c_str(), m_ws.Path("shared/mine.json").c_str()), 0);

    const struct {
        const char* pszCase;
        QStringList arguments;
        const char* pszLink;   // the link refused, or none
    } aCases[] = {
        {"an export", {"--export", "json", Path("known.bmk"), "-o", Path("shared/out.json")}, "shared/out.json"},
        {"a printout", {"/p", Path("shared/doc.bmk")}, "shared/doc.pdf"},
        {"an export through the runner's own link", {"--export", "json", Path("known.bmk"), "-o", Path("shared/mine.json")},
         nullptr},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszCase);
        EXPECT_EQ(Run(c.arguments), c.pszLink ? 1 : 0) << m_ws.Errors().toStdString();
        EXPECT_EQ(m_ws.ReadFile("precious.json"), precious);
        if (c.pszLink) {
            const std::string strWhy = "不跟随 " + other.Name() + " 的符号链接 " + m_ws.Path(c.pszLink) + ": ";
            EXPECT_TRUE(m_ws.Errors().contains(QString::fromStdString(strWhy))) << m_ws.Errors().toStdString();
            EXPECT_EQ(KindOf(Path(c.pszLink)), S_IFLNK);
        }
    }
    EXPECT_TRUE(QJsonDocument::fromJson(m_ws.ReadFile("mine.json")).isObject());
    EXPECT_EQ(KindOf(Path("shared/mine.json")), S_IFLNK);
    EXPECT_EQ(QDir(Path("shared")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              (QStringList {"doc.bmk", "doc.pdf", "mine.json", "out.json"}));
}

// The program is stopped at each step of replacing a file, by a signal that strace delivers
// as the call begins (a SIGKILL skips the call). -P keeps to the calls on the output's folder:
// the program's settings are saved the same way.
TEST_F(Export, AKillAtAnyStepOfReplacingAFileLeavesTheOldOneWhole)
{
    QProcess probe;
    probe.start("strace", {"-o", "/dev/null", "true"});
    if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        GTEST_SKIP() << "strace cannot trace here: " << probe.readAllStandardError().toStdString();
    ASSERT_EQ(Run({"--export", "json", Path("known.bmk")}), 0) << m_ws.Errors().toStdString();
    const QByteArray json = m_ws.Output();
    const QByteArray old("old results, longer than nothing\n");
    const std::string strFolder = m_ws.Path("out");
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(strFolder)));
    const struct {
        const char* pszCall;
        const char* pszSignal;
        bool bOnlyTheFolder;
        bool bReplaced;      // the new contents took the old one's place
        bool bLeftBeside;    // and are also under a temporary name
    } aCases[] = {
        {"openat", "SIGKILL", true, false, false},    // creating the unnamed file
        {"fsync", "SIGKILL", false, false, false},    // the first fsync is the unnamed file's
        {"linkat", "SIGKILL", true, false, false},
        {"renameat", "SIGKILL", true, false, true},   // the one call a SIGKILL can interrupt with a name left
        {"renameat", "SIGTERM", true, true, false},   // held off until the rename is done
    };
    m_ws.SetProgram("strace");
    for (const auto& c : aCases) {
        SCOPED_TRACE(std::string(c.pszCall) + " " + c.pszSignal);
        m_ws.WriteFile("out/results.json", old);
        QStringList strace {"-f", "-qq", "-o", "/dev/null", "-e", QStringLiteral("trace=%1").arg(c.pszCall), "-e",
                            QStringLiteral("inject=%1:signal=%2").arg(c.pszCall, c.pszSignal)};
        if (c.bOnlyTheFolder)
            strace << "-P" << QString::fromStdString(strFolder);
        EXPECT_NE(Run(strace + QStringList {QUORVEX_BINARY, "--export", "json", Path("known.bmk"), "-o",
                                            Path("out/results.json")}),
                  0);
        EXPECT_EQ(m_ws.ReadFile("out/results.json"), c.bReplaced ? json : old);
        QStringList others = QDir(QString::fromStdString(strFolder)).entryList(QDir::Files | QDir::Hidden);
        others.removeAll("results.json");
        ASSERT_EQ(others.size(), c.bLeftBeside ? 1 : 0) << others.join(' ').toStdString();
        for (const QString& strName : others) {
            EXPECT_EQ(m_ws.ReadFile("out/" + strName.toStdString()), json);
            QFile::remove(QString::fromStdString(strFolder) + "/" + strName);
        }
    }
}

}
