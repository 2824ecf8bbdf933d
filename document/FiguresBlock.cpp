/*
 * Stores a run's full figures and its surroundings in a tagged block, and takes them back only if
 * they match the record's rates. Writing fills a separate buffer first, because the length
 * precedes the body. Reading confines itself to that length, decodes into a scratch record and
 * copies the result over once every check has passed. A mismatch returns false and a truncated
 * body throws; ReadFiguresBlock turns both into a record without figures.
 */
#include "document/FiguresBlock.h"

#include <algorithm>
#include <iterator>

#include "document/ByteStream.h"

namespace {

constexpr std::string_view TAG = "QVXF";
constexpr uint16_t BLOCK_VERSION = 1;
// 68 bytes: two 8-byte values, one of 4 and six more of 8. ReadBody relies on it, so it must
// follow any change to the fields written per phase.
constexpr uint64_t PHASE_SIZE = 8 + 8 + 4 + 8 * 6;
constexpr uint8_t ROTATIONAL_UNKNOWN = 0xFF;

void WriteContext(const RunContext& context, ByteWriter& ar)
{
    // The order of this list is the file's order, and ReadContext must repeat it.
    for (const std::string* pText : {&context.strTimeUtc, &context.strHost, &context.strKernel, &context.strFileSystem,
                                     &context.strDevice, &context.strDeviceModel})
        ar.WriteText(*pText);
    ar.WriteDword(context.dwLogicalBlock);
    ar.WriteDword(context.dwPhysicalBlock);
    ar.WriteByte(context.nRotational < 0 ? ROTATIONAL_UNKNOWN : static_cast<uint8_t>(context.nRotational));
    ar.WriteText(context.strEngine);
    ar.WriteText(context.strBuffers);
}

bool ReadContext(RunContext& context, ByteReader& ar)
{
    for (std::string* pText : {&context.strTimeUtc, &context.strHost, &context.strKernel, &context.strFileSystem,
                               &context.strDevice, &context.strDeviceModel})
        *pText = ar.ReadText();
    context.dwLogicalBlock = ar.ReadDword();
    context.dwPhysicalBlock = ar.ReadDword();
    const uint8_t byRotational = ar.ReadByte();
    // Only 0, 1 and 0xFF are valid; checking first keeps any other byte out of the signed field.
    if (byRotational > 1 && byRotational != ROTATIONAL_UNKNOWN)
        return false;
    context.nRotational = byRotational == ROTATIONAL_UNKNOWN ? -1 : static_cast<int8_t>(byRotational);
    context.strEngine = ar.ReadText();
    context.strBuffers = ar.ReadText();
    return true;
}

// The figures a run can have produced: the latencies in order, no more samples than requests.
bool Plausible(const PhaseFigures& f)
{
    // With no samples the maximum must be 0, and the ordering then forces the mean and percentiles
    // to 0 too.
    return f.qwSamples <= f.qwRequests && f.qwP50Ns <= f.qwP99Ns && f.qwP99Ns <= f.qwP999Ns &&
           f.qwP999Ns <= f.qwMaxNs && f.qwMeanNs <= f.qwMaxNs && (f.qwSamples != 0 || f.qwMaxNs == 0);
}

// The block's body, into a copy that the caller takes only when all of it agrees.
bool ReadBody(const BenchRecord& record, ByteReader& ar, BenchRecord& figures)
{
    // The version is tested first, so the context of another version is not decoded.
    if (ar.ReadWord() != BLOCK_VERSION || !ReadContext(figures.m_Context, ar))
        return false;
    if (ar.ReadWord() != record.m_wXferFrom)
        return false;
    const uint16_t nCount = ar.ReadWord();
    // The rest must fit exactly: 3 phases need 204 bytes, and one more or less rejects the block.
    // The MAX_RATES test protects the array filled below.
    if (nCount != record.m_wRateCount || nCount > MAX_RATES || ar.Remaining() != nCount * PHASE_SIZE)
        return false;
    for (uint16_t i = 0; i < nCount; ++i) {
        PhaseFigures& f = figures.m_aFigures[i];
        f.qwBytes = ar.ReadQword();
        f.qwRequests = ar.ReadQword();
        f.dwHundredths = ar.ReadDword();
        for (uint64_t* pValue : {&f.qwSamples, &f.qwMeanNs, &f.qwP50Ns, &f.qwP99Ns, &f.qwP999Ns, &f.qwMaxNs})
            *pValue = ar.ReadQword();
        // The full rate, passed through HeldRate, must give the 32-bit rate of section B; this
        // shows that the figures belong to these rates.
        if (!Plausible(f) || HeldRate(f.Rate()) != record.m_dwRate[i])
            return false;
    }
    return true;
}

} // namespace

void WriteFiguresBlock(const BenchRecord& record, ByteWriter& ar)
{
    if (!record.m_bFigures)
        return;
    ByteWriter body;
    body.WriteWord(BLOCK_VERSION);
    WriteContext(record.m_Context, body);
    body.WriteWord(record.m_wXferFrom);
    const uint16_t nCount = std::min<uint16_t>(record.m_wRateCount, MAX_RATES);
    body.WriteWord(nCount);
    for (uint16_t i = 0; i < nCount; ++i) {
        const PhaseFigures& f = record.m_aFigures[i];
        body.WriteQword(f.qwBytes);
        body.WriteQword(f.qwRequests);
        body.WriteDword(f.dwHundredths);
        for (uint64_t qwValue : {f.qwSamples, f.qwMeanNs, f.qwP50Ns, f.qwP99Ns, f.qwP999Ns, f.qwMaxNs})
            body.WriteQword(qwValue);
    }
    ar.WriteBytes(TAG);
    // Counts the body alone, without the 8 bytes of tag and length.
    ar.WriteDword(static_cast<uint32_t>(body.Bytes().size()));
    ar.WriteBytes(body.Bytes());
}

void ReadFiguresBlock(BenchRecord& record, ByteReader& ar)
{
    // Cleared first, so that each early return and a caught error leave the record without
    // figures.
    record.m_bFigures = false;
    try {
        if (ar.Remaining() < TAG.size() + 4 || ar.ReadBytes(TAG.size()) != TAG)
            return;
        const uint32_t dwLength = ar.ReadDword();
        // Checked against what is there before anything of the body is read.
        if (dwLength > ar.Remaining())
            return;
        // A reader of its own over the block, so Remaining() in ReadBody counts the block's bytes
        // and not what follows them.
        ByteReader body(ar.ReadBytes(dwLength), ar.GetFileName());
        BenchRecord figures;
        if (!ReadBody(record, body, figures))
            return;
        std::copy(std::begin(figures.m_aFigures), std::end(figures.m_aFigures), std::begin(record.m_aFigures));
        record.m_Context = std::move(figures.m_Context);
        // Set last, once the figures and context are in place.
        record.m_bFigures = true;
    } catch (const ArchiveError&) {
        // A damaged block is no block.
    }
}
