#pragma once
#include <cstddef>
#include <cstdint>

#include "adapters/StripeLabelLayout.h"

struct STRIPE_GROUP;

// One disk found behind an adapter.
struct STRIPE_MEMBER {
    STRIPE_MEMBER* pNext;          // g_pMembers, in discovery order
    STRIPE_MEMBER* pNextInGroup;   // ring ordered by position; itself when in no group
    STRIPE_GROUP* pGroup;          // null: no valid label
    uint8_t byAdapter;
    uint8_t byBus;
    uint8_t byTarget;
    uint8_t byPosition;            // member index from the label (low byte)
    uint8_t byDriverPosition;
    uint8_t byDriverGroup;
    uint64_t qwLabelBlock;
    uint32_t dwBlockSize;          // 512 .. 8192
    uint8_t abInquiryData[100];    // vendor at 8..15, product at 16..31
};

// One distinct group name.
struct STRIPE_GROUP {
    STRIPE_MEMBER* pFirstMember;   // lowest position; the ring starts here
    STRIPE_GROUP* pNext;           // g_pGroups, in creation order
    uint32_t dwStripeSize;
    uint16_t wFlags;               // SGF_
    uint8_t byMemberCount;
    char szName[32];
};

constexpr uint16_t SGF_MISSING = 0x0001;
constexpr uint16_t SGF_DUPLICATE = 0x0002;
constexpr uint16_t SGF_BLOCK_SIZE = 0x0004;
constexpr uint16_t SGF_STRIPE_SIZE = 0x0008;
constexpr uint16_t SGF_TOO_MANY = 0x0010;
constexpr uint16_t SGF_DISAGREE = 0x8000;
constexpr uint16_t SGF_INVALID = 0x001F;   // any of these: the group is not valid
constexpr int MAX_VALID_GROUPS = 8;

extern STRIPE_MEMBER* g_pMembers;
extern STRIPE_GROUP* g_pGroups;
extern int g_nGroups;

// A label block that passed every rule, as the group records take it.
struct STRIPE_LABEL {
    uint16_t wVersion;
    char szName[LABEL_NAME_SIZE];   // a name filling all 32 bytes is cut at 31
    uint32_t dwStripeSize;
    uint16_t wMemberCount;          // bit 7 masked off in versions 1 and 2
    uint16_t wMemberIndex;
};

// Tests the rules of the label block in their order; true and pLabel filled when it passes.
bool ReadStripeLabel(const uint8_t* pBlock, uint32_t dwBlockSize, STRIPE_LABEL* pLabel);

// Finds the disks behind the adapters, gathers them into groups by their labels, judges
// the groups and shows the disagreement message; does its work at the first call only.
void ScanStripeGroups();
// Frees every group and disk; the next scan starts afresh.
void FreeStripeGroups();
