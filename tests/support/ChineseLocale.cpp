/*
 * Builds the locale once in the constructor, keeping a failure as text, and looks up error texts
 * through a temporary locale object.
 */
#include "tests/support/ChineseLocale.h"

#include <cstdlib>
#include <cstring>
#include <locale.h>

ChineseLocale::ChineseLocale()
{
    const std::string strCommand = "localedef -i zh_CN -f UTF-8 '" + m_dir.File("zh_CN.UTF-8") + "' >/dev/null 2>&1";
    if (std::system(strCommand.c_str()) != 0)
        m_strWhy = "localedef cannot build zh_CN.UTF-8 here (it needs the locales package's sources)";
}

std::string ChineseLocale::Reason(int nError) const
{
    if (Built())
        setenv("LOCPATH", LocPath().c_str(), 1);
    const locale_t chinese = newlocale(LC_MESSAGES_MASK | LC_CTYPE_MASK, "zh_CN.UTF-8", locale_t(0));
    unsetenv("LOCPATH");
    if (!chinese)
        return std::strerror(nError);
    // The text is copied before freelocale, since strerror_l's pointer may not outlive the locale.
    const std::string strReason = strerror_l(nError, chinese);
    freelocale(chinese);
    return strReason;
}
