// Feeds arbitrary bytes to the benchmark file reader under both name endings. Besides
// crashes, it checks that whatever a "bmk" read accepts survives a write and a second
// read unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "document/BenchFormat.h"
#include "document/ByteStream.h"

namespace {

bool TryRead(BenchRecord& record, std::string_view bytes, const char* pszName)
{
    ByteReader ar(bytes, pszName);
    try {
        ReadBenchRecord(record, ar);
        return true;
    } catch (const ArchiveError&) {
        return false;
    }
}

std::string Written(const BenchRecord& record)
{
    ByteWriter ar;
    WriteBenchRecord(record, ar);
    return ar.Bytes();
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const std::string_view bytes(reinterpret_cast<const char*>(pData), nSize);

    BenchRecord settings;
    TryRead(settings, bytes, "fuzz.tst");

    BenchRecord results;
    if (!TryRead(results, bytes, "fuzz.bmk"))
        return 0;
    const std::string first = Written(results);
    BenchRecord again;
    if (!TryRead(again, first, "again.bmk") || Written(again) != first)
        std::abort();
    return 0;
}
