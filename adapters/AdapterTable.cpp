#include "adapters/AdapterTable.h"

#include <cstring>

ADAPTER_INFO g_aAdapters[MAX_ADAPTERS];
int g_nAdapters = 0;

std::string AdapterModelName(const ADAPTER_INFO& info)
{
    const auto* psz = reinterpret_cast<const char*>(info.abIdentity + IDENTITY_MODEL_NAME);
    return std::string(psz, strnlen(psz, MODEL_NAME_SIZE));
}

void CloseAdapterPorts()
{
    for (int i = 0; i < g_nAdapters; ++i) {
        if (g_aAdapters[i].hPort != INVALID_PORT_HANDLE)
            Ports().Close(g_aAdapters[i].hPort);
        g_aAdapters[i].hPort = INVALID_PORT_HANDLE;
    }
    g_nAdapters = 0;
}
