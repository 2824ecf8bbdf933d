#pragma once
#include <cstdint>
#include <string>

#include "adapters/PortTransport.h"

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

// One driver family's state for the program's run.
struct DRIVER_FAMILY {
    int32_t bEnabled;
    uint8_t byMinMinor;    // 0xFF in either byte: no minimum
    uint8_t byMinMajor;
};
constexpr int FAMILY_COUNT = 9;
extern DRIVER_FAMILY g_aFamilies[FAMILY_COUNT];

constexpr int MODEL_NAME_COUNT = 44;
extern const char* const g_apszModelNames[MODEL_NAME_COUNT];

// The model name that the entry holds (code page 936), never read past its field.
std::string AdapterModelName(const ADAPTER_INFO& info);

// Gives the first three families their minimum driver versions.
void SetMinimumDriverVersions();
// Opens the ports, keeps every adapter a family accepts, shows the version and
// degraded-mode messages. False only when there is no request buffer.
bool EnumerateAdapters();
// One family's probe (nFamily 0..8, in probing order) of the port in entry nAdapter.
bool ProbeFamily(int nAdapter, int nFamily);
// The identity request into pInfo, with the model-name table as fallback.
bool ReadAdapterIdentity(int nAdapter, ADAPTER_INFO* pInfo);
// Closes the ports of the table and empties it; a second call closes nothing.
void CloseAdapterPorts();
