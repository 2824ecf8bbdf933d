#include "adapters/Adapters.h"

#include <cstdio>
#include <cstring>

#include "adapters/Miniport.h"
#include "adapters/PortTransport.h"
#include "platform/MessageService.h"
#include "platform/TextCodec.h"
#include "platform/Translate.h"

// Every family starts enabled and without a minimum version. Entries share their index with
// g_aProbes.
DRIVER_FAMILY g_aFamilies[FAMILY_COUNT] = {
    {1, 0xFF, 0xFF}, {1, 0xFF, 0xFF}, {1, 0xFF, 0xFF}, {1, 0xFF, 0xFF}, {1, 0xFF, 0xFF},
    {1, 0xFF, 0xFF}, {1, 0xFF, 0xFF}, {1, 0xFF, 0xFF}, {1, 0xFF, 0xFF},
};

// Indexed by the model number the driver reports; 0 and 36 are the fallback.
const char* const g_apszModelNames[MODEL_NAME_COUNT] = {
    "Unknown KIVO adapter",
    "KIVO Parlune 2100",
    "KIVO Parlune 2100W",
    "KIVO Parlune 2200",
    "KIVO Parlune 2200W",
    "KIVO Parlune 2400 Dual",
    "KIVO Parlune 2400 Dual",
    "KIVO Parlune 2800 LVD",
    "KIVO Parlune 2900 Ultra",
    "KIVO Quendra Q10",
    "KIVO Quendra Q20",
    "KIVO Quendra Q20 Plus",
    "KIVO Quendra Q40",
    "KIVO Quendra Q40 Plus",
    "KIVO Quendra Q80 Dual",
    "KIVO Sorvath 3100",
    "KIVO Sorvath 3200",
    "KIVO Sorvath 3200",
    "KIVO Sorvath 3400 Array",
    "KIVO Sorvath 3410 Array",
    "KIVO Sorvath 3800 Array",
    "KIVO Sorvath 3800 Array Cache",
    "KIVO Tirrow T2",
    "KIVO Tirrow T4",
    "KIVO Tirrow T4 Fibre",
    "KIVO Tirrow T8 Fibre",
    "KIVO Umbrel U100",
    "KIVO Umbrel U200",
    "KIVO Umbrel U200 RAID",
    "KIVO Umbrel U400 RAID",
    "KIVO Umbrel U400 RAID",
    "KIVO Vessik V1",
    "KIVO Vessik V2",
    "KIVO Vessik V2 Wide",
    "KIVO Vessik V3",
    "KIVO Vessik V3 Wide",
    "Unknown KIVO adapter",
    "KIVO Vessik V4 Array",
    "KIVO Vessik V4 Array Dual",
    "KIVO Vessik V5 PCI-X",
    "KIVO Vessik V6 PCI-X",
    "KIVO Vessik V6 PCI-X Dual",
    "KIVO Vessik V8 Fibre",
    "KIVO Vessik V8 Fibre Dual",
};

namespace {

constexpr int LAST_PORT = 72;
// A driver may refuse inquiries at first, so the families are tried in rounds. A port that no
// family accepts costs up to 64 * 9 = 576 inquiries.
constexpr int PROBE_ATTEMPTS = 64;

// The type code is read as signed, so 0xFF is -1. Code 3 satisfies both this test and the next,
// and the probing order gives it to this one first; code 8 satisfies neither, nor do 0x80 to 0xF8
// match any family.
bool AcceptsParlune(int8_t ch) { return ch >= 0 && (ch == 0 || (ch & 0x05) != 0); }
bool AcceptsQuendra(int8_t ch) { return ch >= 0 && (ch & 0x02) != 0; }
bool AcceptsFF(int8_t ch) { return ch == -1; }
bool AcceptsFE(int8_t ch) { return ch == -2; }
bool AcceptsFD(int8_t ch) { return ch == -3; }
bool AcceptsFC(int8_t ch) { return ch == -4; }
bool AcceptsF9(int8_t ch) { return ch == -7; }
bool AcceptsFB(int8_t ch) { return ch == -5; }
bool AcceptsFA(int8_t ch) { return ch == -6; }

// The nine families in the order their probes are tried.
struct FAMILY_PROBE {
    bool (*pfnAccepts)(int8_t chTypeCode);
    uint8_t byFamilyId;
    const char* pszName;
    uint8_t byMinMajor;   // 0xFF: no minimum
    uint8_t byMinMinor;
};

// The row position is the family index used by ProbeFamily; byFamilyId is a separate number, for
// example 3 in row 1. Reordering rows changes which family gets a code that two tests accept.
constexpr FAMILY_PROBE g_aProbes[FAMILY_COUNT] = {
    {AcceptsParlune, 1, "Parlune", 1, 68},
    {AcceptsQuendra, 3, "Quendra", 1, 2},
    {AcceptsFF, 2, "Sorvath", 2, 40},
    {AcceptsFE, 4, "Tirrow", 0xFF, 0xFF},
    {AcceptsFD, 5, "Umbrel", 0xFF, 0xFF},
    {AcceptsFC, 6, "Vessik", 0xFF, 0xFF},
    {AcceptsF9, 9, "Vessik", 0xFF, 0xFF},
    {AcceptsFB, 7, "Vessik", 0xFF, 0xFF},
    {AcceptsFA, 8, "Vessik", 0xFF, 0xFF},
};

// The minor version counts only when the majors are equal: against a minimum of 1.68, 1.67 fails
// while 1.68 and 2.0 pass.
bool MeetsMinimum(const DRIVER_FAMILY& family, uint8_t byMajor, uint8_t byMinor)
{
    if (family.byMinMajor == 0xFF || family.byMinMinor == 0xFF)
        return true;
    return byMajor > family.byMinMajor || (byMajor == family.byMinMajor && byMinor >= family.byMinMinor);
}

bool ProbeAllFamilies(int nAdapter)
{
    for (int nAttempt = 0; nAttempt < PROBE_ATTEMPTS; ++nAttempt)
        for (int f = 0; f < FAMILY_COUNT; ++f)
            if (ProbeFamily(nAdapter, f))
                return true;
    return false;
}

void ReportDegradedAdapters()
{
    std::string strList;
    for (int i = 0; i < g_nAdapters; ++i) {
        if (!(g_aAdapters[i].dwFlags & ADF_DEGRADED))
            continue;
        // The number shown is the index in the table, not the port number. The name is converted
        // because the message is UTF-8.
        strList += FillIn(Translate("Messages", "通道 %1\t"), {std::to_string(i)}) +
                   Cp936ToUtf8(AdapterModelName(g_aAdapters[i])) + "\n";
    }
    if (strList.empty())
        return;
    Messages().Show(FillIn(Translate("Messages", "以下通道为下降模式:\n\n%1\n请更新这些通道的 flash 和 NVRAM.\n"
                                                 "附加设备将不会被访问且参数不会被更改."),
                           {strList}),
                    MessageIcon::None);
}

}

void SetMinimumDriverVersions()
{
    // Copied by member name, since the two structures hold major and minor in opposite order.
    for (int f = 0; f < FAMILY_COUNT; ++f) {
        g_aFamilies[f].byMinMajor = g_aProbes[f].byMinMajor;
        g_aFamilies[f].byMinMinor = g_aProbes[f].byMinMinor;
    }
}

bool ReadAdapterIdentity(int nAdapter, ADAPTER_INFO* pInfo)
{
    uint8_t* pPayload = RequestPayload();
    // Cleared so that an earlier answer cannot show through where the driver writes nothing; an
    // unwritten name then reads as empty and brings in the table below.
    std::memset(pPayload + 8, 0, sizeof pInfo->abIdentity);
    if (!SendMiniportRequest(nAdapter, CTL_ADAPTER_IDENTITY))
        return false;
    std::memcpy(pInfo->abIdentity, pPayload + 8, sizeof pInfo->abIdentity);
    char* pszModel = reinterpret_cast<char*>(pInfo->abIdentity + IDENTITY_MODEL_NAME);
    if (*pszModel == '\0') {
        int nModel = pInfo->abIdentity[IDENTITY_MODEL_NUMBER];
        // Numbers from 44 up fall back to entry 0, the unknown adapter.
        std::snprintf(pszModel, MODEL_NAME_SIZE, "%s", g_apszModelNames[nModel < MODEL_NAME_COUNT ? nModel : 0]);
    }
    return true;
}

// Returns true only with the entry completely filled. On failure the entry may hold partial data,
// which the next probe of an enabled family wipes.
bool ProbeFamily(int nAdapter, int nFamily)
{
    DRIVER_FAMILY& family = g_aFamilies[nFamily];
    const FAMILY_PROBE& probe = g_aProbes[nFamily];
    if (!family.bEnabled)
        return false;
    // A probe that fails halfway must leave nothing, above all no degraded bit, for the
    // next adapter stored in this entry.
    ADAPTER_INFO& info = g_aAdapters[nAdapter];
    // The handle must survive the reset, as the requests below still go to this port.
    const PortHandle hPort = info.hPort;
    info = ADAPTER_INFO{};
    info.hPort = hPort;

    uint8_t* pPayload = RequestPayload();
    // Payload byte 14 is byte 6 of the inquiry answer and carries the degraded bit; a value left
    // from an earlier request must not be taken for it.
    pPayload[14] = 0;
    if (!SendMiniportRequest(nAdapter, CTL_ADAPTER_INQUIRY))
        return false;
    if (!probe.pfnAccepts(static_cast<int8_t>(pPayload[15])))
        return false;
    std::memcpy(info.abInquiry, pPayload + 8, sizeof info.abInquiry);
    if (pPayload[14] & 0x80)
        info.dwFlags |= ADF_DEGRADED;
    // Overwrites the byte that held the degraded bit, which by now is kept in dwFlags.
    info.abInquiry[INQUIRY_FAMILY] = probe.byFamilyId;

    if (!ReadAdapterIdentity(nAdapter, &info))
        return false;
    if (MeetsMinimum(family, info.abIdentity[IDENTITY_MAJOR], info.abIdentity[IDENTITY_MINOR]))
        return true;
    Messages().Show(FillIn(Translate("Messages", "你的 %1 驱动版本不支持.\n这个驱动控制适配器将不会被访问."),
                           {probe.pszName}),
                    MessageIcon::Stop);
    // Keeps the message from returning in each remaining round. It also shuts out later adapters
    // of this family, as enumeration does not enable it again.
    family.bEnabled = 0;
    return false;
}

bool EnumerateAdapters()
{
    if (!g_pRequest)
        return false;
    // A second enumeration starts from an empty table without leaving the first one's ports open.
    CloseAdapterPorts();
    // Ports 0 to 72 are tried, but the search ends early once all 64 entries are in use.
    for (int nPort = 0; nPort <= LAST_PORT && g_nAdapters < MAX_ADAPTERS; ++nPort) {
        const PortHandle hPort = Ports().Open(nPort);
        if (hPort == INVALID_PORT_HANDLE)
            continue;
        g_aAdapters[g_nAdapters].hPort = hPort;
        // The count grows only on success, so a rejected port's entry is used again for the next
        // one.
        if (ProbeAllFamilies(g_nAdapters)) {
            ++g_nAdapters;
        } else {
            Ports().Close(hPort);
            g_aAdapters[g_nAdapters].hPort = INVALID_PORT_HANDLE;
        }
    }
    ReportDegradedAdapters();
    // Finding no adapter at all is still a success.
    return true;
}
