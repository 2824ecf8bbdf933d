#include "platform/MessageService.h"

#include <cstdio>

#include "platform/Translate.h"

namespace {
StderrMessageService g_stderrService;
MessageService* g_pService = &g_stderrService;
}

MessageService& Messages() { return *g_pService; }

void SetMessageService(MessageService* service) { g_pService = service ? service : &g_stderrService; }

void StderrMessageService::Show(std::string_view text, MessageIcon)
{
    const std::string strText = Translate("Messages", std::string(text).c_str());
    text = strText;
    std::fprintf(stderr, "quorvex: %.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(stderr);
}
