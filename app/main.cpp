#include <QApplication>
#include <QFileInfo>
#include <csignal>
#include <cstdio>
#include <vector>

#include "app/CommandLine.h"
#include "app/Display.h"
#include "app/QuorvexApp.h"

int main(int argc, char** argv)
{
    // A file-size limit then fails the write with EFBIG, which is reported like a full disk,
    // instead of killing the program with nothing logged and the test file's results lost.
    std::signal(SIGXFSZ, SIG_IGN);
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const CCommandLineInfo cmdInfo = ParseCommandLine(arguments);
    int nExitStatus = EXIT_OK;
    if (RunConsoleTask(cmdInfo, QFileInfo(arguments.value(0)).fileName(), nExitStatus))
        return nExitStatus;
    // Scripts and printing need nobody at the screen; a person's session needs one.
    if (PrepareDisplay(cmdInfo) == DisplayChoice::Missing) {
        std::fputs("quorvex: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                   "give a script or /p with a document to run without one\n", stderr);
        return EXIT_USAGE;
    }
    // Qt is shown only its own options: a name that looks like one (after "--") stays a name.
    std::vector<QByteArray> toolkitArguments{QByteArray(argv[0])};
    for (const QString& strArgument : cmdInfo.m_toolkitArguments)
        toolkitArguments.push_back(strArgument.toLocal8Bit());
    std::vector<char*> toolkitArgv;
    for (QByteArray& argument : toolkitArguments)
        toolkitArgv.push_back(argument.data());
    toolkitArgv.push_back(nullptr);
    int nToolkitArgc = int(toolkitArguments.size());
    QApplication app(nToolkitArgc, toolkitArgv.data());
    CQuorvexApp theApp;
    return theApp.Run(arguments);
}
