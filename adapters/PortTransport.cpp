/*
 * Chooses the transport that carries requests to the adapter drivers. An installed transport wins;
 * otherwise the environment decides between a simulated driver and one without ports. A refused
 * description also ends in the latter, so Ports() has an object to return either way.
 */
#include "adapters/PortTransport.h"

#include <cstdlib>
#include <string>

#include "adapters/SimulatedMiniport.h"
#include "platform/MessageService.h"

namespace {

PortTransport* g_pInstalled = nullptr;

}

PortTransport& Ports()
{
    if (g_pInstalled)
        return *g_pInstalled;
    // Built once and kept, so a later change of the variable has no effect.
    static const std::unique_ptr<PortTransport> pFromEnvironment = TransportFromEnvironment();
    return *pFromEnvironment;
}

void SetPortTransport(PortTransport* pTransport) { g_pInstalled = pTransport; }

std::unique_ptr<PortTransport> TransportFromEnvironment()
{
    const char* pszPath = std::getenv("QUORVEX_ADAPTERS");
    if (!pszPath || !*pszPath)
        return std::make_unique<NoPortTransport>();
    SystemDescription system;
    std::string strFault;
    if (!LoadAdapterDescription(pszPath, system, strFault)) {
        Messages().Show("The adapter description \"" + std::string(pszPath) + "\" is refused: " + strFault +
                            ".\nQuorvex goes on without adapters.",
                        MessageIcon::Stop);
        return std::make_unique<NoPortTransport>();
    }
    return std::make_unique<SimulatedMiniport>(std::move(system));
}
