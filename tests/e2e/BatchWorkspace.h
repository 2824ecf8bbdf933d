#pragma once
#include <QByteArray>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/BenchRecord.h"
#include "tests/support/TempDir.h"

// A folder of documents and one script, with its own drive c (the folder "drive"), and the
// real program run on it with no display.
class BatchWorkspace {
public:
    BatchWorkspace();

    std::string Path(const std::string& strName) const { return m_dir.File(strName); }
    // The folder that drive c stands for.
    std::string DriveRoot() const { return m_dir.File("drive"); }
    // One more drive for the program's table.
    void AddDrive(char chLetter, const std::string& strRoot);
    // QUORVEX_DRIVES exactly as given, in place of the table.
    void SetDrives(const std::string& strValue) { m_strDrives = strValue; }
    // One more variable for the program's environment; an empty value removes it.
    void SetEnvironment(const QString& strName, const QString& strValue) { m_environment[strName] = strValue; }

    // A document of one transfer size (64 KB) over a 64 KB file, buffered and synchronous:
    // one write and one read phase, about 8 s.
    static BenchRecord ShortRecord(char chDrive = 'c');
    // The complete layout, as a save writes it.
    void WriteDocument(const std::string& strName, const BenchRecord& record) const;
    void WriteFile(const std::string& strName, const QByteArray& bytes) const;
    QByteArray ReadFile(const std::string& strName) const;
    // The record as read from the file's bytes, taking section B too when asBmk.
    BenchRecord ReadRecord(const std::string& strName, bool bAsBmk) const;

    // The script's name on the command line: relative to the program's folder, since that is
    // where the program looks for scripts.
    QString ScriptArgument(const std::string& strName) const;
    // The folder the program looks in, as the program itself sees it.
    static QString ProgramDir();

    // What Start runs, in the workspace's folder: the built program unless told otherwise.
    void SetProgram(const QString& strProgram) { m_strProgram = strProgram; }
    // Standard error of the next Start goes to a pseudo-terminal, as in a person's shell, of
    // nColumns columns (0: one that tells no width); standard output too when asked.
    void ErrorsToTerminal(unsigned short nColumns = 0) { m_terminalStreams.push_back(STDERR_FILENO); m_nColumns = nColumns; }
    void OutputToTerminal() { m_terminalStreams.push_back(STDOUT_FILENO); }
    // Starts the program; Wait() blocks until it ends, or kills it a minute after its start.
    void Start(const QStringList& arguments);
    void Wait();
    int ExitCode() const { return m_nExitCode; }
    qint64 ProcessId() const { return m_pProcess ? m_pProcess->processId() : 0; }
    bool TimedOut() const { return m_bTimedOut; }
    // How long the program ran, from Start to its end.
    qint64 RunMillis() const { return m_nRunMillis; }
    // Standard error as text (messages and the program's diagnostics).
    const QString& Errors() const { return m_strErrors; }
    // What the program wrote to the pseudo-terminal in the last run.
    const QByteArray& Terminal() const { return m_terminal; }
    // Standard output as the program wrote it.
    const QByteArray& Output() const { return m_output; }

private:
    TempDir m_dir;
    std::string m_strDrives;
    std::map<QString, QString> m_environment;
    QString m_strProgram = QStringLiteral(QUORVEX_BINARY);
    std::unique_ptr<QProcess> m_pProcess;
    QDeadlineTimer m_deadline;
    int m_nExitCode = -1;
    bool m_bTimedOut = false;
    QElapsedTimer m_started;
    qint64 m_nRunMillis = 0;
    QString m_strErrors;
    QByteArray m_output;
    std::vector<int> m_terminalStreams;   // the descriptors that go to the pseudo-terminal
    unsigned short m_nColumns = 0;
    int m_nTerminal = -1;   // the pseudo-terminal's master side
    QByteArray m_terminal;
};

// What tests/e2e/check_export.py finds in exported files (the schema comes first): empty when
// they are valid and what its --expected file holds.
std::string CheckExport(const QStringList& arguments);

// One entry of the batch log.
struct LogEntry {
    std::string strTitle;     // the document's title of "正在运行 ...." or "Running ...."
    std::string strMessage;   // its lines joined by CR LF, as the log holds them
    bool operator==(const LogEntry&) const = default;
};
void PrintTo(const LogEntry& entry, std::ostream* pOut);

// The message entries of a log (UTF-8, in either language) in order; text that is not a whole message
// entry comes out as an entry with an empty title holding that text, so nothing is missed.
// No file gives no entries.
std::vector<LogEntry> ReadLog(const std::string& strPath);
