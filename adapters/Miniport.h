#pragma once
#include <cstdint>

#include "adapters/MiniportProtocol.h"

// The one request buffer through which every request travels; null when there is none.
extern uint8_t* g_pRequest;
// The payload of g_pRequest (payload offset N is buffer offset 28 + N).
inline uint8_t* RequestPayload() { return g_pRequest + SRB_HEADER_LENGTH; }

// Allocates the zero-filled, aligned request buffer and writes the fixed header fields.
// A second call keeps the buffer it has.
bool AllocRequestBuffer();
// Sends the request that the caller has put into the payload to adapter nAdapter's port.
bool SendMiniportRequest(int nAdapter, uint32_t dwControlCode);
// Closes every adapter port and frees the request buffer; harmless when nothing is held.
void FreeAdapters();
