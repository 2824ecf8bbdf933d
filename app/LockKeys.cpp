#include "app/LockKeys.h"

#include <QGuiApplication>

// X11's headers define macros (None, Bool, Status) that clash with other headers: they
// come last and only here.
#include <X11/XKBlib.h>

namespace {

bool IndicatorOn(Display* pDisplay, const char* pszName)
{
    Bool bOn = False;
    const Atom atom = XInternAtom(pDisplay, pszName, True);
    return atom != 0 && XkbGetNamedIndicator(pDisplay, atom, nullptr, &bOn, nullptr, nullptr) && bOn;
}

}

std::optional<LOCK_KEYS> ReadLockKeys()
{
    auto* pX11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* pDisplay = pX11 ? pX11->display() : nullptr;
    if (!pDisplay)
        return std::nullopt;
    return LOCK_KEYS{IndicatorOn(pDisplay, "Caps Lock"), IndicatorOn(pDisplay, "Num Lock"),
                     IndicatorOn(pDisplay, "Scroll Lock")};
}
