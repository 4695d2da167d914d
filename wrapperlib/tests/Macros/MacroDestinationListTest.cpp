// The fixed-capacity list of a destination's drivers: what is stored comes back whole, copies
// carry exactly the stored entries, and a full list refuses more.
#include <gtest/gtest.h>

#include "basictools/exception/CException.h"
#include "wrapperlib/src/Macros/MacroDestinationList.h"

namespace Talvesk::WrapperLib
{
namespace
{
// Every field distinct, the envelope's last point slots included.
MacroDestination Entry(int32_t inBase)
{
    MacroDestination entry;
    entry.mMacroParamId = inBase;
    entry.mMacroValueOverride = 0.25f;
    entry.mBaseValueParamId = inBase + 1;
    entry.mTotalValueParamId = inBase + 2;
    entry.mMinValueParamId = inBase + 3;
    entry.mMaxValueParamId = inBase + 4;
    entry.mAmountParamId = inBase + 5;
    entry.mEnvelope.mEnvelopeId = inBase + 6;
    // Thirty-two rounds fill the point arrays up to index 31, so base 0 gives x ids 100 to 131 and
    // y ids 200 to 231, and ExpectEntry can read both ends.
    for (int32_t k = 0; k < 32; ++k)
    {
        entry.mEnvelope.AddPointX(inBase + 100 + k);
        entry.mEnvelope.AddPointY(inBase + 200 + k);
    }
    entry.mEnvelope.mCollected = 65;
    entry.mEnvelope.mPoints = 32;
    return entry;
}

void ExpectEntry(const MacroDestination& inEntry, int32_t inBase)
{
    EXPECT_EQ(inEntry.mMacroParamId, inBase);
    EXPECT_EQ(inEntry.mMacroValueOverride, 0.25f);
    EXPECT_EQ(inEntry.mBaseValueParamId, inBase + 1);
    EXPECT_EQ(inEntry.mTotalValueParamId, inBase + 2);
    EXPECT_EQ(inEntry.mMinValueParamId, inBase + 3);
    EXPECT_EQ(inEntry.mMaxValueParamId, inBase + 4);
    EXPECT_EQ(inEntry.mAmountParamId, inBase + 5);
    EXPECT_EQ(inEntry.mEnvelope.mEnvelopeId, inBase + 6);
    // Both counts are asserted before the arrays are indexed, so slots that were never filled are
    // not compared. A failure here leaves this helper only; the calling test carries on.
    ASSERT_EQ(inEntry.mEnvelope.mPointXCount, 32u);
    ASSERT_EQ(inEntry.mEnvelope.mPointYCount, 32u);
    EXPECT_EQ(inEntry.mEnvelope.mPointX[0], inBase + 100);
    EXPECT_EQ(inEntry.mEnvelope.mPointX[31], inBase + 131);
    EXPECT_EQ(inEntry.mEnvelope.mPointY[0], inBase + 200);
    EXPECT_EQ(inEntry.mEnvelope.mPointY[31], inBase + 231);
    EXPECT_EQ(inEntry.mEnvelope.mCollected, 65u);
    EXPECT_EQ(inEntry.mEnvelope.mPoints, 32u);
}

// Entry i gets base inBase + 1000 * i. The step is wider than the largest offset, 231, so no two
// entries share an id and a mixed-up entry cannot pass. PushBack throws on a full list, so inCount
// must not exceed 36.
MacroDestinationList ListOf(int32_t inCount, int32_t inBase)
{
    MacroDestinationList list;
    for (int32_t i = 0; i < inCount; ++i)
        list.PushBack(Entry(inBase + 1000 * i));
    return list;
}
} // namespace

TEST(MacroDestinationListTest, ANewListIsEmptyAndWalksNothing)
{
    const MacroDestinationList list;
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(list.Size(), 0u);
    EXPECT_EQ(list.begin(), list.end());
}

TEST(MacroDestinationListTest, FillsToThirtySixEntriesThenRefusesTheThirtySeventh)
{
    MacroDestinationList list = ListOf(35, 0);
    // Base 35000 continues the 1000 * i pattern of ListOf, which lets one loop check all 36
    // entries.
    EXPECT_TRUE(list.TryPushBack(Entry(35000)));
    ASSERT_EQ(list.Size(), 36u);
    // Base 99 fits no stored entry, so a refused push that wrote into the list anyway would show
    // up in the walk below.
    EXPECT_FALSE(list.TryPushBack(Entry(99)));
    EXPECT_THROW(list.PushBack(Entry(99)), CException);
    ASSERT_EQ(list.Size(), 36u);
    int32_t i = 0;
    for (const MacroDestination& entry : list)
        ExpectEntry(entry, 1000 * i++);
    EXPECT_EQ(i, 36);
    list.Clear();
    EXPECT_TRUE(list.Empty());
    EXPECT_TRUE(list.TryPushBack(Entry(7)));
    ExpectEntry(list[0], 7);
}

TEST(MacroDestinationListTest, CopiesCarryTheStoredEntriesAndStayApart)
{
    // The pairs cover empty lists, a target that must shrink (5 entries to 3) or grow (3 to 5),
    // and a full list on either side.
    const struct
    {
        int32_t mSource;
        int32_t mTarget; // entries the assigned-to list held before
    } cases[] = {{0, 0}, {1, 0}, {3, 5}, {5, 3}, {36, 1}, {0, 36}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.mSource << " over " << c.mTarget);
        MacroDestinationList source = ListOf(c.mSource, 1);
        const MacroDestinationList copied(source);
        // Base 500 keeps the target's old ids apart from the source's: a leftover first entry
        // would hold 500 instead of 1.
        MacroDestinationList assigned = ListOf(c.mTarget, 500);
        assigned = source;
        // The cast gives both pointers one type, which the braced list needs to be deduced.
        for (const MacroDestinationList* list :
             {&copied, static_cast<const MacroDestinationList*>(&assigned)})
        {
            ASSERT_EQ(list->Size(), static_cast<size_t>(c.mSource));
            for (int32_t i = 0; i < c.mSource; ++i)
                ExpectEntry((*list)[static_cast<size_t>(i)], 1 + 1000 * i);
        }
        // The copies own their entries.
        if (c.mSource > 0)
        {
            source[0].mMacroParamId = -7;
            source[0].mEnvelope.mPointY[31] = -7;
            ExpectEntry(copied[0], 1);
            ExpectEntry(assigned[0], 1);
        }
        // Source and target are the same object here, so an assignment that emptied the target
        // before reading would lose the entries.
        const MacroDestinationList& alias = assigned;
        assigned = alias;
        EXPECT_EQ(assigned.Size(), static_cast<size_t>(c.mSource));
    }
}
} // namespace Talvesk::WrapperLib
