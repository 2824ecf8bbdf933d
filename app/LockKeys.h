#pragma once
#include <optional>

struct LOCK_KEYS {
    bool bCaps;
    bool bNum;
    bool bScroll;
};

// The keyboard's lock indicators, where the window system tells them (X11); nothing
// elsewhere, and then the status bar's indicators stay blank.
std::optional<LOCK_KEYS> ReadLockKeys();
