/*
 * Bridges Qt's translation lookup to standard strings and fills numbered placeholders, which lets
 * a translation put the arguments in its own order.
 */
#include "platform/Translate.h"

#include <QCoreApplication>

std::string Translate(const char* pszContext, const char* pszText)
{
    return QCoreApplication::translate(pszContext, pszText).toStdString();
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
