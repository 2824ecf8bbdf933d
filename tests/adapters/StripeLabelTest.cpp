/*
 * Checks which stripe labels the reader accepts and what it reports for them. A case describes a
 * label by its fields, has BuildStripeLabel turn them into a block, may damage that block, and
 * hands it to ReadStripeLabel with a block size. Because the damage comes after the checksums are
 * in place, a case can break one rule and leave the others kept.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <functional>

#include "adapters/AdapterDescription.h"
#include "adapters/LittleEndian.h"
#include "adapters/StripeGroups.h"

namespace {

// The defaults are an acceptable member, index 1 of 2, so a case spells out only the field it puts
// to the test.
LabelFields Fields(uint16_t wVersion, uint32_t dwStripeSize, uint16_t wCount = 2, uint16_t wIndex = 1)
{
    LabelFields fields;
    fields.wVersion = wVersion;
    fields.strName = "DATA";
    fields.dwStripeSize = dwStripeSize;
    fields.wMemberCount = wCount;
    fields.wMemberIndex = wIndex;
    return fields;
}

TEST(StripeLabel, RulesAreTestedOnEveryField)
{
    struct Case {
        const char* pszWhat;
        LabelFields fields;
        std::function<void(LabelBlock&)> spoil;   // applied after the checksums
        uint32_t dwBlockSize;
        bool bValid;
        uint32_t dwStripeSize = 0;   // what a valid label reads as
        uint16_t wCount = 0, wIndex = 0;
    };
    // The inner lambda copies offset and value, since it runs in the loop after word() has
    // returned.
    const auto word = [](size_t nOffset, uint16_t w) { return [=](LabelBlock& b) { StoreLe16(b.data() + nOffset, w); }; };
    // Limits show as pairs of cases: version 0 takes 65536 and refuses 131072, version 1 takes
    // 1048576 and refuses 2097152, and a stripe may equal the block size (2048 and 2048) but not
    // be smaller. Version 1 drops bit 7 of count and index, so 0x82 reads as 2 and 0x81 as 1,
    // while version 0 keeps it. The checks follow the masking: count 0x81 becomes 1 and is
    // refused.
    const Case aCases[] = {
        {"version 0", Fields(0, 65536), nullptr, 512, true, 65536, 2, 1},
        {"version 1", Fields(1, 1048576), nullptr, 512, true, 1048576, 2, 1},
        {"version 2", Fields(2, 2048), nullptr, 2048, true, 2048, 2, 1},
        {"version 3", Fields(3, 65536), nullptr, 512, false},
        {"signature", Fields(0, 65536), word(LABEL_SIGNATURE, 0x55AA), 512, false},
        {"header checksum", Fields(0, 65536), [](LabelBlock& b) { b[46] ^= 1; }, 512, false},
        {"v1 header checksum alone wrong", Fields(1, 65536), [](LabelBlock& b) { b[2] ^= 1; b[508] ^= 1; }, 512, false},
        {"block checksum of version 1", Fields(1, 65536), [](LabelBlock& b) { b[300] = 1; }, 512, false},
        {"no block checksum in version 0", Fields(0, 65536), [](LabelBlock& b) { b[300] = 1; }, 512, true, 65536, 2, 1},
        {"v0 stripe size 131072", Fields(0, 131072), nullptr, 512, false},
        {"v0 stripe size 1024", Fields(0, 1024), nullptr, 512, false},
        {"v0 stripe size not a power of two", Fields(0, 6144), nullptr, 512, false},
        {"stripe size below the block size", Fields(0, 2048), nullptr, 4096, false},
        {"v1 stripe size 131072 over a valid legacy size", Fields(1, 131072), nullptr, 512, true, 131072, 2, 1},
        {"v1 stripe size 2097152", Fields(1, 2097152), nullptr, 512, false},
        {"v1 stripe size below the block size", Fields(1, 4096), nullptr, 8192, false},
        {"count below 2", Fields(0, 65536, 1, 0), nullptr, 512, false},
        {"index at the count", Fields(0, 65536, 2, 2), nullptr, 512, false},
        {"v1 count 0x82 and index 0x81", Fields(1, 65536, 0x82, 0x81), nullptr, 512, true, 65536, 2, 1},
        {"v0 keeps bit 7", Fields(0, 65536, 0x82, 0x81), nullptr, 512, true, 65536, 0x82, 0x81},
        {"v1 count 0x81 is 1 once masked", Fields(1, 65536, 0x81, 0x80), nullptr, 512, false},
        {"v1 index 0x82 is 2 once masked", Fields(1, 65536, 0x83, 0x82), nullptr, 512, true, 65536, 3, 2},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.pszWhat);
        LabelBlock block = BuildStripeLabel(c.fields);
        // Undamaged cases carry nullptr, and an empty std::function throws when called.
        if (c.spoil)
            c.spoil(block);
        // A fresh zeroed label keeps the values of one case from passing for those of the next.
        STRIPE_LABEL label{};
        ASSERT_EQ(ReadStripeLabel(block.data(), c.dwBlockSize, &label), c.bValid);
        // A refused label has nothing to compare; its case leaves the expected values at 0.
        if (!c.bValid)
            continue;
        EXPECT_STREQ(label.szName, "DATA");
        EXPECT_EQ(label.dwStripeSize, c.dwStripeSize);
        EXPECT_EQ(label.wMemberCount, c.wCount);
        EXPECT_EQ(label.wMemberIndex, c.wIndex);
    }
}

TEST(StripeLabel, NamesMustBeginWithACharacterAndAreCutToTheirField)
{
    LabelFields fields = Fields(1, 65536);
    // The rest of the label is acceptable, so the empty name alone causes the refusal.
    fields.strName = "";
    STRIPE_LABEL label{};
    LabelBlock block = BuildStripeLabel(fields);
    EXPECT_FALSE(ReadStripeLabel(block.data(), 512, &label));

    // 32 bytes without a terminator, followed by the nonzero stripe size.
    fields.strName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
    block = BuildStripeLabel(fields);
    ASSERT_TRUE(ReadStripeLabel(block.data(), 512, &label));
    // 26 letters and 5 digits remain: the 32nd character gives way to the terminator, and the
    // stripe size behind the name does not run into it.
    EXPECT_STREQ(label.szName, "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234");
}

}
