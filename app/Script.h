#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;

// A script is a text of document names, one a line, read from the program's folder.

// The most of a script that is read; the rest of a longer file is ignored.
constexpr qint64 MAX_SCRIPT_BYTES = 4999;

// The script's file: a relative name is taken from the program's folder, an absolute one as
// it stands.
QString ScriptPath(const QString& strName, const QString& strProgramDir);

// The document names of a script's text, in order. The text (UTF-8) is folded to lower case
// and ends where its last "bmk" or "tst" ends. Lines end in CR LF, LF or CR; each line is
// trimmed of white space, and empty lines are left out.
QStringList ScriptItems(const QByteArray& text);

// Reads the script (at most MAX_SCRIPT_BYTES) and gives its document names.
QStringList ReadScript(QIODevice& file);

// The command-line text that a batch run's log is named after: the text as given, with the
// script's name reduced to its file name, so that the log lands beside each document rather
// than in folders that the name merely passed through.
QString BatchLogName(const QString& strCommandLine, const QString& strName);
