/*
 * Exercises a component that offers a menu of the other blocks and copies the current block into
 * the chosen one. A choice ends in PerformCopy, which works out the destination, opens an undo
 * step if none is open, and emits PerformCopyPaste followed by CopyItemClickedVoid. The fixture
 * connects both signals to one recording receiver, and the fake preset manager logs the undo
 * events, so tests compare lists of strings. Block numbers are 1-based in the menu and in undo
 * texts but 0-based in the emitted signal.
 */
#include "jucetalvesklib/src/widgets/files/CopyBlockComponent.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/ScriptedMenu.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using Strings = std::vector<std::string>;
constexpr int32_t kMapParam = 7;

// The fakes are members and the component receives plain pointers to them. Each test holds its
// component in a local variable, so the component is gone before the fakes are destroyed. mCopies
// is null until Make has run and then refers to the receiver of the latest call.
class CopyBlockComponentTest : public ::testing::Test
{
protected:
    // Block "Page"; with inMap a data parameter of inMap.size() bytes holding inMap.
    std::unique_ptr<CopyBlockComponent> Make(int32_t inIndex, int32_t inCount,
                                             const std::vector<uint8_t>* inMap = nullptr)
    {
        // -1 stands for a component without a block map.
        int32_t param = -1;
        if (inMap != nullptr)
        {
            param = kMapParam;
            // Bytes and size must be in place before the constructor runs, because it checks the
            // parameter size and throws when that does not fit the block count.
            mGenerator.mData[kMapParam] = *inMap;
            mGenerator.mDataSizes[kMapParam] = static_cast<int32_t>(inMap->size());
        }
        auto component = std::make_unique<CopyBlockComponent>("copy", &mGenerator, param, &mPresets,
                                                              inIndex, inCount, "Page");
        component->setSize(20, 20);
        component->UpdateAfterChildrenLoading();
        component->UpdateViewFromModel(param);
        mCopies = &mContext.AddReceiver("copies");
        // Both signals go to the same receiver, so one list also proves their order. The second
        // argument picks the recorded form, such as "IntInt(2,3)" or "Void()".
        EXPECT_TRUE(DeclarativeUI::SignalConnector(*component, *mCopies)
                        .Connect("PerformCopyPaste", "IntInt"));
        EXPECT_TRUE(DeclarativeUI::SignalConnector(*component, *mCopies)
                        .Connect("CopyItemClickedVoid", "Void"));
        return component;
    }

    static Strings Texts(const MenuModel& inMenu)
    {
        // Joining id and text lets one comparison cover both. The ids keep the block numbers, so a
        // gap shows which block was left out.
        Strings texts;
        for (const MenuItem& item : inMenu.mItems)
            texts.push_back(std::to_string(item.mId) + ":" + item.mText);
        return texts;
    }

    ActionTest::Context mContext;
    ActionTest::Generator mGenerator;
    ActionTest::PresetManager mPresets;
    ActionTest::Receiver* mCopies = nullptr;
};

TEST_F(CopyBlockComponentTest, TheMenuListsEveryOtherBlockByItsName)
{
    // Block 3 of 4 is the current one, so id 3 is missing from each of the lists below.
    auto component = Make(3, 4);
    EXPECT_EQ(Texts(component->FillCopyMenu()),
              (Strings{"1:Copy to Page 1", "2:Copy to Page 2", "4:Copy to Page 4"}));

    component->SetUseLetters(true);
    EXPECT_EQ(Texts(component->FillCopyMenu()),
              (Strings{"1:Copy to Page A", "2:Copy to Page B", "4:Copy to Page D"}));

    component->SetIndexNames({"Intro", "Verse", "Chorus", "Outro"});
    EXPECT_EQ(Texts(component->FillCopyMenu()),
              (Strings{"1:Copy to Page Intro", "2:Copy to Page Verse", "4:Copy to Page Outro"}))
        << "index names win over letters";

    // Menu item names replace the whole text, including the "Copy to Page" part, and win over
    // index names and letters.
    component->SetMenuItemNames({"a", "b", "c", "d"});
    EXPECT_EQ(Texts(component->FillCopyMenu()), (Strings{"1:a", "2:b", "4:d"}));

    // Letters end at block 26. Blocks 27 to 30 get "0" instead of a character beyond "Z".
    auto many = Make(1, 30);
    many->SetUseLetters(true);
    EXPECT_EQ(many->GetBlockName(26), "Z");
    for (int32_t i = 27; i <= 30; ++i)
        EXPECT_EQ(many->GetBlockName(i), "0");

    // A single block has no other block to copy to, so its menu is empty.
    EXPECT_TRUE(Make(1, 1)->FillCopyMenu().mItems.empty());
}

TEST_F(CopyBlockComponentTest, ChoosingABlockEmitsOneCopyInsideOneUndoStep)
{
    ::Talvesk::Test::ScriptedMenu menu;
    auto component = Make(3, 4);
    ::Talvesk::Test::MouseSynth mouse(*component);
    mouse.Click(mouse.Centre());
    ASSERT_EQ(menu.OpenCount(), 1u);
    ASSERT_TRUE(menu.Choose(4));
    // Blocks 3 and 4 are sent as 2 and 3, while the undo text below keeps the displayed numbers.
    EXPECT_EQ(mCopies->Take(), (Strings{"IntInt(2,3)", "Void()"}));
    EXPECT_EQ(mPresets.mUndo.mEvents, (Strings{"begin Copy Page 3 into Page 4 forward", "end"}));
    EXPECT_FALSE(mPresets.mUndo.mOpen);

    // Dismissed: nothing emitted, no transaction.
    mPresets.mUndo.mEvents.clear();
    mouse.Click(mouse.Centre());
    ASSERT_TRUE(menu.Dismiss());
    EXPECT_TRUE(mCopies->Take().empty());
    EXPECT_TRUE(mPresets.mUndo.mEvents.empty());

    // Ids outside the blocks and the block itself copy nothing.
    for (const int32_t id : {-1, 0, 3, 5})
        component->PerformCopy(id);
    EXPECT_TRUE(mCopies->Take().empty());

    // Inside someone else's transaction the copy joins it and does not end it.
    mPresets.mUndo.mOpen = true;
    component->PerformCopy(1);
    EXPECT_EQ(mCopies->Take(), (Strings{"IntInt(2,0)", "Void()"}));
    EXPECT_TRUE(mPresets.mUndo.mEvents.empty());
    EXPECT_TRUE(mPresets.mUndo.mOpen);
}

TEST_F(CopyBlockComponentTest, AThrowingHandlerLeavesNoTransactionOpen)
{
    auto component = Make(1, 4);
    DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(component->GetSignal("PerformCopyPaste", entry));
    // The entry holds a pointer to the signal inside an any, so the cast must name the exact
    // signature; another type would throw bad_any_cast.
    auto* signal = boost::any_cast<DeclarativeUI::Signal<void(int, int)>*>(entry.mValue);
    signal->connect([](int, int) { throw std::runtime_error("copy failed"); });
    EXPECT_THROW(component->PerformCopy(2), std::runtime_error);
    // The "end" event has to be logged even though the exception leaves PerformCopy. If the step
    // stayed open, later copies would join it and never close it.
    EXPECT_FALSE(mPresets.mUndo.mOpen);
    EXPECT_EQ(mPresets.mUndo.mEvents, (Strings{"begin Copy Page 1 into Page 2 forward", "end"}));
}

TEST_F(CopyBlockComponentTest, TheBlockMapPicksTheDestinationAndIsCheckedFirst)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> map;
        int32_t index;
        int32_t chosen;
        Strings expected;
    };
    // The current block's value is taken out of the map, and the chosen block's position among the
    // other blocks then selects an entry. For {3, 2, 1, 0} and block 1, value 0 is removed, which
    // leaves {3, 2, 1}; block 2 is the first of the others and so gives 3. For {1, 1, 2, 3} no 0
    // is found, the first three entries are kept, and block 4 as the third of the others gives 2.
    // In {0, 9, 2, 3} the selected entry 9 is not below 4, so nothing is emitted.
    const std::vector<Case> cases = {
        {"identity map: as without a map", {0, 1, 2, 3}, 3, 4, {"IntInt(2,3)", "Void()"}},
        {"identity map, lower block", {0, 1, 2, 3}, 3, 1, {"IntInt(2,0)", "Void()"}},
        {"reversed map", {3, 2, 1, 0}, 1, 2, {"IntInt(0,3)", "Void()"}},
        // N entries without the current block: only N - 1 fit the reduced map.
        {"map without the current block", {1, 1, 2, 3}, 1, 4, {"IntInt(0,2)", "Void()"}},
        {"map naming no block", {0, 9, 2, 3}, 1, 2, {}},
        // Without an entry for the current block the chosen block itself.
        {"short map", {0, 1}, 3, 4, {"IntInt(2,3)", "Void()"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every case builds a new component, so no map or index carries over from the previous
        // one.
        auto component = Make(c.index, 4, &c.map);
        EXPECT_EQ(component->GetBlockMap(), c.map);
        component->PerformCopy(c.chosen);
        EXPECT_EQ(mCopies->Take(), c.expected);
    }
}

TEST_F(CopyBlockComponentTest, SlotsCheckTheirIndexAndNames)
{
    auto component = Make(2, 4);
    for (const int value : {0, 5, -3})
        ActionTest::Call<void(int)>(*component, "SetIndex", value);
    EXPECT_EQ(component->GetIndex(), 2) << "indexes outside 1..4 are ignored";
    ActionTest::Call<void(int)>(*component, "SetIndex", 4);
    EXPECT_EQ(component->GetIndex(), 4);

    // Empty pieces between semicolons are dropped, so this text yields exactly four names. The
    // fourth, "z", belongs to block 4, which is now the current block and therefore not listed.
    ActionTest::Call<void(const std::string&)>(*component, "SetMenuItemNames",
                                               std::string("w;;x;y;z"));
    EXPECT_EQ(Texts(component->FillCopyMenu()), (Strings{"1:w", "2:x", "3:y"}));
    // Through the slot a wrong number of names does not throw: the earlier names are dropped and
    // the default texts return. A direct call with a list of the wrong length throws instead, as
    // ConstructionErrors checks.
    ActionTest::Call<void(const std::string&)>(*component, "SetMenuItemNames",
                                               std::string("one;two"));
    EXPECT_EQ(Texts(component->FillCopyMenu()),
              (Strings{"1:Copy to Page 1", "2:Copy to Page 2", "3:Copy to Page 3"}))
        << "too few names: the block names are shown";
}

TEST_F(CopyBlockComponentTest, ConstructionErrors)
{
    struct Case
    {
        int32_t dataSize;
        std::string error;
    };
    // The size must lie between 1 and the block count. Size 0 means that the parameter is not a
    // data parameter, 5 exceeds the 4 blocks, and 3 passes. ErrorOf gives "no error" when nothing
    // is thrown.
    for (const Case& c : {
             Case{0, "CopyBlockComponent: parameter should be a data."},
             Case{5, "CopyBlockComponent: parameter data size > number of slot. Should be 4 "
                     "bytes."},
             Case{3, "no error"}, // a smaller map is accepted
         })
    {
        mGenerator.mDataSizes[kMapParam] = c.dataSize;
        EXPECT_EQ(ActionTest::ErrorOf(
                      [&]
                      {
                          CopyBlockComponent component("copy", &mGenerator, kMapParam, &mPresets,
                                                       1, 4, "Page");
                      }),
                  c.error);
    }

    // This component has no map parameter, so the size left over from the loop above does not
    // matter.
    auto component = Make(1, 4);
    EXPECT_EQ(ActionTest::ErrorOf([&] { component->SetIndexNames({"a", "b"}); }),
              "CopyBlockComponent: index names must contain as many indexes as the number of "
              "blocks");
    EXPECT_EQ(ActionTest::ErrorOf([&] { component->SetMenuItemNames({"a", "b", "c"}); }),
              "The number of item names (3) must be the same than the number of block (4)");
}

TEST_F(CopyBlockComponentTest, TheDescriptionBuildsItAndReportsItsErrors)
{
    // The widget types must be registered before a description can name "copy-block-component".
    RegisterWidgets();
    struct Case
    {
        std::string attributes;
        std::string error;
    };
    // An empty error marks the case that must build. Index names are separated by commas and menu
    // item names by semicolons, and a wrong count of either makes the whole build fail.
    for (const Case& c : {
             Case{"index=\"1\" nb-blocks=\"4\" block-name=\"Part\" use-letters=\"1\"", ""},
             Case{"nb-blocks=\"4\" block-name=\"Part\"", "Attribute (index) required not defined"},
             Case{"index=\"1\" nb-blocks=\"4\" block-name=\"Part\" index-names=\"a,,b\"",
                  "CopyBlockComponent: index names must contain as many indexes as the number "
                  "of blocks"},
             Case{"index=\"1\" nb-blocks=\"2\" block-name=\"Part\" menu-item-names=\"x;y;z\"",
                  "The number of item names (3) must be the same than the number of block (2)"},
         })
    {
        SCOPED_TRACE(c.attributes);
        DeclarativeUI::UIBuilderRig rig(0, &mPresets);
        const bool built = rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
            DeclarativeUI::Box("C", c.attributes, "copy-block-component"))));
        if (c.error.empty())
        {
            ASSERT_TRUE(built) << rig.ErrorMessage();
            auto* component = dynamic_cast<CopyBlockComponent*>(rig.Find("C"));
            ASSERT_NE(component, nullptr);
            // The letter "B" shows that use-letters reached the component; with plain numbering
            // the name would be "2".
            EXPECT_EQ(component->GetBlockName(2), "B");
            EXPECT_EQ(component->GetBlockCount(), 4);
        }
        else
        {
            EXPECT_FALSE(built);
            // The builder's message may hold more than the component's own text, so a substring is
            // enough.
            EXPECT_NE(rig.ErrorMessage().find(c.error), std::string::npos) << rig.ErrorMessage();
        }
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
