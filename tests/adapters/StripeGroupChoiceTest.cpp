/*
 * Checks what picking an item in the stripe group list leads to: a text that counts the group's
 * disks per model, or a cleared selection. The text is built from the scanned disks, so a
 * described system must have gone through Discover first, while the closing items are recognised
 * by their text and need no scan.
 */
#include <gtest/gtest.h>
#include <QString>

#include "adapters/AdapterLists.h"
#include "tests/adapters/AdapterFixture.h"

namespace {

using StripeGroupChoiceTest = AdapterTest;

std::string ModelDisk(int nTarget, const std::string& strGroup, int nIndex, const std::string& strVendor,
                      const std::string& strProduct)
{
    return MemberJson(nTarget, strGroup, 6, nIndex, "\"vendor\":\"" + strVendor + "\",\"product\":\"" + strProduct + "\"");
}

TEST_F(StripeGroupChoiceTest, AGroupIsDescribedByItsDisksCountedPerModelInOrderOfFirstAppearance)
{
    // Group M spans two adapters; another group's disks and a disk of no group are passed over.
    Describe(DescriptionJson(
        AdapterJson(0, 1,
                    ModelDisk(0, "M", 0, "NORTHDSK", "ND-36000") + "," + ModelDisk(1, "M", 1, "KIVO ", "KD18 ULTRA  ") +
                        "," + ModelDisk(2, "OTHER", 0, "KIVO", "KD18 ULTRA") + "," + ModelDisk(3, "M", 2, "KIVO", "KD18 ULTRA") +
                        ",{\"bus\":0,\"target\":4,\"vendor\":\"KIVO\",\"product\":\"KD18 ULTRA\"}") +
        "," +
        AdapterJson(1, 1,
                    ModelDisk(0, "M", 3, "KIVO", "KD18 ULTRA") + "," + ModelDisk(1, "M", 4, "NORTHDSK", "ND-36000") + "," +
                        ModelDisk(2, "M", 5, "KIVO", "KD18 ULTRA"))));
    Discover();
    // M has two NORTHDSK disks and four KIVO disks across both adapters. "KIVO " and "KD18 ULTRA
    // " are counted with the unpadded spelling, so trailing blanks do not make a new model.
    EXPECT_EQ(StripeGroupDescription("M"), "(2) NORTHDSK ND-36000   (4) KIVO KD18 ULTRA   ");
    const StripeGroupChoice choice = ChooseStripeGroup("M");
    EXPECT_TRUE(choice.bSetDescription);
    EXPECT_FALSE(choice.bClearSelection);
    EXPECT_EQ(choice.strDescription, "(2) NORTHDSK ND-36000   (4) KIVO KD18 ULTRA   ");
    // Group names are matched with case, so "m" does not find M.
    EXPECT_EQ(StripeGroupDescription("m"), "");
}

TEST_F(StripeGroupChoiceTest, AtMostFiftyModelsAreCounted)
{
    std::string strDisks;
    // Disks 0 and 51 are both P0, and P1 to P50 occur once each, which makes 51 models. P50
    // arrives when fifty are already held and is left out, yet disk 51 after it still raises P0 to
    // 2. Targets up to 51 need an adapter of type 2, which has 64 per bus.
    for (int i = 0; i < 52; ++i)
        strDisks += (i ? "," : "") + MemberJson(i, "WIDE", 52, i, "\"product\":\"P" + std::to_string(i % 51) + "\"");
    Describe(DescriptionJson(AdapterJson(0, 2, strDisks)));
    Discover();
    const QString strText = QString::fromStdString(StripeGroupDescription("WIDE"));
    EXPECT_TRUE(strText.startsWith("(2) KIVO P0   (1) KIVO P1   "));
    EXPECT_TRUE(strText.endsWith("(1) KIVO P49   "));
    EXPECT_EQ(strText.count("(1)"), 49);
}

TEST_F(StripeGroupChoiceTest, ClosingItemsClearTheSelection)
{
    struct Case {
        std::string strText;
        bool bSetDescription;
    };
    // LIST_CLEAR also asks for the description to be replaced, by an empty one; the other items
    // ask only for the selection to be cleared.
    const Case aCases[] = {{LIST_NONE, false}, {LIST_WIN9X, false}, {"", false}, {LIST_CLEAR, true}};
    for (const Case& c : aCases) {
        const StripeGroupChoice choice = ChooseStripeGroup(c.strText);
        EXPECT_TRUE(choice.bClearSelection) << c.strText;
        EXPECT_EQ(choice.bSetDescription, c.bSetDescription) << c.strText;
        EXPECT_TRUE(choice.strDescription.empty());
    }
    EXPECT_TRUE(AdapterChoiceClearsSelection(LIST_NONE));
    EXPECT_TRUE(AdapterChoiceClearsSelection(LIST_WIN9X));
    EXPECT_FALSE(AdapterChoiceClearsSelection("KIVO Parlune 2100  v1.68"));
}

}
