#include "platform/Translate.h"

#include <QCoreApplication>
#include <cstring>
#include <locale.h>

namespace {

// The C locale speaks the C library's own English.
locale_t g_reasonLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));

}

std::string Translate(const char* pszContext, const char* pszText)
{
    return QCoreApplication::translate(pszContext, pszText).toStdString();
}

std::string SystemReason(int nError) { return strerror_l(nError, g_reasonLocale); }

bool SetSystemReasonLocale(const std::string& strLocale)
{
    // Its code set too: the C library spells a translation in the locale's own.
    locale_t chosen = strLocale.empty() ? locale_t(0)
                                        : newlocale(LC_MESSAGES_MASK | LC_CTYPE_MASK, strLocale.c_str(), locale_t(0));
    const bool bFound = chosen || strLocale.empty();
    if (!chosen)
        chosen = newlocale(LC_ALL_MASK, "C", locale_t(0));
    freelocale(g_reasonLocale);
    g_reasonLocale = chosen;
    return bFound;
}

std::string FillIn(std::string_view text, std::initializer_list<std::string_view> args)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size()) {
            // "%1" to "%9"; any other character gives an index out of range.
            const size_t nArg = size_t(text[i + 1] - '1');
            // A placeholder without an argument stays in the text: with two arguments, "%3" comes
            // out as "%3".
            if (nArg < 9 && nArg < args.size()) {
                out += args.begin()[nArg];
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}
