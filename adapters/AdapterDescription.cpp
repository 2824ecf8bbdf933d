/*
 * Turns a JSON text about adapters and their disks into a SystemDescription, or into one text
 * naming the first fault and its place. LoadAdapterDescription reads the file and passes its bytes
 * to ParseAdapterDescription, which lets a DescriptionParser descend from the root through
 * adapters and disks to labels. The parser's methods return no error: they record a fault in
 * shared state and hand back a usable value, so only the loops and the final step ask Failed().
 * Labels given as fields are laid out and checksummed by BuildStripeLabel, while labels given in
 * hex are copied as they are.
 */
#include "adapters/AdapterDescription.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <cctype>
#include <initializer_list>
#include <optional>
#include <set>
#include <utility>

#include "adapters/LittleEndian.h"
#include "platform/InputFile.h"
#include "platform/TextCodec.h"

namespace {

constexpr size_t LABEL_HEADER_CHECKSUM = 46;   // a word the label rules never examine
constexpr size_t LABEL_BLOCK_CHECKSUM = 508;
constexpr int MODEL_NAME_MAX = 499;           // the identity answer holds 500 bytes with the terminator

// Reads one description, remembering the first fault; later reads after a fault are harmless.
class DescriptionParser {
public:
    bool Failed() const { return !m_strFault.empty(); }
    const std::string& Fault() const { return m_strFault; }

    // Keeps the first fault because later ones are often only its consequences. An empty strWhere
    // drops the "place: " prefix, which suits faults at the root.
    void Fail(const std::string& strWhere, const std::string& strWhat)
    {
        if (m_strFault.empty())
            m_strFault = (strWhere.empty() ? "" : strWhere + ": ") + strWhat;
    }

    // Runs before the fields are read, so a misspelt "buss" is reported as an unknown field and
    // not as a missing "bus". QJsonObject iterates in key order, so of several unknown fields the
    // first by key is named, whatever their order in the file.
    void CheckKeys(const QJsonObject& obj, const std::string& strWhere, std::initializer_list<const char*> keys)
    {
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            const std::string strKey = it.key().toStdString();
            if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return strKey == k; }))
                Fail(strWhere, "unknown field \"" + strKey + "\"");
        }
    }

    // An empty nDefault makes the field required. The default itself is not checked against the
    // range, so callers must pass one that fits the type they cast to.
    int64_t Integer(const QJsonObject& obj, const std::string& strWhere, const char* pszKey, int64_t nMin,
                    int64_t nMax, std::optional<int64_t> nDefault)
    {
        const QJsonValue value = obj.value(QLatin1String(pszKey));
        const std::string strField = strWhere + "." + pszKey;
        // Only an absent key takes the default; an explicit JSON null is a value of the wrong type
        // and becomes a fault below.
        if (value.isUndefined()) {
            if (!nDefault)
                Fail(strField, "missing");
            return nDefault.value_or(nMin);
        }
        const double d = value.toDouble(std::nan(""));
        // JSON numbers arrive as doubles: 3.0 passes, 1.5 differs from its floor and fails. The
        // range has to be tested before the cast, since converting a double that does not fit an
        // int64_t is undefined. The bounds used in this parser go up to UINT32_MAX, which a double
        // holds exactly.
        if (!value.isDouble() || d != std::floor(d) || d < static_cast<double>(nMin) || d > static_cast<double>(nMax)) {
            Fail(strField, "expected an integer from " + std::to_string(nMin) + " to " + std::to_string(nMax));
            return nMin;
        }
        return static_cast<int64_t>(d);
    }

    // Has no way to say "required", which is why bus, target and typeCode call Integer directly.
    uint8_t Byte(const QJsonObject& obj, const std::string& strWhere, const char* pszKey, uint8_t byDefault)
    {
        return static_cast<uint8_t>(Integer(obj, strWhere, pszKey, 0, 255, byDefault));
    }

    bool Boolean(const QJsonObject& obj, const std::string& strWhere, const char* pszKey)
    {
        const QJsonValue value = obj.value(QLatin1String(pszKey));
        if (value.isUndefined())
            return false;
        // Numbers are not taken as truth values: 0 or 1 is a fault, and toBool() then yields
        // false.
        if (!value.isBool())
            Fail(strWhere + "." + pszKey, "expected true or false");
        return value.toBool();
    }

    // A text converted to code page 936, at most cbMax bytes there.
    std::string Text(const QJsonObject& obj, const std::string& strWhere, const char* pszKey, size_t cbMax,
                     bool bRequired)
    {
        const QJsonValue value = obj.value(QLatin1String(pszKey));
        const std::string strField = strWhere + "." + pszKey;
        if (value.isUndefined()) {
            if (bRequired)
                Fail(strField, "missing");
            return {};
        }
        if (!value.isString()) {
            Fail(strField, "expected a text");
            return {};
        }
        // The length is measured after the conversion, because cbMax counts code page 936 bytes. A
        // common Chinese character takes three bytes in UTF-8 but two here, so sixteen of them
        // just fill a 32-byte label name.
        std::string str = Utf8ToCp936(value.toString().toStdString());
        if (str.size() > cbMax) {
            Fail(strField, "longer than " + std::to_string(cbMax) + " bytes");
            // Holds the result to cbMax for the code that still runs before the fault ends the
            // parse.
            str.resize(cbMax);
        }
        return str;
    }

    QJsonArray Array(const QJsonObject& obj, const std::string& strWhere, const char* pszKey)
    {
        const QJsonValue value = obj.value(QLatin1String(pszKey));
        if (value.isUndefined())
            return {};
        if (!value.isArray())
            Fail(strWhere + "." + pszKey, "expected a list");
        // For a value that is not a list, toArray() gives an empty one, so the caller's loop does
        // nothing.
        return value.toArray();
    }

    QJsonObject Object(const QJsonValue& value, const std::string& strWhere)
    {
        if (!value.isObject())
            Fail(strWhere, "expected an object");
        // A wrong type yields an empty object. Its required fields are then reported missing too,
        // but Fail() has already kept the real cause.
        return value.toObject();
    }

    // Checks types and widths, not sense: memberIndex 5 with memberCount 2 is accepted, so a
    // description can also hold an inconsistent label. A legacyStripeSize left at 0 is worked out
    // by BuildStripeLabel.
    LabelBlock LabelFromFields(const QJsonObject& obj, const std::string& strWhere)
    {
        CheckKeys(obj, strWhere,
                  {"version", "name", "stripeSize", "memberCount", "memberIndex", "legacyStripeSize"});
        LabelFields fields;
        fields.wVersion = static_cast<uint16_t>(Integer(obj, strWhere, "version", 0, 65535, 1));
        fields.strName = Text(obj, strWhere, "name", LABEL_NAME_SIZE, true);
        fields.dwStripeSize = static_cast<uint32_t>(Integer(obj, strWhere, "stripeSize", 0, UINT32_MAX, {}));
        fields.wMemberCount = static_cast<uint16_t>(Integer(obj, strWhere, "memberCount", 0, 65535, {}));
        fields.wMemberIndex = static_cast<uint16_t>(Integer(obj, strWhere, "memberIndex", 0, 65535, {}));
        fields.dwLegacyStripeSize = static_cast<uint32_t>(Integer(obj, strWhere, "legacyStripeSize", 0, UINT32_MAX, 0));
        return BuildStripeLabel(fields);
    }

    // Copies the digits without adding a signature or checksums. Input shorter than a block is
    // padded with zeros: "55 aa" gives the bytes 0x55 and 0xAA followed by 510 zeros, and an empty
    // text gives the all-zero block that means no label.
    LabelBlock LabelFromHex(const QJsonValue& value, const std::string& strWhere)
    {
        LabelBlock abBlock{};
        if (!value.isString()) {
            Fail(strWhere, "expected a text of hexadecimal digits");
            return abBlock;
        }
        QByteArray hex = value.toString().toLatin1();
        hex.erase(std::remove_if(hex.begin(), hex.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); }),
                  hex.end());
        // Tested here because QByteArray::fromHex skips characters that are not digits instead of
        // reporting them.
        const bool bDigits = std::all_of(hex.begin(), hex.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
        // The upper limit also guards the memcpy below: 1024 digits make 512 bytes, exactly the
        // size of abBlock.
        if (!bDigits || hex.size() % 2 != 0 || static_cast<size_t>(hex.size()) > 2 * STRIPE_LABEL_SIZE) {
            Fail(strWhere, "expected an even number of hexadecimal digits, at most 1024");
            return abBlock;
        }
        const QByteArray bytes = QByteArray::fromHex(hex);
        std::memcpy(abBlock.data(), bytes.constData(), static_cast<size_t>(bytes.size()));
        return abBlock;
    }

    // Needs the adapter's type code because it decides the range of bus and target and whether the
    // empty-slot rule applies.
    DiskDescription Disk(const QJsonValue& value, const std::string& strWhere, uint8_t byTypeCode)
    {
        DiskDescription disk;
        const QJsonObject obj = Object(value, strWhere);
        CheckKeys(obj, strWhere,
                  {"bus", "target", "deviceType", "blockSize", "vendor", "product", "group", "position", "labelBlock",
                   "label", "labelBytes"});
        const bool bSlots = !IsRangeScannedType(byTypeCode);
        // A slot-table family has room for 16 buses of SlotTargets() targets; type code 2 thus
        // reaches 16 * 64 = 1024 places, the number of slots in the inquiry answer. Range-scanned
        // families may use the full byte.
        disk.byBus = static_cast<uint8_t>(Integer(obj, strWhere, "bus", 0, bSlots ? 15 : 255, {}));
        disk.byTarget = static_cast<uint8_t>(Integer(obj, strWhere, "target", 0, bSlots ? SlotTargets(byTypeCode) - 1 : 255, {}));
        disk.byDeviceType = Byte(obj, strWhere, "deviceType", 0);
        disk.dwBlockSize = static_cast<uint32_t>(Integer(obj, strWhere, "blockSize", 0, UINT32_MAX, 512));
        disk.strVendor = Text(obj, strWhere, "vendor", 8, false);
        disk.strProduct = Text(obj, strWhere, "product", 16, false);
        disk.dwLabelBlock = static_cast<uint32_t>(Integer(obj, strWhere, "labelBlock", 0, UINT32_MAX, 0));
        const bool bFields = obj.contains("label");
        const bool bBytes = obj.contains("labelBytes");
        if (bFields && bBytes)
            Fail(strWhere, "give either \"label\" or \"labelBytes\", not both");
        uint8_t byLabelIndex = 0;
        if (bFields) {
            disk.abLabel = LabelFromFields(Object(obj.value("label"), strWhere + ".label"), strWhere + ".label");
            // Takes the low byte of the little-endian index without its top bit: member index 3
            // stays 3, while 130 (0x82) becomes 2.
            byLabelIndex = disk.abLabel[LABEL_MEMBER_INDEX] & 0x7F;
        } else if (bBytes) {
            disk.abLabel = LabelFromHex(obj.value("labelBytes"), strWhere + ".labelBytes");
        }
        // A healthy driver agrees with a labelled disk unless the description says otherwise.
        disk.byGroup = Byte(obj, strWhere, "group", bFields ? 0 : 0xFF);
        // Raw labelBytes are not decoded for these defaults, so such a disk gets group 255 and
        // position 0, just like one without a label.
        disk.byPosition = Byte(obj, strWhere, "position", byLabelIndex);
        // Only both bytes at 255 together are refused; the unlabelled default of group 255 with
        // position 0 still counts as a disk.
        if (bSlots && disk.byGroup == 0xFF && disk.byPosition == 0xFF)
            Fail(strWhere, "group and position 255 mark an empty slot");
        return disk;
    }

    // The type code must be read before the disks, since Disk() checks their addresses against it.
    AdapterDescription Adapter(const QJsonValue& value, const std::string& strWhere)
    {
        AdapterDescription adapter;
        const QJsonObject obj = Object(value, strWhere);
        CheckKeys(obj, strWhere,
                  {"port", "typeCode", "degraded", "driverMajor", "driverMinor", "modelNumber", "modelName", "maxBus",
                   "maxTarget", "busyInquiries", "disks"});
        adapter.nPort = static_cast<int>(Integer(obj, strWhere, "port", 0, 255, {}));
        adapter.byTypeCode = static_cast<uint8_t>(Integer(obj, strWhere, "typeCode", 0, 255, {}));
        adapter.bDegraded = Boolean(obj, strWhere, "degraded");
        adapter.byMajor = Byte(obj, strWhere, "driverMajor", 0);
        adapter.byMinor = Byte(obj, strWhere, "driverMinor", 0);
        adapter.byModelNumber = Byte(obj, strWhere, "modelNumber", 0);
        adapter.strModelName = Text(obj, strWhere, "modelName", MODEL_NAME_MAX, false);
        adapter.byMaxBus = Byte(obj, strWhere, "maxBus", 0);
        adapter.byMaxTarget = Byte(obj, strWhere, "maxTarget", 0);
        adapter.dwBusyInquiries = static_cast<uint32_t>(Integer(obj, strWhere, "busyInquiries", 0, UINT32_MAX, 0));
        const QJsonArray disks = Array(obj, strWhere, "disks");
        std::set<std::pair<int, int>> places;
        // Stops at the first fault, because nothing after it could change the reported text.
        for (qsizetype i = 0; i < disks.size() && !Failed(); ++i) {
            const std::string strDisk = strWhere + ".disks[" + std::to_string(i) + "]";
            DiskDescription disk = Disk(disks[i], strDisk, adapter.byTypeCode);
            // Bus and target together are the key. A disk whose own address was faulty may collide
            // here with its fallback values, but that second fault is dropped.
            if (!places.insert({disk.byBus, disk.byTarget}).second)
                Fail(strDisk, "a second disk at bus " + std::to_string(disk.byBus) + ", target " +
                                  std::to_string(disk.byTarget));
            adapter.aDisks.push_back(std::move(disk));
        }
        return adapter;
    }

    // Appends to system and reports only through Failed(); after a fault the list may be partly
    // filled, and the caller has to discard it.
    void System(const QJsonDocument& doc, SystemDescription& system)
    {
        if (!doc.isObject()) {
            Fail("", "expected an object with a list \"adapters\"");
            return;
        }
        const QJsonObject root = doc.object();
        CheckKeys(root, "", {"adapters"});
        // An absent key and a wrong type get the same message, as an undefined value is no array
        // either. An empty list is valid and describes a system without adapters.
        if (!root.value("adapters").isArray()) {
            Fail("adapters", "expected a list");
            return;
        }
        const QJsonArray adapters = root.value("adapters").toArray();
        std::set<int> ports;
        for (qsizetype i = 0; i < adapters.size() && !Failed(); ++i) {
            const std::string strWhere = "adapters[" + std::to_string(i) + "]";
            AdapterDescription adapter = Adapter(adapters[i], strWhere);
            if (!ports.insert(adapter.nPort).second)
                Fail(strWhere + ".port", "port " + std::to_string(adapter.nPort) + " is described twice");
            system.aAdapters.push_back(std::move(adapter));
        }
    }

private:
    std::string m_strFault;
};

// Sets the word at nOffset so that all words in the first cbCovered bytes XOR to 0xFFFF. Both
// numbers must be even and the word must lie inside the covered bytes. With the words 0x1234 and
// 0x00FF and an empty checksum word, the stored value is 0xED34.
void StoreWordChecksum(LabelBlock& abBlock, size_t cbCovered, size_t nOffset)
{
    uint16_t w = 0xFFFF;
    for (size_t i = 0; i < cbCovered; i += 2)
        w ^= LoadLe16(abBlock.data() + i);
    // The loop has also mixed in the old content of the checksum word; XORing it once more cancels
    // it, so the result does not depend on what stood there.
    StoreLe16(abBlock.data() + nOffset, static_cast<uint16_t>(w ^ LoadLe16(abBlock.data() + nOffset)));
}

}

// Starts from a zeroed block, so bytes that no field covers stay zero, and stores numbers in
// little-endian order.
LabelBlock BuildStripeLabel(const LabelFields& fields)
{
    LabelBlock abBlock{};
    StoreLe16(abBlock.data() + LABEL_VERSION, fields.wVersion);
    // A shorter name is padded with zeros; one that fills the field has no terminator, and
    // anything beyond it is cut.
    std::memcpy(abBlock.data() + LABEL_NAME, fields.strName.data(), std::min(fields.strName.size(), LABEL_NAME_SIZE));
    StoreLe16(abBlock.data() + LABEL_MEMBER_COUNT, fields.wMemberCount);
    StoreLe16(abBlock.data() + LABEL_MEMBER_INDEX, fields.wMemberIndex);
    // Version 0 has a single stripe size and ignores dwLegacyStripeSize. Any other number, even
    // above 2, gets both fields.
    if (fields.wVersion == 0) {
        StoreLe32(abBlock.data() + LABEL_STRIPE_SIZE, fields.dwStripeSize);
    } else {
        // Without an explicit value the old field is capped: a stripe size of 131072 gives 65536,
        // while 32768 is repeated unchanged.
        const uint32_t dwLegacy = fields.dwLegacyStripeSize ? fields.dwLegacyStripeSize : std::min(fields.dwStripeSize, 65536u);
        StoreLe32(abBlock.data() + LABEL_STRIPE_SIZE, dwLegacy);
        StoreLe32(abBlock.data() + LABEL_STRIPE_SIZE_V1, fields.dwStripeSize);
    }
    // Has to precede the checksums, because the block checksum covers all of the block.
    StoreLe16(abBlock.data() + LABEL_SIGNATURE, STRIPE_LABEL_SIGNATURE);
    // The header checksum first: the block checksum then covers a header that already XORs to 0xFFFF.
    StoreWordChecksum(abBlock, 2 * LABEL_HEADER_WORDS, LABEL_HEADER_CHECKSUM);
    StoreWordChecksum(abBlock, STRIPE_LABEL_SIZE, LABEL_BLOCK_CHECKSUM);
    return abBlock;
}

// strFault is written only on failure. On failure system comes back empty, so a caller cannot pick
// up half a description.
bool ParseAdapterDescription(const QByteArray& json, SystemDescription& system, std::string& strFault)
{
    // System() appends, so adapters from an earlier parse would otherwise remain in the list.
    system = {};
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        strFault = "not valid JSON at byte " + std::to_string(error.offset) + ": " + error.errorString().toStdString();
        return false;
    }
    DescriptionParser parser;
    parser.System(doc, system);
    if (!parser.Failed())
        return true;
    strFault = parser.Fault();
    system = {};
    return false;
}

// If the file cannot be read, system keeps its former content; a fault in the text empties it. The
// size limit is 4 MiB.
bool LoadAdapterDescription(const std::string& strPath, SystemDescription& system, std::string& strFault)
{
    InputFile file(ADAPTER_DESCRIPTION_LIMIT);
    if (!file.Read(strPath)) {
        strFault = "cannot be read: " + file.Reason();
        return false;
    }
    return ParseAdapterDescription(QByteArray::fromStdString(file.Bytes()), system, strFault);
}
