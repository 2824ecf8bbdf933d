#include "tests/e2e/BatchWorkspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringDecoder>
#include <gtest/gtest.h>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <ostream>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include "document/BenchFormat.h"
#include "document/ByteStream.h"

namespace {
// Three items of about 10 s each, with room for a slow machine that runs all nine scripts at once.
constexpr int DEADLINE_MS = 150000;
}

// Drive c exists from the start. The drive list is built in the initialiser, so any member
// DriveRoot() reads must be declared ahead of m_strDrives.
BatchWorkspace::BatchWorkspace() : m_strDrives("c=" + DriveRoot())
{
    std::filesystem::create_directory(DriveRoot());
    // Qt wants its runtime folder private.
    std::filesystem::create_directory(Path("runtime"));
    // Replaces the mode outright, giving 0700 where a umask of 022 would have left 0755.
    std::filesystem::permissions(Path("runtime"), std::filesystem::perms::owner_all);
}

// Appends to the list that Start hands over, so call it before Start. AddDrive('d', "/x") turns
// "c=/r" into "c=/r;d=/x". The folder itself is not created here.
void BatchWorkspace::AddDrive(char chLetter, const std::string& strRoot)
{
    m_strDrives += ";" + std::string(1, chLetter) + "=" + strRoot;
}

BenchRecord BatchWorkspace::ShortRecord(char chDrive)
{
    BenchRecord record;
    // Defaults come first, since the assignments below override some of them. From and to are both
    // 128, so the range holds a single value.
    record.SetDefaults(true);
    record.m_chDrive = chDrive;
    record.m_wXferFrom = 128;
    record.m_wXferTo = 128;
    record.m_dwTotalLength = 65536;
    record.m_bDirectIO = false;
    record.m_bOverlapped = false;
    record.m_bNeither = true;
    return record;
}

void BatchWorkspace::WriteDocument(const std::string& strName, const BenchRecord& record) const
{
    ByteWriter writer;
    WriteBenchRecord(record, writer);
    WriteFile(strName, QByteArray::fromStdString(writer.Bytes()));
}

// Creates missing parent folders, so a name such as "sub/a.txt" works, and replaces a file that
// already exists. A failed open or a short write throws, which stops the test before it runs on
// incomplete input.
void BatchWorkspace::WriteFile(const std::string& strName, const QByteArray& bytes) const
{
    const QString strPath = QString::fromStdString(Path(strName));
    QDir().mkpath(QFileInfo(strPath).path());
    QFile file(strPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + strName);
}

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray BatchWorkspace::ReadFile(const std::string& strName) const
{
    QFile file(QString::fromStdString(Path(strName)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

BenchRecord BatchWorkspace::ReadRecord(const std::string& strName, bool bAsBmk) const
{
    BenchRecord record;
    const std::string bytes = ReadFile(strName).toStdString();
    // The reader gets a fixed name chosen by bAsBmk, not the file's own, so the caller decides the
    // extension it sees.
    ByteReader reader(bytes, bAsBmk ? "as.bmk" : "as.tst");
    ReadBenchRecord(record, reader);
    return record;
}

QString BatchWorkspace::ProgramDir() { return QFileInfo(QStringLiteral(QUORVEX_BINARY)).canonicalPath(); }

// Both ends are canonical, so the ".." steps are counted over real folders and not symbolic links.
// With the program in /b/bin and the workspace in /tmp/w, "a.txt" becomes "../../tmp/w/a.txt". The
// file need not exist yet, but the workspace must.
QString BatchWorkspace::ScriptArgument(const std::string& strName) const
{
    const QString strDir = QFileInfo(QString::fromStdString(m_dir.Path())).canonicalFilePath();
    return QDir(ProgramDir()).relativeFilePath(strDir + "/" + QString::fromStdString(strName));
}

void BatchWorkspace::Start(const QStringList& arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Nobody at a screen: the program has to find its own way to run.
    for (const char* pszName : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QUORVEX_ADAPTERS", "LC_MESSAGES", "LANG"})
        env.remove(QString::fromLatin1(pszName));
    // The program's own Chinese texts unless a test sets another locale.
    env.insert("LC_ALL", "C.UTF-8");
    env.insert("QUORVEX_DRIVES", QString::fromStdString(m_strDrives));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(Path("runtime")));
    // No printer: a print goes to a PDF beside the document.
    env.insert("CUPS_SERVER", QString::fromStdString(Path("no-cups")));
    env.insert("HOME", QString::fromStdString(Path("home")));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(Path("config")));
    env.insert("XDG_DATA_HOME", QString::fromStdString(Path("data")));
    env.remove("QUORVEX_RESULTS_DB");
    env.insert("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1");
    // ./run starts the program of the build tree under test, not a release build of its own.
    env.insert("QUORVEX_BUILD_DIR", QFileInfo(ProgramDir()).path());
    for (const auto& [strName, strValue] : m_environment) {
        if (strValue.isEmpty())
            env.remove(strName);
        else
            env.insert(strName, strValue);
    }

    m_pProcess = std::make_unique<QProcess>();
    m_pProcess->setProcessEnvironment(env);
    m_pProcess->setWorkingDirectory(QString::fromStdString(m_dir.Path()));
    m_pProcess->setProcessChannelMode(QProcess::SeparateChannels);
    int nSlave = -1;
    m_terminal.clear();
    if (!m_terminalStreams.empty()) {
        winsize size{};
        size.ws_col = m_nColumns;
        size.ws_row = m_nColumns ? 24 : 0;
        if (openpty(&m_nTerminal, &nSlave, nullptr, nullptr, &size) != 0)
            throw std::runtime_error("no pseudo-terminal");
        m_pProcess->setChildProcessModifier([nSlave, streams = m_terminalStreams] {
            for (const int fd : streams)
                dup2(nSlave, fd);
        });
    }
    m_pProcess->start(m_strProgram, arguments);
    if (nSlave >= 0)
        close(nSlave);
    m_deadline.setRemainingTime(DEADLINE_MS);
    m_started.start();
}

void BatchWorkspace::Wait()
{
    if (!m_pProcess)
        return;
    // The terminal is read while the program runs, so that it never fills and blocks it.
    while (m_nTerminal >= 0 && !m_deadline.hasExpired()) {
        pollfd pfd{m_nTerminal, POLLIN, 0};
        // The 100 ms limit brings the loop back to check the deadline even when the program prints
        // nothing.
        if (poll(&pfd, 1, 100) <= 0)
            continue;
        char buf[4096];
        const ssize_t n = read(m_nTerminal, buf, sizeof buf);
        if (n <= 0)   // EIO: every holder of the other side has closed it
            break;
        m_terminal.append(buf, n);
    }
    if (m_nTerminal >= 0) {
        close(m_nTerminal);
        m_nTerminal = -1;
    }
    // An expired deadline leaves 0 ms; raising it to 1 still gives a program that has just ended a
    // chance to be noticed.
    if (!m_pProcess->waitForFinished(std::max<qint64>(m_deadline.remainingTime(), 1))) {
        m_bTimedOut = true;
        m_pProcess->kill();
        m_pProcess->waitForFinished();
    }
    m_nRunMillis = m_started.elapsed();
    // A crash or a kill has no exit code of its own and is stored as -1.
    m_nExitCode = m_pProcess->exitStatus() == QProcess::NormalExit ? m_pProcess->exitCode() : -1;
    m_strErrors = QString::fromUtf8(m_pProcess->readAllStandardError());
    m_output = m_pProcess->readAllStandardOutput();
    // Must come after the results are read. A second Wait then returns at once and leaves them as
    // they are.
    m_pProcess.reset();
}

std::string CheckExport(const QStringList& arguments)
{
    QProcess checker;
    // The system's interpreter: the readers it uses (jsonschema, pandas) are Debian packages.
    checker.start(QStringLiteral("/usr/bin/python3"),
                  QStringList{QStringLiteral(QUORVEX_SOURCE "/tests/e2e/check_export.py"),
                              QStringLiteral(QUORVEX_SOURCE "/schema/results.schema.json")} +
                      arguments);
    if (!checker.waitForFinished(60000) || checker.exitStatus() != QProcess::NormalExit)
        return "check_export.py did not finish";
    if (checker.exitCode() == 0)
        return {};
    return (checker.readAllStandardOutput() + checker.readAllStandardError()).toStdString();
}

// GoogleTest finds this by argument-dependent lookup and uses it to show entries in failed
// assertions.
void PrintTo(const LogEntry& entry, std::ostream* pOut)
{
    *pOut << "{\"" << entry.strTitle << "\", \"" << entry.strMessage << "\"}";
}

std::vector<LogEntry> ReadLog(const std::string& strPath)
{
    QFile file(QString::fromStdString(strPath));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The log is UTF-8 through and through, whatever the documents hold. A message may have
    // lines of its own (a failure and then its folder and reason), ended by CR LF as every line
    // but the message's last, which ends in a lone CR.
    QStringDecoder toUtf16(QStringDecoder::Utf8);
    const QString strText = toUtf16(file.readAll());
    if (toUtf16.hasError())
        ADD_FAILURE() << strPath << " is not valid UTF-8";
    static const QRegularExpression entryPattern(
        QStringLiteral("\r\n\r\n[A-Z][a-z]+day, [A-Z][a-z]+ \\d{1,2}, \\d{4}   \\d{1,2}:\\d{2} [AP]M\r\n"
                       "(?:正在运行|Running) ([^\r\n]*)\\.\\.\\.\\.\r\n((?:[^\r]|\r\n)*)\r"));
    std::vector<LogEntry> entries;
    qsizetype pos = 0;
    while (pos < strText.size()) {
        const QRegularExpressionMatch match =
            entryPattern.match(strText, pos, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (!match.hasMatch()) {
            entries.push_back({std::string(), strText.mid(pos).toStdString()});
            break;
        }
        entries.push_back({match.captured(1).toStdString(), match.captured(2).toStdString()});
        pos = match.capturedEnd();
    }
    return entries;
}
