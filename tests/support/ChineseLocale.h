#pragma once
#include <string>

#include "tests/support/TempDir.h"

// The locale zh_CN.UTF-8 built with localedef into a folder of the test's own, so that tests of
// the C library's Chinese texts run whether or not the system has generated the locale. Point
// LOCPATH at LocPath() (the system's folder follows, for the locales it has).
class ChineseLocale {
public:
    ChineseLocale();
    ChineseLocale(const ChineseLocale&) = delete;
    ChineseLocale& operator=(const ChineseLocale&) = delete;

    bool Built() const { return m_strWhy.empty(); }
    const std::string& Why() const { return m_strWhy; }
    std::string LocPath() const { return m_dir.Path() + ":/usr/lib/locale"; }
    // What the C library says for the error code in zh_CN.UTF-8, this one or the system's: Chinese
    // where it has the translation (Debian's libc-l10n), English where it lacks either.
    std::string Reason(int nError) const;

private:
    TempDir m_dir;
    std::string m_strWhy;
};
