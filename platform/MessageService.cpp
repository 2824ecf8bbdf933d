#include "platform/MessageService.h"

#include <cstdio>

namespace {
StderrMessageService g_stderrService;
MessageService* g_pService = &g_stderrService;
}

MessageService& Messages() { return *g_pService; }

void SetMessageService(MessageService* service) { g_pService = service ? service : &g_stderrService; }

void StderrMessageService::Show(std::string_view text, MessageIcon)
{
    std::fprintf(stderr, "quorvex: %.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(stderr);
}
