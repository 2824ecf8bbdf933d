/*
 * Builds a picture of the stripe groups on the disks behind the adapters and checks it against the
 * driver's view. ScanStripeGroups works in a fixed order: disks are found and appended to
 * g_pMembers, their labels are read and the disks linked into one ring per group name, and the
 * finished rings are judged. Requests and answers pass through the buffer of RequestPayload, so
 * what is needed later is copied into the records first. FreeStripeGroups drops both lists and
 * lets a scan run again.
 */
#include "adapters/StripeGroups.h"

#include <cstring>

#include "adapters/AdapterTable.h"
#include "adapters/LittleEndian.h"
#include "adapters/Miniport.h"
#include "platform/MessageService.h"

STRIPE_MEMBER* g_pMembers = nullptr;
STRIPE_GROUP* g_pGroups = nullptr;
int g_nGroups = 0;

namespace {

STRIPE_MEMBER* g_pLastMember = nullptr;
STRIPE_GROUP* g_pLastGroup = nullptr;
bool g_bGroupsScanned = false;

constexpr uint32_t STRIPE_BITS_V0 = 0x0001F800;   // 2048 .. 65536
constexpr uint32_t STRIPE_BITS_V1 = 0x001FF800;   // 2048 .. 1048576
constexpr uint16_t MEMBER_BIT7 = 0x0080;

// Zero passes too; ReadStripeLabel turns it away by comparing with the block size, which
// RecordDisk keeps at 512 or more. 6144 fails, since 0x1800 & 0x17FF leaves 0x1000.
bool IsPowerOfTwo(uint32_t dw) { return (dw & (dw - 1)) == 0; }

// Starts from all ones, so a result of 0 means that the words themselves XOR to 0xFFFF. A region
// of zero bytes therefore does not pass as checksummed.
uint16_t XorWords(const uint8_t* p, size_t nWords)
{
    uint16_t w = 0xFFFF;
    for (size_t i = 0; i < nWords; ++i)
        w ^= LoadLe16(p + 2 * i);
    return w;
}

bool IsRangeScanned(int8_t chTypeCode) { return chTypeCode == -1 || chTypeCode == -2 || chTypeCode == -3; }

bool InquireDevice(int nAdapter, int nBus, int nTarget)
{
    uint8_t* pPayload = RequestPayload();
    pPayload[8] = static_cast<uint8_t>(nBus);
    pPayload[9] = static_cast<uint8_t>(nTarget);
    return SendMiniportRequest(nAdapter, CTL_DEVICE_INQUIRY);
}

// Keeps the device just answered when it is a disk with a usable block size.
void RecordDisk(int nAdapter, int nBus, int nTarget, uint8_t byDriverGroup, uint8_t byDriverPosition)
{
    const uint8_t* pPayload = RequestPayload();
    const uint32_t dwBlockSize = LoadLe32(pPayload + 16);
    // The low five bits of the first inquiry byte are the SCSI device type, 0 for a direct-access
    // disk. The lower size limit also makes sure that a block can hold the 512-byte label.
    if ((pPayload[20] & 0x1F) != 0 || dwBlockSize < 512 || dwBlockSize > 8192)
        return;
    auto* pMember = new STRIPE_MEMBER{};
    // A closed ring of one. CreateGroup leaves this link as it is, and JoinGroup needs a closed
    // ring to find its end.
    pMember->pNextInGroup = pMember;
    pMember->byAdapter = static_cast<uint8_t>(nAdapter);
    pMember->byBus = static_cast<uint8_t>(nBus);
    pMember->byTarget = static_cast<uint8_t>(nTarget);
    pMember->qwLabelBlock = LoadLe32(pPayload + 12);
    pMember->dwBlockSize = dwBlockSize;
    std::memcpy(pMember->abInquiryData, pPayload + 20, sizeof pMember->abInquiryData);
    pMember->byDriverGroup = byDriverGroup;
    pMember->byDriverPosition = byDriverPosition;
    if (g_pLastMember)
        g_pLastMember->pNext = pMember;
    else
        g_pMembers = pMember;
    g_pLastMember = pMember;
}

void FindDisks(int nAdapter)
{
    const ADAPTER_INFO& info = g_aAdapters[nAdapter];
    const auto chTypeCode = static_cast<int8_t>(info.abInquiry[INQUIRY_TYPE_CODE]);
    if (IsRangeScanned(chTypeCode)) {
        for (int nBus = 0; nBus <= info.abInquiry[INQUIRY_MAX_BUS]; ++nBus) {
            for (int nTarget = 0; nTarget <= info.abInquiry[INQUIRY_MAX_TARGET]; ++nTarget) {
                // The first target without an answer ends its bus, and the scan goes on with the
                // next bus. Target 255 is asked but not recorded.
                if (!InquireDevice(nAdapter, nBus, nTarget) || nTarget == 255)
                    break;
                const uint8_t* pPayload = RequestPayload();
                RecordDisk(nAdapter, nBus, nTarget, pPayload[120], pPayload[121]);
            }
        }
        return;
    }
    const int nTargets = chTypeCode == 2 ? 64 : 8;
    for (int nBus = 0; nBus < 16; ++nBus) {
        for (int nTarget = 0; nTarget < nTargets; ++nTarget) {
            // Two bytes per slot, the driver's group and position, laid out bus by bus. Bus 1,
            // target 3 is at 2 * (64 + 3) = 134 for type 2 and at 2 * (8 + 3) = 22 otherwise.
            const uint8_t* pSlot = info.abInquiry + INQUIRY_SLOTS + 2 * (nBus * nTargets + nTarget);
            if (pSlot[0] == 0xFF && pSlot[1] == 0xFF)
                continue;
            if (InquireDevice(nAdapter, nBus, nTarget))
                RecordDisk(nAdapter, nBus, nTarget, pSlot[0], pSlot[1]);
        }
    }
}

bool ReadLabelBlock(const STRIPE_MEMBER& member, STRIPE_LABEL* pLabel)
{
    uint8_t* pPayload = RequestPayload();
    pPayload[8] = member.byBus;
    pPayload[9] = member.byTarget;
    StoreLe32(pPayload + 12, static_cast<uint32_t>(member.qwLabelBlock));
    if (!SendMiniportRequest(member.byAdapter, CTL_READ_BLOCK))
        return false;
    return ReadStripeLabel(pPayload + 16, member.dwBlockSize, pLabel);
}

STRIPE_GROUP* FindGroup(const char* pszName)
{
    for (STRIPE_GROUP* pGroup = g_pGroups; pGroup; pGroup = pGroup->pNext)
        if (std::strcmp(pGroup->szName, pszName) == 0)
            return pGroup;
    return nullptr;
}

STRIPE_GROUP* CreateGroup(const STRIPE_LABEL& label, STRIPE_MEMBER* pMember)
{
    auto* pGroup = new STRIPE_GROUP{};
    // Tested before the count goes up, so eight groups pass and the ninth gets the flag. It is
    // still linked and judged like the others.
    if (g_nGroups >= MAX_VALID_GROUPS)
        pGroup->wFlags |= SGF_TOO_MANY;
    ++g_nGroups;
    pGroup->dwStripeSize = label.dwStripeSize;
    pGroup->byMemberCount = static_cast<uint8_t>(label.wMemberCount);
    std::memcpy(pGroup->szName, label.szName, sizeof pGroup->szName);
    pGroup->pFirstMember = pMember;
    if (g_pLastGroup)
        g_pLastGroup->pNext = pGroup;
    else
        g_pGroups = pGroup;
    g_pLastGroup = pGroup;
    return pGroup;
}

// Inserts pMember into the group's ring so that positions ascend from the first member;
// among equal positions the later disk stands first.
void JoinGroup(STRIPE_GROUP* pGroup, STRIPE_MEMBER* pMember)
{
    STRIPE_MEMBER* pFirst = pGroup->pFirstMember;
    if (pMember->byPosition <= pFirst->byPosition) {
        STRIPE_MEMBER* pLast = pFirst;
        while (pLast->pNextInGroup != pFirst)
            pLast = pLast->pNextInGroup;
        pLast->pNextInGroup = pMember;
        pMember->pNextInGroup = pFirst;
        pGroup->pFirstMember = pMember;
        return;
    }
    STRIPE_MEMBER* pPrev = pFirst;
    // Stops at the ring's end or before the first position not below the new one: with 0, 2, 3 in
    // the ring, a new 2 goes between 0 and the old 2.
    while (pPrev->pNextInGroup != pFirst && pPrev->pNextInGroup->byPosition < pMember->byPosition)
        pPrev = pPrev->pNextInGroup;
    pMember->pNextInGroup = pPrev->pNextInGroup;
    pPrev->pNextInGroup = pMember;
}

void GatherGroups()
{
    for (STRIPE_MEMBER* pMember = g_pMembers; pMember; pMember = pMember->pNext) {
        STRIPE_LABEL label;
        if (!ReadLabelBlock(*pMember, &label))
            continue;
        pMember->byPosition = static_cast<uint8_t>(label.wMemberIndex);
        STRIPE_GROUP* pGroup = FindGroup(label.szName);
        if (!pGroup) {
            pGroup = CreateGroup(label, pMember);
        } else {
            // Has to come before JoinGroup, which may make this disk the first member; it would
            // then be compared with itself.
            if (pMember->dwBlockSize != pGroup->pFirstMember->dwBlockSize)
                pGroup->wFlags |= SGF_BLOCK_SIZE;
            if (label.dwStripeSize != pGroup->dwStripeSize)
                pGroup->wFlags |= SGF_STRIPE_SIZE;
            JoinGroup(pGroup, pMember);
        }
        pMember->pGroup = pGroup;
    }
}

// Judges every group and compares the verdict with the driver; the number of disagreements.
int JudgeGroups()
{
    int nDisagreements = 0;
    for (STRIPE_GROUP* pGroup = g_pGroups; pGroup; pGroup = pGroup->pNext) {
        uint8_t byExpected = 0;
        STRIPE_MEMBER* pMember = pGroup->pFirstMember;
        do {
            // Walks the ring against a running count. Positions 0, 1, 1, 2 flag a duplicate at the
            // second 1, where 2 is expected; 0, 2 flag a gap at 2.
            if (pMember->byPosition < byExpected)
                pGroup->wFlags |= SGF_DUPLICATE;
            else if (pMember->byPosition > byExpected)
                pGroup->wFlags |= SGF_MISSING;
            byExpected = static_cast<uint8_t>(pMember->byPosition + 1);
            pMember = pMember->pNextInGroup;
        } while (pMember != pGroup->pFirstMember);
        // Catches members absent from the end: 0, 1 with a count of 3 leaves 2 expected, with no
        // gap inside the ring.
        if (byExpected != pGroup->byMemberCount)
            pGroup->wFlags |= SGF_MISSING;

        const STRIPE_MEMBER& first = *pGroup->pFirstMember;
        const bool bValid = (pGroup->wFlags & SGF_INVALID) == 0;
        const bool bDriverAgrees = first.byDriverPosition == first.byPosition;
        // For a valid group the driver's position of the first disk should equal the label's, for
        // an invalid one it should differ. Driver group 0xFF counts as a disagreement whatever the
        // verdict.
        if (bValid != bDriverAgrees || first.byDriverGroup == 0xFF) {
            pGroup->wFlags |= SGF_DISAGREE;
            ++nDisagreements;
        }
    }
    return nDisagreements;
}

}

// Reads up to offset 511 of pBlock whatever dwBlockSize says, and leaves pLabel untouched when a
// rule fails.
bool ReadStripeLabel(const uint8_t* pBlock, uint32_t dwBlockSize, STRIPE_LABEL* pLabel)
{
    const uint16_t wVersion = LoadLe16(pBlock + LABEL_VERSION);
    uint32_t dwStripeSize = LoadLe32(pBlock + LABEL_STRIPE_SIZE);
    uint16_t wCount = LoadLe16(pBlock + LABEL_MEMBER_COUNT);
    uint16_t wIndex = LoadLe16(pBlock + LABEL_MEMBER_INDEX);
    if (LoadLe16(pBlock + LABEL_SIGNATURE) != STRIPE_LABEL_SIGNATURE)
        return false;
    if (XorWords(pBlock, LABEL_HEADER_WORDS) != 0)
        return false;
    if (wVersion != 0 && XorWords(pBlock, STRIPE_LABEL_SIZE / 2) != 0)
        return false;
    if (wVersion > 2)
        return false;
    if (dwStripeSize < dwBlockSize || !IsPowerOfTwo(dwStripeSize))
        return false;
    if (wCount < 2 || pBlock[LABEL_NAME] == 0 || wIndex >= wCount)
        return false;
    if (dwStripeSize & ~STRIPE_BITS_V0)
        return false;
    if (wVersion != 0) {
        // The index test above ran on the raw values, so it is repeated without bit 7: count 0x82
        // with index 0x02 passed there, but masked it is index 2 of 2 and fails.
        wCount &= static_cast<uint16_t>(~MEMBER_BIT7);
        wIndex &= static_cast<uint16_t>(~MEMBER_BIT7);
        dwStripeSize = LoadLe32(pBlock + LABEL_STRIPE_SIZE_V1);
        if (dwStripeSize < dwBlockSize || !IsPowerOfTwo(dwStripeSize))
            return false;
        if (wCount < 2 || wIndex >= wCount)
            return false;
        if (dwStripeSize & ~STRIPE_BITS_V1)
            return false;
    }
    pLabel->wVersion = wVersion;
    // The label comes from a disk: a name with no terminator in its field is cut.
    std::memcpy(pLabel->szName, pBlock + LABEL_NAME, LABEL_NAME_SIZE);
    pLabel->szName[LABEL_NAME_SIZE - 1] = '\0';
    pLabel->dwStripeSize = dwStripeSize;
    pLabel->wMemberCount = wCount;
    pLabel->wMemberIndex = wIndex;
    return true;
}

void ScanStripeGroups()
{
    // Without a request buffer nothing is marked as done, so a later call can still scan.
    if (g_bGroupsScanned || !g_pRequest)
        return;
    g_bGroupsScanned = true;
    for (int i = 0; i < g_nAdapters; ++i)
        FindDisks(i);
    GatherGroups();
    if (JudgeGroups() > 0)
        Messages().Show("There is a disagreement between this application and the driver as to which stripe groups "
                        "are valid.  It is suggested that you reboot the system.  If the problem persists, please "
                        "call your support representative.",
                        MessageIcon::Stop);
}

void FreeStripeGroups()
{
    while (g_pMembers) {
        STRIPE_MEMBER* pNext = g_pMembers->pNext;
        delete g_pMembers;
        g_pMembers = pNext;
    }
    while (g_pGroups) {
        STRIPE_GROUP* pNext = g_pGroups->pNext;
        delete g_pGroups;
        g_pGroups = pNext;
    }
    // Cleared with the lists; otherwise the next scan would append to a deleted record.
    g_pLastMember = nullptr;
    g_pLastGroup = nullptr;
    g_nGroups = 0;
    g_bGroupsScanned = false;
}
