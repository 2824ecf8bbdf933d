#pragma once
#include "app/CommandLine.h"

// How the program meets the screen, decided before the QApplication exists.
enum class DisplayChoice {
    AsConfigured,  // a display is there, or QT_QPA_PLATFORM names a platform already
    Offscreen,     // a script or /p without a display, --export, --run: nobody is there to click
    Missing,       // a person's session without a display: say so and end
};

DisplayChoice ChooseDisplay(const CCommandLineInfo& cmdInfo, bool bHasDisplay, bool bPlatformChosen);

// Reads DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM (or Qt's -platform on the command line),
// and selects the offscreen platform when that is the choice.
DisplayChoice PrepareDisplay(const CCommandLineInfo& cmdInfo);
