#pragma once
#include <cstdint>
#include <string>

#include "adapters/PortTransport.h"

// The adapter table: discovery (Adapters.h) fills it, and a request to adapter n goes to the
// port of its entry n (Miniport.h).

// One adapter of the maker's found on a port.
struct ADAPTER_INFO {
    uint32_t dwFlags;            // ADF_DEGRADED
    uint8_t abIdentity[520];     // the CTL_ADAPTER_IDENTITY answer (payload bytes 8..527)
    uint8_t abInquiry[2056];     // the CTL_ADAPTER_INQUIRY answer (payload bytes 8..2063)
    PortHandle hPort;
};

constexpr uint32_t ADF_DEGRADED = 0x0001;

// Byte positions within abIdentity.
constexpr int IDENTITY_MAJOR = 0;
constexpr int IDENTITY_MINOR = 1;
constexpr int IDENTITY_MODEL_NUMBER = 3;
constexpr int IDENTITY_MODEL_NAME = 20;                            // szModel
constexpr int MODEL_NAME_SIZE = 520 - IDENTITY_MODEL_NAME;
// Byte positions within abInquiry.
constexpr int INQUIRY_MAX_TARGET = 0;
constexpr int INQUIRY_MAX_BUS = 2;
constexpr int INQUIRY_FAMILY = 6;      // byFamily, written over the degraded-mode byte
constexpr int INQUIRY_TYPE_CODE = 7;   // signed
constexpr int INQUIRY_SLOTS = 8;       // 1024 two-byte slots: group byte, position byte

constexpr int MAX_ADAPTERS = 64;
extern ADAPTER_INFO g_aAdapters[MAX_ADAPTERS];
extern int g_nAdapters;

// The model name that the entry holds (code page 936), never read past its field.
std::string AdapterModelName(const ADAPTER_INFO& info);

// Closes the ports of the table and empties it; a second call closes nothing.
void CloseAdapterPorts();
