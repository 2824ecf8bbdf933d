#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// A script is a text of document names, one a line.

// Far beyond any list of documents a person writes; a larger file is refused, never cut.
constexpr size_t SCRIPT_FILE_LIMIT = 1u << 20;

// The script's file: an absolute name as it stands; a relative one from the current folder when
// it is there, as a shell would take it, and otherwise from the program's folder, where scripts
// always were looked for.
QString ScriptPath(const QString& strName, const QString& strCurrentDir, const QString& strProgramDir);

// The document names of a script's text, in order, as written. The text ends where its last
// "bmk" or "tst" ends, in any case. Lines end in CR LF, LF or CR; each line is trimmed of
// white space, and empty lines are left out.
QStringList ScriptItems(const QString& strText);

// The command-line text that a batch run's log is named after: the text as given, with the
// script's name reduced to its file name, so that the log lands beside each document rather
// than in folders that the name merely passed through. A name ending in "log" gains ".log",
// so that the log of a script beside its documents is never the script itself.
QString BatchLogName(const QString& strCommandLine, const QString& strName);
