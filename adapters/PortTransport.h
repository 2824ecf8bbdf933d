#pragma once
#include <memory>

#include "adapters/PortTransportInterface.h"

// The transport in force. Unless one is installed, it is made on first use from
// QUORVEX_ADAPTERS (see TransportFromEnvironment).
PortTransport& Ports();
// Installs a transport (not owned); nullptr goes back to the one from the environment.
void SetPortTransport(PortTransport* pTransport);

// The simulated driver of the description file that QUORVEX_ADAPTERS names, or no port at
// all when it is unset or empty. A file that cannot be read or is malformed is refused with
// one message (stop icon) naming the file and the fault, and there is no port.
std::unique_ptr<PortTransport> TransportFromEnvironment();
