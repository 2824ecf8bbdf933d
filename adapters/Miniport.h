#pragma once
#include <cstddef>
#include <cstdint>

// The one request buffer through which every miniport request travels: a 28-byte header
// (the SRB_IO_CONTROL layout) followed by the payload; the driver answers in place.
constexpr size_t MINIPORT_BUFFER_SIZE = 524336;
constexpr size_t SRB_HEADER_LENGTH = 28;
constexpr uint32_t MINIPORT_PAYLOAD_LENGTH = MINIPORT_BUFFER_SIZE - SRB_HEADER_LENGTH;
constexpr uint32_t MINIPORT_TIMEOUT = 1000;   // seconds
constexpr char MINIPORT_SIGNATURE[8] = "Morlith";

// Header field offsets.
constexpr size_t SRB_HEADER_LENGTH_OFFSET = 0;
constexpr size_t SRB_SIGNATURE_OFFSET = 4;
constexpr size_t SRB_TIMEOUT_OFFSET = 12;
constexpr size_t SRB_CONTROL_CODE_OFFSET = 16;
constexpr size_t SRB_RETURN_CODE_OFFSET = 20;
constexpr size_t SRB_LENGTH_OFFSET = 24;

// The four control codes of the maker's driver interface.
constexpr uint32_t CTL_ADAPTER_INQUIRY = 0x80012400;
constexpr uint32_t CTL_ADAPTER_IDENTITY = 0x8001240C;
constexpr uint32_t CTL_DEVICE_INQUIRY = 0x80012040;
constexpr uint32_t CTL_READ_BLOCK = 0x80012410;

// Where the request buffer lives; null when there is none.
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
