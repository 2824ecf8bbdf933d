/*
 * Assembles the manual page as one string, section by section. Fixed texts supply the prose, while
 * options, environment variables, files and exit statuses are turned into tagged paragraphs from
 * tables. Table text is plain, so it passes through Roff once before font changes are put around
 * it. The fixed texts are roff already and are appended as they stand; escaping them would print
 * their markup.
 */
#include "app/ManualPage.h"

#include <QStringList>

#include "app/CommandLine.h"

namespace {

// Text as roff prints it: a backslash and a hyphen as themselves (a hyphen in an option must be
// a minus sign to be typed back), and no line that roff would take for a request.
QString Roff(const QString& strText)
{
    // Backslashes go first: the other way round, the backslash of a new \- would itself be
    // escaped, and -o would end as \e-o. In this order a\b-c becomes a\eb\-c.
    QString strRoff = strText;
    strRoff.replace(QLatin1Char('\\'), QStringLiteral("\\e")).replace(QLatin1Char('-'), QStringLiteral("\\-"));
    // The zero-width \& keeps a leading dot or apostrophe from starting a request: .tst becomes
    // \&.tst. Only the first character is looked at, so the text has to be a single line.
    if (strRoff.startsWith(QLatin1Char('.')) || strRoff.startsWith(QLatin1Char('\'')))
        strRoff.prepend(QStringLiteral("\\&"));
    return strRoff;
}

// "\fB\-o\fR, \fB\-\-output\fR \fIfile\fR": the spellings in bold, the value in italics.
QString OptionTag(const QCommandLineOption& option)
{
    QStringList spellings;
    // The hyphens are added before Roff, so they are escaped with the name; the font changes come
    // after it, so their backslashes survive. The name o gives \fB\-o\fR.
    for (const QString& strName : option.names())
        spellings << QStringLiteral("\\fB%1\\fR").arg(Roff((strName.size() == 1 ? "-" : "--") + strName));
    QString strTag = spellings.join(QStringLiteral(", "));
    if (!option.valueName().isEmpty())
        strTag += QStringLiteral(" \\fI%1\\fR").arg(Roff(option.valueName()));
    return strTag;
}

// Both parts must be finished roff. The line after .TP is the tag, so a line break inside the tag
// would push its rest into the text. The two-argument arg fills both places in one pass, which
// leaves a %2 within the tag alone.
QString TaggedParagraph(const QString& strTag, const QString& strText)
{
    return QStringLiteral(".TP\n%1\n%2\n").arg(strTag, strText);
}

// pszFont is the roff font letter: with B, a name X becomes \fBX\fR. Names and texts are read as
// Latin-1, so a UTF-8 character outside ASCII in a table would come out as several wrong ones.
QString Section(const char* pszTitle, std::span<const DocumentedName> names, const char* pszFont)
{
    QString strSection = QStringLiteral(".SH %1\n").arg(QLatin1String(pszTitle));
    for (const DocumentedName& name : names)
        strSection += TaggedParagraph(QStringLiteral("\\f%1%2\\fR").arg(QLatin1String(pszFont), Roff(QLatin1String(name.pszName))),
                                      Roff(QString::fromLatin1(name.pszText)));
    return strSection;
}

// A raw string, so backslashes reach roff as typed. The macros .RI, .RB and .IR alternate two
// fonts and join their arguments without spaces: [ options ] prints as [options].
const char* const SYNOPSIS = R"(.SH SYNOPSIS
.B quorvex
.RI [ options ]
.RB [ /p ]
.RI [ name ]
.br
.B quorvex \-\-run
.IR document ...
.RB [ \-\-json ]
.br
.B quorvex \-\-run \-o
.I result.bmk
.B \-\-drive
.I letter
.B \-\-from
.I size
.B \-\-to
.I size
.B \-\-length
.I size
.RB [ \-\-direct ]
.RB [ \-\-force\-write ]
.RB [ \-\-depth
.IR n | \fB\-\-pattern\fR
.IR n ]
.RB [ \-\-json ]
.br
.B quorvex \-\-export
.I format document
.RB [ \-o
.IR file ]
.br
.B quorvex \-\-compare
.I document document
.RI [ document ...]
)";

// An extension stands as the argument of .I because a line that began with .bmk would be taken for
// a request.
const char* const DESCRIPTION = R"(.SH DESCRIPTION
.B quorvex
writes a test file in the root of the chosen drive and reads it back, for every transfer
size of a range from 0.5 KB to 8192 KB, at least four seconds each way, and shows the write
and read rate of each size as a bar chart and a table.
The test file is created unnamed, so nothing is left behind.
Result sets are
.I .bmk
documents;
.I .tst
files hold settings only.
.PP
Without a
.IR name ,
a new document is shown.
A
.I name
ending in
.B bmk
or
.B tst
is opened.
Any other
.I name
is a script: a UTF\-8 text file of document names, one a line, each of which is opened, run
with its settings and saved with its rates, without a user; messages go to a log named after
the script and, when nobody watches a window, to standard error as well.
.PP
.B \-\-run
with
.BR \-\-drive ,
.BR \-\-from ,
.B \-\-to
and
.B \-\-length
runs a sweep without a document to start from: a new document with those settings, as the
window's form would make it (every other setting as a new document has it), run and saved to
the file that
.B \-o
names.
What the form does not offer is refused with status 2 before anything runs.
.PP
A run that nobody watches in a window writes its progress to standard error.
On a terminal that is one status line, rewritten in place and cut to the terminal's width;
elsewhere, one line for each phase as it ends.
Each item that ran ends with a line of its sizes and best rates.
)";

const char* const HISTORY = R"(.SH RESULTS HISTORY
Every run that ends with rates is recorded: its settings, best rates, host, drive root,
device, file system, the document's path and its bytes.
The history is the SQLite file
.I ~/.local/share/quorvex/history.sqlite
unless
.B QUORVEX_RESULTS_DB
names a PostgreSQL server.
A database that cannot take a run leaves the run and its document as they are: the run waits
in the database's queue file and is written with the next run.
In the window, the history window of the View menu lists the recorded runs, and opens,
compares, exports and deletes them.
)";

const char* const EXAMPLES = R"(.SH EXAMPLES
.TP
.B quorvex \-\-run \-o nvme.bmk \-\-drive d \-\-from 4K \-\-to 1024K \-\-length 1G \-\-direct \-\-depth 9
Sweeps drive d from 4 KB to 1 MB over a 1 GB file with direct I/O, eight requests in flight,
and saves the results to nvme.bmk.
.TP
.B quorvex \-\-export csv nvme.bmk \-o nvme.csv
Writes the results as CSV.
.TP
.B quorvex \-\-export png nvme.bmk > nvme.png
Writes the chart as a PNG picture; to a terminal it is refused.
.TP
.B quorvex \-\-run a.bmk b.tst \-\-json > runs.json
Runs two documents, saves each, and prints their results as JSON.
)";

}  // namespace

QString ManualPage()
{
    // .nh stops hyphenation and .ad l stops justification, so no option or path is broken by an
    // added hyphen and no command is stretched with gaps.
    QString strPage = QStringLiteral(".TH QUORVEX 1 \"\" \"Quorvex %1\" \"User Commands\"\n"
                                     ".nh\n.ad l\n.SH NAME\nquorvex \\- disk throughput benchmark\n")
                          .arg(QStringLiteral(QUORVEX_VERSION));
    strPage += QString::fromUtf8(SYNOPSIS) + QString::fromUtf8(DESCRIPTION) + QStringLiteral(".SH OPTIONS\n");
    strPage += TaggedParagraph(QStringLiteral("\\fB/p\\fR"),
                               QStringLiteral("Print, as \\fB\\-p\\fR does. A parameter that begins with / and is no "
                                              "absolute path is a switch of this kind; any other such switch is ignored."));
    for (const QCommandLineOption& option : CommandLineOptions())
        strPage += TaggedParagraph(OptionTag(option), Roff(option.description()));
    strPage += TaggedParagraph(QStringLiteral("\\fB\\-\\-\\fR"),
                               QStringLiteral("Every parameter after it is a name, even one that looks like an "
                                              "option. Qt's own options (\\fB\\-platform\\fR, \\fB\\-style\\fR, ...) "
                                              "are taken before it only."));
    strPage += Section("ENVIRONMENT", EnvironmentVariables(), "B") + Section("FILES", ProgramFiles(), "I") + HISTORY;
    strPage += Section("EXIT STATUS", ExitStatuses(), "B") + EXAMPLES;
    strPage += QStringLiteral(".SH SEE ALSO\nThe help window (F1) explains the settings, the chart and the table.\n");
    return strPage;
}
