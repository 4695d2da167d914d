/*
 * Checks an action that disables, in its target combo boxes, the items currently held by a set of
 * parameters. The fixture owns the boxes and registers them by name, and the action is built from
 * XML that lists parameters and targets. A test moves a parameter, notifies the action and reads
 * the disabled flags back as text. The action remembers who holds what, so the steps of one case
 * build on each other.
 */
#include <gtest/gtest.h>

#include "jucetalvesklib/src/actions/ExclusiveComboboxValue.h"
#include "jucetalvesklib/src/widgets/Combobox.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
// Parameters P1, P2, P3 of four items; combo boxes c1 and c2 (on P1 and P2) are the targets.
class ExclusiveComboboxValueTest : public ::testing::Test
{
protected:
    ExclusiveComboboxValueTest()
    {
        for (int32_t id : {1, 2, 3})
            mContext.mGenerator.mItems[id] = {"a", "b", "c", "d"};
        // P9 has two items instead of four, which BuildErrors uses for the mismatch.
        mContext.mGenerator.mItems[9] = {"x", "y"};
        mFirst = std::make_unique<Combobox>("c1", &mContext.mGenerator, 1);
        mSecond = std::make_unique<Combobox>("c2", &mContext.mGenerator, 2);
        mContext.mShared.mComponents["c1"] = mFirst.get();
        mContext.mShared.mComponents["c2"] = mSecond.get();
        // A component that is no Combobox: Make names it as a target too, and creation has to
        // accept that.
        mContext.mShared.mComponents["plain"] = &mPlain;
    }
    std::unique_ptr<ExclusiveComboboxValue> Make(const std::string& inMore = {})
    {
        auto action = ExclusiveComboboxValue::Create(
            mContext.Node("<exclusive_combobox title='ex' " + inMore +
                          "><multiple_params param='P1'/><multiple_params param='P2'/>"
                          "<multiple_params param='P3'/><combobox title='c1'/><combobox title='c2'/>"
                          "<combobox title='plain'/></exclusive_combobox>"),
            "ex", mContext.mShared);
        // A plain pointer for Move; it is valid as long as the caller keeps the returned action.
        mAction = action.get();
        return action;
    }
    // The watched parameter moves to item inItem (of 4), as the editor reports it.
    void Move(int32_t inId, int32_t inItem)
    {
        // The generator's list also names controllers of actions already gone.
        auto* parameter = dynamic_cast<ActionTest::Parameter*>(mAction->FindParamController(inId));
        // A failed ASSERT leaves Move but not the test that called it.
        ASSERT_NE(parameter, nullptr);
        // Aims at the middle of the item's range, away from its borders: item 2 gives 2.5 / 4 =
        // 0.625.
        parameter->mValue = (static_cast<float>(inItem) + 0.5f) / 4.0f;
        mAction->UpdateViewFromModel(inId);
    }
    // The digit at position i is 1 when item i is disabled, so "0010" means item 2.
    static std::string Disabled(const Combobox& inBox)
    {
        std::string text;
        for (bool disabled : inBox.GetDisabledItems())
            text += disabled ? '1' : '0';
        return text;
    }

    // Declared first so that the generator outlives the combo boxes that were given its address.
    ActionTest::Context mContext;
    std::unique_ptr<Combobox> mFirst;
    std::unique_ptr<Combobox> mSecond;
    DeclarativeUI::SmartComponent mPlain{"plain"};
    ExclusiveComboboxValue* mAction = nullptr;
};

TEST_F(ExclusiveComboboxValueTest, AHeldItemIsDisabledInEveryTargetUntilNoParameterHoldsIt)
{
    struct Step
    {
        int32_t mParam;
        int32_t mItem;
        const char* mDisabled;
    };
    struct Case
    {
        const char* mName;
        const char* mAttributes;
        std::vector<Step> mSteps;
    };
    // In "two holders", P2 leaves item 2 for item 0, but P1 still holds 2, hence "1010"; when P1
    // goes to 3, item 2 is free and the result is "1001". Parameters that have not moved yet hold
    // nothing: the first step of "move" disables a single item.
    const Case cases[] = {
        {"move", "", {{1, 2, "0010"}, {1, 3, "0001"}}},
        {"two holders, one leaves", "", {{1, 2, "0010"}, {2, 2, "0010"}, {2, 0, "1010"}, {1, 3, "1001"}}},
        {"non-exclusive 0", "non-excl-values='0'", {{1, 0, "0000"}, {2, 1, "0100"}, {2, 0, "0000"}, {3, 2, "0010"}}},
        {"two non-exclusive values", "non-excl-values='1,3'", {{1, 1, "0000"}, {2, 3, "0000"}, {3, 2, "0010"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        // The boxes live longer than the action of one case, so flags left by the case before
        // would spoil the next.
        mFirst->SetAllItemDisabled(false);
        mSecond->SetAllItemDisabled(false);
        auto action = Make(c.mAttributes);
        for (const Step& step : c.mSteps)
        {
            Move(step.mParam, step.mItem);
            EXPECT_EQ(Disabled(*mFirst), step.mDisabled) << "P" << step.mParam << " -> " << step.mItem;
            EXPECT_EQ(Disabled(*mSecond), step.mDisabled);
        }
    }
}

TEST_F(ExclusiveComboboxValueTest, ADeletedTargetIsNoLongerTouched)
{
    auto action = Make();
    // The action was built with c2 as a target and outlives it; the next move has to reach c1 all
    // the same.
    mSecond.reset();
    Move(1, 1);
    EXPECT_EQ(Disabled(*mFirst), "0100");
}

TEST_F(ExclusiveComboboxValueTest, BuildErrors)
{
    struct Case
    {
        const char* mXml;
        const char* mError;
    };
    // The last row shows that an unknown node name is refused even though its title exists.
    const Case cases[] = {
        {"<exclusive_combobox title='ex'><multiple_params param='P1'/><multiple_params param='P9'/></exclusive_combobox>",
         "[ExclusiveComboboxValue] Not all the parameters have the same number of items"},
        {"<exclusive_combobox title='ex' param='P1'><combobox/></exclusive_combobox>",
         "Attribute (title) required not defined"},
        {"<exclusive_combobox title='ex' param='P1'><combobox title='ghost'/></exclusive_combobox>",
         "The ExclusiveComboboxValue target component ghost has not been found."},
        {"<exclusive_combobox title='ex' param='P1'><target title='c1'/></exclusive_combobox>",
         "[ExclusiveComboboxValue] Unknown node target"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mError);
        EXPECT_EQ(ActionTest::ErrorOf(
                      [&] { ExclusiveComboboxValue::Create(mContext.Node(c.mXml), "ex", mContext.mShared); }),
                  c.mError);
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
