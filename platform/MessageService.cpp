/*
 * Holds the process's current message service and the default one, which translates a text, makes
 * its control characters visible and writes it to stderr.
 */
#include "platform/MessageService.h"

#include <cstdio>

#include "platform/Translate.h"

namespace {
StderrMessageService g_stderrService;
MessageService* g_pService = &g_stderrService;
}

MessageService& Messages() { return *g_pService; }

// The service is not owned: it must outlive its use here, and null brings back the default.
void SetMessageService(MessageService* service) { g_pService = service ? service : &g_stderrService; }

std::string TerminalText(std::string_view text)
{
    std::string strShown;
    strShown.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto ch = static_cast<unsigned char>(text[i]);
        char szEscape[8];
        // Newline and tab pass unchanged; an escape byte becomes the four visible characters \x1b.
        if ((ch < 0x20 && ch != '\n' && ch != '\t') || ch == 0x7f) {
            std::snprintf(szEscape, sizeof szEscape, "\\x%02x", ch);
            strShown += szEscape;
        }
        else if (ch == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                 static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
            // U+0080..U+009F in UTF-8: CSI and the other 8-bit controls.
            std::snprintf(szEscape, sizeof szEscape, "\\u%04x", static_cast<unsigned char>(text[++i]));
            strShown += szEscape;
        }
        else
            strShown += text[i];
    }
    return strShown;
}

void StderrMessageService::Show(std::string_view text, MessageIcon)
{
    // The copy supplies the terminating null that a view may lack.
    const std::string strText = TerminalText(Translate("Messages", std::string(text).c_str()));
    text = strText;
    std::fprintf(stderr, "quorvex: %.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(stderr);
}
