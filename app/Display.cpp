#include "app/Display.h"

#include <QtGlobal>

DisplayChoice ChooseDisplay(const CCommandLineInfo& cmdInfo, bool bHasDisplay, bool bPlatformChosen)
{
    if (bHasDisplay || bPlatformChosen)
        return DisplayChoice::AsConfigured;
    if (cmdInfo.IsPrint() || cmdInfo.Class() == CCommandLineInfo::NameClass::Script)
        return DisplayChoice::Offscreen;
    return DisplayChoice::Missing;
}

DisplayChoice PrepareDisplay(const CCommandLineInfo& cmdInfo)
{
    const bool bHasDisplay = !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    const DisplayChoice choice = ChooseDisplay(cmdInfo, bHasDisplay, !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"));
    if (choice == DisplayChoice::Offscreen)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return choice;
}
