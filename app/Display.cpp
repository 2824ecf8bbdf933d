/*
 * Turns the command line and the environment into one display decision. PrepareDisplay gathers the
 * facts and applies the result; ChooseDisplay depends on its arguments alone, and its first
 * matching rule wins.
 */
#include "app/Display.h"

#include <QtGlobal>

DisplayChoice ChooseDisplay(const CCommandLineInfo& cmdInfo, bool bHasDisplay, bool bPlatformChosen)
{
    // Tested first, so that even --export keeps a platform the user named.
    if (bPlatformChosen)
        return DisplayChoice::AsConfigured;
    // Conversions and --run are for scripts: no window, even at a screen.
    if (cmdInfo.m_nTask == CCommandLineInfo::Task::Export || cmdInfo.m_nTask == CCommandLineInfo::Task::Run)
        return DisplayChoice::Offscreen;
    if (bHasDisplay)
        return DisplayChoice::AsConfigured;
    if (cmdInfo.IsPrint() || cmdInfo.Class() == CCommandLineInfo::NameClass::Script)
        return DisplayChoice::Offscreen;
    return DisplayChoice::Missing;
}

DisplayChoice PrepareDisplay(const CCommandLineInfo& cmdInfo)
{
    const bool bHasDisplay = !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    const bool bPlatformChosen = !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
                                 cmdInfo.m_toolkitArguments.contains(QLatin1String("-platform"));
    const DisplayChoice choice = ChooseDisplay(cmdInfo, bHasDisplay, bPlatformChosen);
    // Qt reads this variable while the QApplication is constructed, so setting it later would have
    // no effect.
    if (choice == DisplayChoice::Offscreen)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return choice;
}
