#pragma once
#include <QByteArray>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "adapters/StripeLabelLayout.h"

// A description of the maker's adapters and their disks, which the simulated miniport
// driver answers from. The file is JSON:
//
// { "adapters": [ {
//     "port": 0,                 required, 0..72 are the ports that are opened
//     "typeCode": 1,             required, the answer's type code byte 0..255 (255 = 0xFF)
//     "degraded": false,
//     "driverMajor": 1, "driverMinor": 68,
//     "modelNumber": 0, "modelName": "",
//     "maxBus": 0, "maxTarget": 15,        range-scanned families (type codes 253..255)
//     "busyInquiries": 0,        adapter inquiries refused before the driver answers
//     "disks": [ {
//         "bus": 0, "target": 0,           required; a slot-table family needs bus < 16 and
//                                          target < 64 (type code 2) or < 8
//         "deviceType": 0, "blockSize": 512, "vendor": "", "product": "",
//         "group": 0, "position": 0,       the driver's view; without them, group 0 and the
//                                          label's index, or group 255 when there is no label
//         "labelBlock": 0,
//         "label": { "version": 1, "name": "DATA", "stripeSize": 65536,
//                    "memberCount": 2, "memberIndex": 0,
//                    "legacyStripeSize": 65536 },   offset 38 of versions 1 and 2
//         "labelBytes": "55aa..."          or the raw block in hex (at most 512 bytes)
//     } ]
// } ] }
//
// Texts are UTF-8 in the file and code page 936 in the answers. Unknown fields are faults.

using LabelBlock = std::array<uint8_t, STRIPE_LABEL_SIZE>;

struct LabelFields {
    uint16_t wVersion = 1;
    std::string strName;              // code page 936, at most 32 bytes
    uint32_t dwStripeSize = 65536;    // offset 38 in version 0, offset 52 in versions 1 and 2
    uint32_t dwLegacyStripeSize = 0;  // offset 38 in versions 1 and 2; 0: the stripe size, at most 65536
    uint16_t wMemberCount = 2;
    uint16_t wMemberIndex = 0;
};

// The label block with its signature and both checksums.
LabelBlock BuildStripeLabel(const LabelFields& fields);

struct DiskDescription {
    uint8_t byBus = 0;
    uint8_t byTarget = 0;
    uint8_t byDeviceType = 0;
    uint32_t dwBlockSize = 512;
    std::string strVendor;    // code page 936, at most 8 bytes
    std::string strProduct;   // at most 16 bytes
    uint8_t byGroup = 0xFF;
    uint8_t byPosition = 0;
    uint32_t dwLabelBlock = 0;
    LabelBlock abLabel{};     // all zero: no label
};

struct AdapterDescription {
    int nPort = 0;
    uint8_t byTypeCode = 0;
    bool bDegraded = false;
    uint8_t byMajor = 0;
    uint8_t byMinor = 0;
    uint8_t byModelNumber = 0;
    std::string strModelName;   // code page 936
    uint8_t byMaxBus = 0;
    uint8_t byMaxTarget = 0;
    uint32_t dwBusyInquiries = 0;
    std::vector<DiskDescription> aDisks;
};

struct SystemDescription {
    std::vector<AdapterDescription> aAdapters;
};

// Whether a type code names a family whose disks are found by bus and target ranges.
inline bool IsRangeScannedType(uint8_t byTypeCode) { return byTypeCode >= 0xFD; }
// Targets per bus of a slot-table family.
inline int SlotTargets(uint8_t byTypeCode) { return byTypeCode == 2 ? 64 : 8; }

// False with the first fault (where, and what is wrong) when the text is not a valid description.
bool ParseAdapterDescription(const QByteArray& json, SystemDescription& system, std::string& strFault);
// Far beyond 64 ports of adapters with their disks; a device or a stray huge file is refused.
constexpr size_t ADAPTER_DESCRIPTION_LIMIT = 4u << 20;
bool LoadAdapterDescription(const std::string& strPath, SystemDescription& system, std::string& strFault);
