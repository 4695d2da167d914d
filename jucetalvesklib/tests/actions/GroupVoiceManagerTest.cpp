/*
 * Checks how a GroupVoiceManager ties voices to groups: which edit buttons are lit, what the
 * assignment menu offers and what an answer to it does. Make builds a combobox and a button per
 * voice, then the manager over them, with parameters that call their view back on a write, so one
 * change runs through to the widgets. Menus are answered by the test through ScriptedMenu and
 * preset copies are only recorded, which lets tests delete a voice or the manager while a menu is
 * open. The last test builds the same action from a full description.
 */
#include <gtest/gtest.h>

#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "jucetalvesklib/src/actions/ExclusiveComboboxValue.h"
#include "jucetalvesklib/src/actions/GroupVoiceManager.h"
#include "jucetalvesklib/src/actions/UiActions.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/Combobox.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/ScriptedMenu.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
// A parameter whose notified writes reach its view at once, as the editor's controllers do.
class NotifyingParameter : public ActionTest::Parameter
{
public:
    NotifyingParameter(int32_t inId, std::vector<Test::ControllerCall>* ioCalls, DeclarativeUI::IViewControlled* inView)
        : Parameter(inId, ioCalls), mView(inView)
    {
    }
    // The value is stored before the view is called, so the view reads the new one. The update
    // runs inside this call: code that writes a parameter must expect to be re-entered before the
    // write returns.
    void SetValueFromGui(float inValue, bool inNotify) override
    {
        Parameter::SetValueFromGui(inValue, inNotify);
        if (inNotify && mView != nullptr)
            mView->UpdateViewFromModel(mParamId);
    }
    // Not owned; without a view a write is just stored.
    DeclarativeUI::IViewControlled* mView;
};

class NotifyingGenerator : public ActionTest::Generator
{
public:
    DeclarativeUI::IParameterController* CreateController(int32_t inId, DeclarativeUI::SmartComponent*,
                                                          DeclarativeUI::IViewControlled* inView) override
    {
        auto* parameter = new NotifyingParameter(inId, &mCalls, inView);
        // An id with no entry gets an empty item list here, so a test fills in the items before
        // anything asks for the controller.
        parameter->mItems = mItems[inId];
        // Sets the starting value at creation, so a widget sees its group from the moment it has
        // its controller.
        if (auto value = mValues.find(inId); value != mValues.end())
            parameter->mValue = value->second;
        // Controllers are added to those already made for the id, since a combobox and an action
        // may share a parameter.
        mParameters[inId].push_back(parameter);
        return parameter;
    }
};

class CopyingPresetManager : public ActionTest::PresetManager
{
public:
    bool CopyPresetChild(int32_t inSource, int32_t inTarget) override
    {
        // Throws before anything is recorded, so a failed copy leaves no trace in mCopies.
        if (mFails)
            throw CException("no parameter wrapper", "test", 1);
        mCopies.push_back(std::to_string(inSource) + "->" + std::to_string(inTarget));
        return true;
    }
    std::vector<std::string> mCopies;
    bool mFails = false;
};

// Four voices: group parameters P1..P4 (four groups each) shown by combo boxes g1..g4, edit
// buttons e1..e4; P10 is the edited group.
class GroupVoiceManagerTest : public ::testing::Test
{
protected:
    GroupVoiceManagerTest()
    {
        // Takes the place of the context's own generator, so that the manager's parameter notifies
        // its view as well.
        mContext.mShared.mControllerGenerator = &mGenerator;
        for (int32_t id : {1, 2, 3, 4, 10})
            mGenerator.mItems[id] = {"1", "2", "3", "4"};
    }
    // Builds the voices in the groups given and the manager over them.
    std::unique_ptr<GroupVoiceManager> Make(const std::vector<int32_t>& inGroups)
    {
        std::string children;
        for (size_t i = 0; i < inGroups.size(); ++i)
        {
            const auto id = static_cast<int32_t>(i) + 1;
            const int32_t items = static_cast<int32_t>(mGenerator.mItems[id].size());
            // Uses the middle of the group's slice, away from the edges where rounding could pick
            // a neighbour: group 1 of 4 gives 1.5 / 4 = 0.375, group 7 of 8 gives 7.5 / 8 =
            // 0.9375. It is stored before the combobox asks for its controller.
            mGenerator.mValues[id] = (static_cast<float>(inGroups[i]) + 0.5f) / static_cast<float>(items);
            const std::string n = std::to_string(id);
            // Appends to the lists. A test that calls Make again clears both first, otherwise the
            // indexes used by Lit and ClickSelector would still reach the old widgets.
            mSelectors.push_back(std::make_unique<Combobox>("g" + n, &mGenerator, id));
            mButtons.push_back(std::make_unique<Button>("e" + n, true));
            mContext.mShared.mComponents["g" + n] = mSelectors.back().get();
            mContext.mShared.mComponents["e" + n] = mButtons.back().get();
            children += "<children group_component='g" + n + "' edit_component='e" + n + "'/>";
        }
        auto manager = GroupVoiceManager::Create(
            mContext.Node("<groupvoicemanager title='gv' nb-voices='4' param='P10'>" + children +
                          "</groupvoicemanager>"),
            "gv", mContext.mShared, &mPresets);
        mEdited = &mContext.AddReceiver("edited");
        EXPECT_TRUE(DeclarativeUI::SignalConnector(*manager, *mEdited).Connect("CurrentEditedGroupChanged", "Int"));
        // Comes after the connection, so the group announced on loading reaches the receiver as
        // its first event.
        manager->onAllGUILoaded();
        return manager;
    }
    // One digit per voice in order, so "1100" means the first two buttons are lit.
    std::string Lit() const
    {
        std::string text;
        for (const auto& button : mButtons)
            text += button->GetToggleState() ? '1' : '0';
        return text;
    }
    // Passes the click to the manager's listener method directly, with a synthetic event; inVoice
    // counts from 0.
    void ClickSelector(GroupVoiceManager& ioManager, size_t inVoice)
    {
        Combobox& selector = *mSelectors[inVoice];
        ioManager.onSmartComponentClicked(selector, ::Talvesk::Test::MouseSynth(selector).Make({1.0f, 1.0f}, 0));
    }
    // Flattens a menu to text: "---" for a separator, "[Assign To]" for a header, and id and label
    // for an entry, as in "1 G1".
    static std::vector<std::string> Items(const MenuModel& inMenu)
    {
        std::vector<std::string> items;
        for (const MenuItem& item : inMenu.mItems)
            items.push_back(item.mKind == MenuItem::Kind::kSeparator ? "---"
                            : item.mKind == MenuItem::Kind::kHeader ? "[" + item.mText + "]"
                                                                     : std::to_string(item.mId) + " " + item.mText);
        return items;
    }

    // Declared before the widgets and so destroyed after them, since the comboboxes were given its
    // address.
    NotifyingGenerator mGenerator;
    ActionTest::Context mContext;
    CopyingPresetManager mPresets;
    std::vector<std::unique_ptr<Combobox>> mSelectors;
    std::vector<std::unique_ptr<Button>> mButtons;
    ActionTest::Receiver* mEdited = nullptr;
    ::Talvesk::Test::ScriptedMenu mMenu;
};

TEST_F(GroupVoiceManagerTest, TheEditedGroupLightsItsVoices)
{
    auto manager = Make({0, 0, 1, 1});
    // Group 0 is being edited, and voices 0 and 1 are in it.
    EXPECT_EQ(Lit(), "1100");
    EXPECT_EQ(mEdited->Take(), std::vector<std::string>{"Int(0)"});
    ::Talvesk::Test::MouseSynth mouse(*mButtons[2]);
    mButtons[2]->setSize(10, 10);
    // The button of voice 2 selects that voice's group, 1, and with it voice 3, which is in the
    // same group.
    mouse.Click(mouse.Centre());
    EXPECT_EQ(manager->GetEditedGroup(), 1);
    EXPECT_EQ(Lit(), "0011");
    EXPECT_EQ(mEdited->Take(), std::vector<std::string>{"Int(1)"});
    // The edited-group parameter selects too.
    mGenerator.Latest(10).mValue = 0.1f;
    // 0.1 lies in the first quarter of four values, which is group 0. The value was set on the
    // fake directly, without a notification, so the update is called by hand.
    manager->UpdateViewFromModel(10);
    EXPECT_EQ(Lit(), "1100");
}

TEST_F(GroupVoiceManagerTest, TheMenuMovesAVoiceToAGroupInUseOrToANewCopiedGroup)
{
    struct Case
    {
        const char* mName;
        std::vector<int32_t> mGroups;
        std::vector<std::string> mMenu;
        int32_t mChoice;
        int32_t mGroupAfter; // of voice 3 (index 2)
        std::vector<std::string> mCopies;
        const char* mLog;
    };
    // Lists the groups in use, with ids one above the group index. The id for a new group is 5,
    // one more than the four possible groups.
    const std::vector<std::string> twoGroups{"[Assign To]", "1 G1", "2 G2", "---", "5 Create New group"};
    // A new group takes the first free index, 2 here, and is filled from group 0, the edited one,
    // not from the voice's own group 1. A dismissed menu answers 0, which is logged as group -1
    // and moves nothing. With four groups in use there is nothing left to create, so the separator
    // and the last entry are gone.
    const Case cases[] = {
        {"new group", {0, 0, 1, 1}, twoGroups, 5, 2, {"0->2"}, "Assign Voice 2 to NEW group 2"},
        {"group in use", {0, 0, 1, 1}, twoGroups, 1, 0, {}, "Assign Voice 2 to group 0"},
        {"dismissed", {0, 0, 1, 1}, twoGroups, 0, 1, {}, "Assign Voice 2 to group -1"},
        {"all used", {0, 1, 2, 3}, {"[Assign To]", "1 G1", "2 G2", "3 G3", "4 G4"}, 4, 3, {}, "Assign Voice 2 to group 3"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        // Make appends its widgets, so those of the previous case have to go before index 2 can
        // mean the new voice 3.
        mSelectors.clear();
        mButtons.clear();
        mPresets.mCopies.clear();
        auto manager = Make(c.mGroups);
        ::Talvesk::Test::LogCapture capture("gui notice\n");
        ClickSelector(*manager, 2);
        ASSERT_EQ(mMenu.OpenCount(), 1u);
        EXPECT_EQ(Items(mMenu.Last()), c.mMenu);
        // Nothing happens before the menu answers.
        EXPECT_TRUE(mPresets.mCopies.empty());
        mMenu.Choose(c.mChoice);
        EXPECT_EQ(mSelectors[2]->GetParamIdxDisplayed(), c.mGroupAfter);
        EXPECT_EQ(mPresets.mCopies, c.mCopies);
        EXPECT_EQ(capture.Matching(c.mLog).size(), 1u);
        // After a move the edited group follows the voice. The dismissed case is left out, as
        // there the voice is in group 1 while group 0 is still being edited.
        if (c.mChoice != 0)
        {
            EXPECT_EQ(manager->GetEditedGroup(), c.mGroupAfter);
        }
    }
}

TEST_F(GroupVoiceManagerTest, AnOutOfRangeGroupReadsAsZeroAndADeletedVoiceEndsTheMenu)
{
    // Eight values let the fourth combobox show index 7, which is past the four groups. Set before
    // Make, which divides by the number of items.
    mGenerator.mItems[4] = {"1", "2", "3", "4", "5", "6", "7", "8"};
    auto manager = Make({0, 1, 1, 7});
    ::Talvesk::Test::LogCapture capture("parameters error\n");
    // The capture starts after Make, so anything logged while building is not counted and one call
    // gives one line.
    EXPECT_EQ(manager->GetVoiceGroupIdx(3), 0);
    // Valid indexes are 0 to 3. One past the end gives group 0 and an error line, not an
    // exception.
    EXPECT_EQ(manager->GetVoiceGroupIdx(4), 0);
    EXPECT_EQ(capture.Matching("GroupVoiceManager : Invalid Value for GroupID recorded for combobox g4 : 7").size(), 1u);
    EXPECT_EQ(capture.Matching("GroupVoiceManager : Invalid Voice Idx : 4").size(), 1u);

    ClickSelector(*manager, 1);
    mSelectors[1].reset();
    // Losing a single combobox makes the manager drop the whole voice list, not just the voice
    // concerned.
    EXPECT_TRUE(manager->GetVoices().empty());
    // The menu was opened for the deleted voice; its answer must neither copy nor reach the
    // destroyed combobox.
    mMenu.Choose(1);
    EXPECT_TRUE(mPresets.mCopies.empty());
}

TEST_F(GroupVoiceManagerTest, ALateAnswerReachesNoDeadManagerAndAFailedCopyMovesNothing)
{
    auto manager = Make({0, 0, 1, 1});
    ClickSelector(*manager, 2);
    // The manager goes while its menu is still open. The menu accepts the answer below, but the
    // voice has to stay in group 1.
    manager.reset();
    EXPECT_TRUE(mMenu.Choose(1));
    EXPECT_EQ(mSelectors[2]->GetParamIdxDisplayed(), 1);

    // Cleared because the second Make appends to these lists.
    mSelectors.clear();
    mButtons.clear();
    manager = Make({0, 0, 1, 1});
    mPresets.mFails = true;
    ::Talvesk::Test::LogCapture capture("gui error\n");
    ClickSelector(*manager, 2);
    // The copy throws inside the menu's answer. The exception must end in the manager and become a
    // log line; otherwise it would come out of this call.
    EXPECT_TRUE(mMenu.Choose(5));
    EXPECT_EQ(capture.Matching("copy of group 0 into group 2 failed").size(), 1u);
    // The copy comes before the move, so a failure leaves both the voice and the edited group as
    // they were.
    EXPECT_EQ(mSelectors[2]->GetParamIdxDisplayed(), 1);
    EXPECT_EQ(manager->GetEditedGroup(), 0);
}

TEST_F(GroupVoiceManagerTest, BuildErrors)
{
    // Registers g1..g4 and e1..e4 in the shared table, so the cases below can refer to existing
    // components.
    auto manager = Make({0, 0, 0, 0});
    struct Case
    {
        std::string mChildren;
        const char* mAttributes;
        const char* mError;
    };
    std::string five;
    for (int i = 1; i <= 4; ++i)
        five += "<children group_component='g" + std::to_string(i) + "' edit_component='e" + std::to_string(i) + "'/>";
    // The fifth child repeats the first pair; the message is about the number of children, five
    // against nb-voices of 4.
    five += "<children group_component='g1' edit_component='e1'/>";
    // Both roles are checked by widget type, not only by name: the button e1 is refused as a group
    // selector and the combobox g2 as an edit button.
    const Case cases[] = {
        {five, "nb-voices='4' param='P10'", "Too many children [5] for component gv_Listener[Max=4]"},
        {"", "param='P10'", "Attribute (nb-voices) required not defined"},
        {"<children edit_component='e1'/>", "nb-voices='4' param='P10'", "Attribute (group_component) required not defined"},
        {"<children group_component='g1'/>", "nb-voices='4' param='P10'", "Attribute (edit_component) required not defined"},
        {"<children group_component='ghost' edit_component='e1'/>", "nb-voices='4' param='P10'",
         "Child component ghost not found for GroupVoiceManager gv"},
        {"<children group_component='e1' edit_component='e1'/>", "nb-voices='4' param='P10'",
         "Child component e1 should be a combobox for GroupVoiceManager gv"},
        {"<children group_component='g1' edit_component='g2'/>", "nb-voices='4' param='P10'",
         "Child component g2 should be a button for GroupVoiceManager gv"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mError);
        EXPECT_EQ(ActionTest::ErrorOf(
                      [&]
                      {
                          GroupVoiceManager::Create(mContext.Node(std::string("<groupvoicemanager title='gv' ") +
                                                                  c.mAttributes + ">" + c.mChildren +
                                                                  "</groupvoicemanager>"),
                                                    "gv", mContext.mShared, &mPresets);
                      }),
                  c.mError);
    }
}
TEST(VoiceGroupBuildTest, VoiceManagerAndExclusiveComboboxComeFromTheDescription)
{
    // The description below names widget and action types as text, so these have to be registered
    // before it is built.
    RegisterWidgets();
    RegisterComboboxWidgets();
    RegisterUiActions();
    DeclarativeUI::UIBuilderRig rig;
    rig.mGenerator.mParams[1] = {"grp1", {"a", "b"}, 0, 0.0f};
    // Of two values, 0.75 selects the second, so voice 2 starts in group 1.
    rig.mGenerator.mParams[2] = {"grp2", {"a", "b"}, 1, 0.75f};
    rig.mGenerator.mParams[3] = {"edited", {"a", "b"}, 0, 0.0f};
    using DeclarativeUI::Box;
    ASSERT_TRUE(rig.BuildText(DeclarativeUI::Description(
        DeclarativeUI::Components(Box("g1", "param='grp1'", "combobox") + Box("g2", "param='grp2'", "combobox") +
                                  Box("e1", "", "button") + Box("e2", "", "button")) +
        "<actions><groupvoicemanager title='gv' nb-voices='2' param='edited'>"
        "<children group_component='g1' edit_component='e1'/><children group_component='g2' edit_component='e2'/>"
        "</groupvoicemanager>"
        "<exclusive_combobox title='ex'><multiple_params param='grp1'/><multiple_params param='grp2'/>"
        "<combobox title='g1'/><combobox title='g2'/></exclusive_combobox></actions>")))
        << rig.mBuilder->GetLastError();
    ASSERT_NE(dynamic_cast<GroupVoiceManager*>(rig.mBuilder->FindActionByName("gv")), nullptr);
    auto* exclusive = dynamic_cast<ExclusiveComboboxValue*>(rig.mBuilder->FindActionByName("ex"));
    ASSERT_NE(exclusive, nullptr);
    // Voice 1 is in group 0, which is edited once the description is built.
    EXPECT_TRUE(dynamic_cast<Button*>(rig.Find("e1"))->GetToggleState());
    // Voice 2 is in group 1, so its button stays dark.
    EXPECT_FALSE(dynamic_cast<Button*>(rig.Find("e2"))->GetToggleState());
    // Parameter 2 holds item 1, so that item becomes unavailable in the other combobox, while item
    // 0, which g1 shows itself, stays open to it.
    exclusive->UpdateViewFromModel(2);
    EXPECT_EQ(dynamic_cast<Combobox*>(rig.Find("g1"))->GetDisabledItems(), (std::vector<bool>{false, true}));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
