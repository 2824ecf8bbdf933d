#include "adapters/SimulatedMiniport.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "adapters/LittleEndian.h"
#include "adapters/MiniportProtocol.h"

namespace {

// The adapter inquiry reaches furthest: its slot table starts at 16 and holds 1024 two-byte slots,
// 16 + 2048 = 2064.
constexpr size_t ANSWER_END = 2064;   // the largest payload an answer touches
constexpr size_t SLOT_TABLE = 16;
constexpr size_t SLOT_COUNT = 1024;

const DiskDescription* FindDisk(const AdapterDescription& adapter, uint8_t byBus, uint8_t byTarget)
{
    for (const DiskDescription& disk : adapter.aDisks)
        if (disk.byBus == byBus && disk.byTarget == byTarget)
            return &disk;
    return nullptr;
}

// A fixed-width inquiry text, blank-padded.
void StorePadded(uint8_t* pField, size_t cbField, const std::string& str)
{
    std::memset(pField, ' ', cbField);
    std::memcpy(pField, str.data(), std::min(str.size(), cbField));
}

}

// The parameter has been moved from by the time the counts are sized, so they are taken from
// m_system, which must stay declared before m_anOpen.
SimulatedMiniport::SimulatedMiniport(SystemDescription system)
    : m_system(std::move(system)), m_anOpen(m_system.aAdapters.size(), 0)
{
    for (const AdapterDescription& adapter : m_system.aAdapters)
        m_adwBusyLeft.push_back(adapter.dwBusyInquiries);
}

// The handle is the index in aAdapters, not the port number: if the second adapter has port 5,
// Open(5) returns 1. Opens are counted, so a port opened twice needs two closes before Send
// refuses it.
PortHandle SimulatedMiniport::Open(int nPort)
{
    for (size_t i = 0; i < m_system.aAdapters.size(); ++i) {
        if (m_system.aAdapters[i].nPort == nPort) {
            ++m_anOpen[i];
            return static_cast<PortHandle>(i);
        }
    }
    return INVALID_PORT_HANDLE;
}

void SimulatedMiniport::Close(PortHandle hPort)
{
    if (hPort >= 0 && static_cast<size_t>(hPort) < m_anOpen.size() && m_anOpen[hPort] > 0)
        --m_anOpen[hPort];
}

int SimulatedMiniport::OpenPorts() const { return std::accumulate(m_anOpen.begin(), m_anOpen.end(), 0); }

bool SimulatedMiniport::Send(PortHandle hPort, uint8_t* pBuffer, size_t cbBuffer)
{
    if (hPort < 0 || static_cast<size_t>(hPort) >= m_anOpen.size() || m_anOpen[hPort] == 0)
        return false;
    // The driver takes only requests of its own interface, with a payload it can answer in.
    if (cbBuffer < SRB_HEADER_LENGTH + ANSWER_END || LoadLe32(pBuffer + SRB_HEADER_LENGTH_OFFSET) != SRB_HEADER_LENGTH ||
        std::memcmp(pBuffer + SRB_SIGNATURE_OFFSET, MINIPORT_SIGNATURE, sizeof MINIPORT_SIGNATURE) != 0 ||
        LoadLe32(pBuffer + SRB_LENGTH_OFFSET) != cbBuffer - SRB_HEADER_LENGTH)
        return false;
    const size_t nAdapter = static_cast<size_t>(hPort);
    const AdapterDescription& adapter = m_system.aAdapters[nAdapter];
    uint8_t* pPayload = pBuffer + SRB_HEADER_LENGTH;
    switch (LoadLe32(pBuffer + SRB_CONTROL_CODE_OFFSET)) {
    case CTL_ADAPTER_INQUIRY:
        return AnswerAdapterInquiry(nAdapter, pPayload);
    case CTL_ADAPTER_IDENTITY:
        return AnswerIdentity(adapter, pPayload);
    case CTL_DEVICE_INQUIRY:
        return AnswerDeviceInquiry(adapter, pPayload);
    case CTL_READ_BLOCK:
        return AnswerReadBlock(adapter, pPayload);
    default:
        return false;
    }
}

// Refuses the first dwBusyInquiries requests for this adapter and answers from then on; with 2,
// the third inquiry succeeds. The count is not reset when the port is closed and opened again.
bool SimulatedMiniport::AnswerAdapterInquiry(size_t nAdapter, uint8_t* pPayload)
{
    if (m_adwBusyLeft[nAdapter] > 0) {
        --m_adwBusyLeft[nAdapter];
        return false;
    }
    const AdapterDescription& adapter = m_system.aAdapters[nAdapter];
    pPayload[8] = adapter.byMaxTarget;
    pPayload[10] = adapter.byMaxBus;
    if (adapter.bDegraded)
        pPayload[14] |= 0x80;
    pPayload[15] = adapter.byTypeCode;
    uint8_t* pSlots = pPayload + SLOT_TABLE;
    // FF FF marks an empty slot, so each place without a disk has to be set before the disks are
    // entered. For a range-scanned type the table stays empty and the disks are found by device
    // inquiries alone.
    std::memset(pSlots, 0xFF, 2 * SLOT_COUNT);
    if (!IsRangeScannedType(adapter.byTypeCode)) {
        const int nTargets = SlotTargets(adapter.byTypeCode);
        for (const DiskDescription& disk : adapter.aDisks) {
            uint8_t* pSlot = pSlots + 2 * (disk.byBus * nTargets + disk.byTarget);
            pSlot[0] = disk.byGroup;
            pSlot[1] = disk.byPosition;
        }
    }
    return true;
}

bool SimulatedMiniport::AnswerIdentity(const AdapterDescription& adapter, uint8_t* pPayload) const
{
    // Clears payload bytes 8 to 527. The name starts at 28 and takes at most 499 bytes, up to 526,
    // so at least one zero remains behind it as terminator.
    std::memset(pPayload + 8, 0, 520);
    pPayload[8] = adapter.byMajor;
    pPayload[9] = adapter.byMinor;
    pPayload[11] = adapter.byModelNumber;
    std::memcpy(pPayload + 28, adapter.strModelName.data(), std::min<size_t>(adapter.strModelName.size(), 499));
    return true;
}

bool SimulatedMiniport::AnswerDeviceInquiry(const AdapterDescription& adapter, uint8_t* pPayload) const
{
    const uint8_t byBus = pPayload[8];
    const uint8_t byTarget = pPayload[9];
    const DiskDescription* pDisk = FindDisk(adapter, byBus, byTarget);
    const bool bRanges = IsRangeScannedType(adapter.byTypeCode);
    // Range-scanned drivers answer every place within their ranges, "no device" where empty.
    if (!pDisk && (!bRanges || byBus > adapter.byMaxBus || byTarget > adapter.byMaxTarget))
        return false;
    std::memset(pPayload + 12, 0, 110);
    if (!pDisk) {
        // The low five bits of 0x7F are not zero, so a scan that looks for device type 0 passes
        // over this place, yet the request itself succeeds and the scan of the bus goes on.
        pPayload[20] = 0x7F;
        return true;
    }
    StoreLe32(pPayload + 12, pDisk->dwLabelBlock);
    StoreLe32(pPayload + 16, pDisk->dwBlockSize);
    pPayload[20] = pDisk->byDeviceType;
    StorePadded(pPayload + 28, 8, pDisk->strVendor);
    StorePadded(pPayload + 36, 16, pDisk->strProduct);
    pPayload[120] = pDisk->byGroup;
    pPayload[121] = pDisk->byPosition;
    return true;
}

bool SimulatedMiniport::AnswerReadBlock(const AdapterDescription& adapter, uint8_t* pPayload) const
{
    const DiskDescription* pDisk = FindDisk(adapter, pPayload[8], pPayload[9]);
    if (!pDisk)
        return false;
    // Only the label block has content; another block number reads as zeros, which fail the
    // label's signature test, but the request still succeeds.
    if (LoadLe32(pPayload + 12) == pDisk->dwLabelBlock)
        std::memcpy(pPayload + 16, pDisk->abLabel.data(), STRIPE_LABEL_SIZE);
    else
        std::memset(pPayload + 16, 0, STRIPE_LABEL_SIZE);
    return true;
}
