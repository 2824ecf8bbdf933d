#pragma once
#include <cstdint>

#include "adapters/AdapterTable.h"

// Discovery: fills the adapter table from the ports whose drivers one of nine families accepts.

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

// Gives the first three families their minimum driver versions.
void SetMinimumDriverVersions();
// Opens the ports, keeps every adapter a family accepts, shows the version and
// degraded-mode messages. False only when there is no request buffer.
bool EnumerateAdapters();
// One family's probe (nFamily 0..8, in probing order) of the port in entry nAdapter.
bool ProbeFamily(int nAdapter, int nFamily);
// The identity request into pInfo, with the model-name table as fallback.
bool ReadAdapterIdentity(int nAdapter, ADAPTER_INFO* pInfo);
