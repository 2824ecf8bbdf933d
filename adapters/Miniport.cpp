#include "adapters/Miniport.h"

#include <cstring>
#include <memory>
#include <new>

#include "adapters/AdapterTable.h"
#include "adapters/LittleEndian.h"
#include "adapters/PortTransport.h"

uint8_t* g_pRequest = nullptr;

namespace {

constexpr std::align_val_t REQUEST_ALIGNMENT{4096};

// Memory from the aligned operator new[] must be released with the same alignment, which the
// default deleter would not pass.
struct AlignedDelete {
    void operator()(uint8_t* p) const { ::operator delete[](p, REQUEST_ALIGNMENT); }
};

std::unique_ptr<uint8_t[], AlignedDelete> g_pRequestMem;

}

bool AllocRequestBuffer()
{
    if (g_pRequestMem)
        return true;
    auto* p = static_cast<uint8_t*>(::operator new[](MINIPORT_BUFFER_SIZE, REQUEST_ALIGNMENT, std::nothrow));
    if (!p)
        return false;
    std::memset(p, 0, MINIPORT_BUFFER_SIZE);
    g_pRequestMem.reset(p);
    g_pRequest = p;
    StoreLe32(g_pRequest + SRB_HEADER_LENGTH_OFFSET, SRB_HEADER_LENGTH);
    std::memcpy(g_pRequest + SRB_SIGNATURE_OFFSET, MINIPORT_SIGNATURE, sizeof MINIPORT_SIGNATURE);
    StoreLe32(g_pRequest + SRB_RETURN_CODE_OFFSET, 0);
    return true;
}

bool SendMiniportRequest(int nAdapter, uint32_t dwControlCode)
{
    if (!g_pRequest || nAdapter < 0 || nAdapter >= MAX_ADAPTERS)
        return false;
    StoreLe32(g_pRequest + SRB_LENGTH_OFFSET, MINIPORT_PAYLOAD_LENGTH);
    StoreLe32(g_pRequest + SRB_CONTROL_CODE_OFFSET, dwControlCode);
    StoreLe32(g_pRequest + SRB_TIMEOUT_OFFSET, MINIPORT_TIMEOUT);
    RequestPayload()[4] = 0xFF;
    return Ports().Send(g_aAdapters[nAdapter].hPort, g_pRequest, MINIPORT_BUFFER_SIZE);
}

void FreeAdapters()
{
    CloseAdapterPorts();
    // Cleared before the memory goes, so that g_pRequest does not dangle.
    g_pRequest = nullptr;
    g_pRequestMem.reset();
}
