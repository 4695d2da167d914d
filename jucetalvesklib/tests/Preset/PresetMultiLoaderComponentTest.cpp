// The multi-part loader over a preset manager that records its child edits: groups of voices
// that share a preset, the states and names it signals, loading on a group, moving a voice to
// another group (the "Assign To" menu, the group suffix), renaming a group as one undo step, and
// stepping through the menu's presets.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/Preset/PresetLoaderComponent.h"
#include "jucetalvesklib/src/Preset/PresetMultiLoaderComponent.h"
#include "jucetalvesklib/tests/Preset/PresetMenuFixture.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/FakeMessagePopup.h"
#include "testsupport/widgets/MapParamWrapper.h"
#include "testsupport/src/TempDir.h"
#include "jucetalvesklib/src/Preset/PresetSavePopup.h"
#include "testsupport/widgets/ScriptedMenu.h"
#include "testsupport/wrapper/FakeUndoSystem.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace UI = DeclarativeUI;

// Each child edit is kept as short text, so a test can compare the calls and their order at once:
// "Deep/0>1" is preset Deep loaded in part 0 on child 1, and "0>2" in mCopies is child 0 copied to
// child 2. The edits also change mCurrentPreset, because the tests read the result back from the
// current preset as well as from the panel.
class ChildEditingManager : public TestPresetManager, public IPresetChildEditor
{
public:
    // Wrapper() casts mPresetParamWrapper without a check, so the object made here has to stay a
    // MapParamWrapper for the manager's whole life.
    ChildEditingManager() { mPresetParamWrapper = std::make_unique<::Talvesk::Test::MapParamWrapper>(*this); }
    ::Talvesk::Test::MapParamWrapper& Wrapper()
    {
        return static_cast<::Talvesk::Test::MapParamWrapper&>(*mPresetParamWrapper);
    }
    bool LoadChildPreset(const PresetDataId& inId, int32_t inPart, int32_t inChild) override
    {
        // Recorded before the outcome is known, so a load that fails is counted too. The tests
        // that count tries of a broken preset rely on this.
        mLoads.push_back(inId.mName + "/" + std::to_string(inPart) + ">" + std::to_string(inChild));
        if (IsPresetItsOwnVoice(0))
        {
            // The chosen preset becomes the current one, as a load from its file does.
            if (!mLoadSucceeds || mBroken.count(inId.mName) != 0)
                return false;
            // Only the identity is filled in. The part list stays empty, so the preset just loaded
            // is still its own voice and the next load takes this branch again.
            PresetData loaded;
            loaded.mId = inId;
            SetCurrentPreset(loaded, "/presets/" + inId.mName, 0);
            return true;
        }
        // A child beyond the part list, or a negative one, which turns into a huge index in the
        // cast, is recorded but changes no identity. The call still reports success.
        if (static_cast<size_t>(inChild) < mCurrentPreset.mPartIds.size())
            mCurrentPreset.mPartIds[static_cast<size_t>(inChild)] = inId;
        return true;
    }
    void CopyChildParameters(int32_t inFrom, int32_t inTo) override
    {
        mCopies.push_back(std::to_string(inFrom) + ">" + std::to_string(inTo));
    }
    void SetEditedChild(int32_t inSlot, int32_t inChild, const PresetDataId& inId) override
    {
        // The assertion also ends this function when the slot is not 0, and at() below throws for
        // a child the preset doesn't have, so a wrong call can't pass unnoticed.
        ASSERT_EQ(inSlot, 0);
        mCurrentPreset.mPartIds.at(static_cast<size_t>(inChild)) = inId;
    }
    void ResetChildParameters(int32_t inPart, int32_t inChild) override
    {
        // The suffix shows whether the panel had switched loading on before it asked for the
        // reset, an order that the recorded strings would otherwise hide.
        mResets.push_back(std::to_string(inPart) + ">" + std::to_string(inChild) + (mLoading ? " loading" : ""));
    }
    bool IsPresetItsOwnVoice(int32_t inSlot) const override
    {
        // A preset with children is not its own voice even with the flag set. A test that wants
        // this mode therefore sets mOwnVoice and also builds without parts.
        return mOwnVoice && inSlot == 0 && mCurrentPreset.mPartIds.empty();
    }
    void SetPresetLoading(bool inOn, uint32_t) override { mLoading = inOn; }

    bool mOwnVoice = false;
    bool mLoadSucceeds = true;
    // Presets whose load fails.
    std::set<std::string> mBroken;
    // The panel records its steps here, and the tests then read, undo and redo them through mUndo.
    WrapperLib::IUndoSystem* GetUndoSystem() override { return &mUndo; }

    std::vector<std::string> mResets;
    bool mLoading = false;

    std::vector<std::string> mLoads;
    std::vector<std::string> mCopies;
    ::Talvesk::Test::FakeUndoSystem mUndo;
};

// Build puts a panel over the recording manager and connects its signals to mEvents. The tests
// then click, step or call the panel directly and compare what reached the manager, the loaders'
// texts and the signals.
class PresetMultiLoaderTest : public ::testing::Test
{
public:
    // A multi preset whose children are named inNames; one loader and group label per voice.
    // inWithoutParts: the preset lists no children (one voice per name all the same).
    void Build(const std::vector<std::string>& inNames, int32_t inMode = kModeMulti,
               const std::string& inResetName = {}, bool inResetButtons = false, bool inSaveButtons = false,
               bool inSavePopup = true, bool inWithoutParts = false)
    {
        // The manager takes ownership of the browser, so the raw pointer is taken before the move.
        // A second Build replaces the browser and sets the pointer anew.
        auto browser = std::make_unique<::Talvesk::Test::FakePresetMenuBrowser>();
        mBrowser = browser.get();
        // The order matters: the menu numbers these presets 1, 2, 3, and stepping goes through
        // Warm, Deep, Low.
        mBrowser->mPresets = {Preset("Warm", "Pad", "Core", true), Preset("Deep", "Bass", "Core", true),
                              Preset("Low", "Bass", "Core", true)};
        mManager.SetPresetBrowserController(std::move(browser));
        PresetData current;
        current.mId = Preset("Layered", "Pad", "Core", true, inMode);
        for (const std::string& name : inNames)
            if (!inWithoutParts)
                current.mPartIds.push_back(Preset(name, "Pad", "Core", true));
        // The current preset is set before the panel exists, so the panel's first refresh already
        // finds the children it has to group.
        mManager.SetCurrent(current);
        PresetMultiLoaderAttributes attributes;
        // The voice count follows the names even when inWithoutParts leaves the preset without
        // children. This gives a panel with one voice over a preset that has none.
        attributes.mNbChild = static_cast<int32_t>(inNames.size());
        attributes.mSingleType = "voice";
        attributes.mResetPresetName = inResetName;
        mPanel = std::make_unique<PresetMultiLoaderComponent>("Multi", mManager, 0, attributes);
        for (size_t i = 0; i < inNames.size(); ++i)
        {
            // The panel finds its components by name, and those numbers start at 1: voice 0 uses
            // "PresetMultiLoader_Preset_Single1" and "PresetMultiLoader_SC_Group1".
            const std::string n = std::to_string(i + 1);
            mPanel->AddChild(new PresetLoaderComponent("PresetMultiLoader_Preset_Single" + n, mManager,
                                                       PresetPopupMenu::kListAll, true));
            mPanel->AddChild(new UI::SmartComponent("PresetMultiLoader_SC_Group" + n));
            if (inResetButtons)
                mPanel->AddChild(new Button("PresetMultiLoader_Button_reset" + n, false));
            if (inSaveButtons)
                mPanel->AddChild(new Button("PresetMultiLoader_Button_save" + n, false));
        }
        // Both signals are connected before UpdateAfterChildrenLoading, which sends the first
        // states and name. Connected later, they would miss the events that the grouping tests
        // expect right after Build.
        Record("Children_State_Changed");
        Record("CurrentGroupChanged_PresetName");
        mPanel->UpdateAfterChildrenLoading();
        UI::SShared shared;
        if (inResetButtons)
            shared.mComponents["MessagePopup"] = &mPopup;
        if (inSavePopup)
            shared.mComponents["PresetSavePopup"] = &mSavePopup;
        // The popups reach the panel only through this map, so leaving one out above is how a test
        // checks what happens without it.
        mPanel->InitAfterAllGUILoaded(shared);
    }
    // Both signals write to the one list, so their relative order can be checked too: "0:1" is
    // voice 0 with state 1, and "name:Pad" is the name that follows.
    void Record(const std::string& inSignal)
    {
        UI::SignalSlotEntry entry;
        ASSERT_TRUE(mPanel->GetSignal(inSignal, entry));
        // Given a pointer, any_cast answers null on another type, which leads to the second
        // branch. The cast there takes the value and throws if the signal has neither of the two
        // signatures.
        if (auto* const* pair = boost::any_cast<UI::Signal<void(int, int)>*>(&entry.mValue))
            (*pair)->connect([this](int inVoice, int inState)
                             { mEvents.push_back(std::to_string(inVoice) + ":" + std::to_string(inState)); });
        else
            boost::any_cast<UI::Signal<void(const std::string&)>*>(entry.mValue)
                ->connect([this](const std::string& inName) { mEvents.push_back("name:" + inName); });
    }
    std::vector<int32_t> Groups() const
    {
        std::vector<int32_t> groups;
        for (const auto& voice : mPanel->GetVoices())
            groups.push_back(voice.mGroup);
        return groups;
    }
    // These are the texts shown, so an edited voice comes back with its star, as "Warm*", while
    // the stored identity has the plain name.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& voice : mPanel->GetVoices())
            names.push_back(voice.mLoader->GetText());
        return names;
    }
    UI::SmartComponent& Label(int32_t inVoice) const { return *mPanel->GetVoices()[static_cast<size_t>(inVoice)].mGroupLabel; }
    // One click without drag, position or modifier keys, with the component as both target and
    // originator. That is enough for handlers called directly, with no real window or mouse.
    static juce::MouseEvent Event(juce::Component& inComponent)
    {
        const juce::Time now;
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f,
                                0.0f, 0.0f, &inComponent, &inComponent, now, {}, now, 1, false);
    }

    // Members are destroyed in reverse order, so this one comes first to keep JUCE running until
    // the components are gone. The panel comes after the popups and the manager it refers to, and
    // so goes before them.
    juce::ScopedJuceInitialiser_GUI mJuce;
    ::Talvesk::Test::ScriptedMenu mPresenter;
    ::Talvesk::Test::FakeMessagePopup mPopup;
    // This is the library's own save popup, not a fake. The tests read its listener, number and
    // proposed preset, and answer it with Cancel or Confirm.
    PresetSavePopup mSavePopup{"PresetSavePopup"};
    ChildEditingManager mManager;
    ::Talvesk::Test::FakePresetMenuBrowser* mBrowser = nullptr;
    std::unique_ptr<PresetMultiLoaderComponent> mPanel;
    std::vector<std::string> mEvents;
};

// Groups are numbered from 0 in the order their presets first appear, so Pad, Pad, Bass gives 0,
// 0, 1. The labels show the number plus one.
TEST_F(PresetMultiLoaderTest, VoicesSharingAPresetFormAGroup)
{
    Build({"Pad", "Pad", "Bass"});
    EXPECT_EQ(Groups(), (std::vector<int32_t>{0, 0, 1}));
    EXPECT_EQ(Label(0).GetText(), "1");
    EXPECT_EQ(Label(2).GetText(), "2");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Pad", "Pad", "Bass"}));
    // Group 0 is active at first. Its two voices report state 1 and the other one 0, and the
    // group's preset name follows once the voices have reported.
    EXPECT_EQ(mEvents, (std::vector<std::string>{"0:1", "1:1", "2:0", "name:Pad"}));

    mEvents.clear();
    mPanel->SelectRelativeGroup(1);
    EXPECT_EQ(mPanel->GetActiveGroup(), 1);
    EXPECT_EQ(mEvents, (std::vector<std::string>{"0:0", "1:0", "2:1", "name:Bass"}));
    // With two groups, one step on from group 1 wraps round to group 0.
    mPanel->SelectRelativeGroup(1);
    EXPECT_EQ(mPanel->GetActiveGroup(), 0);
}

// Three different presets would make three groups in a multi. In single mode they share group 0,
// and being in the active group is not enough to be on: voices 1 and 2 report 0.
TEST_F(PresetMultiLoaderTest, InASinglePresetEveryVoiceIsGroupZeroAndOnlyTheFirstIsOn)
{
    Build({"Pad", "Bass", "Lead"}, kModeSingle);
    EXPECT_EQ(Groups(), (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(mEvents, (std::vector<std::string>{"0:1", "1:0", "2:0", "name:Pad"}));
}

TEST_F(PresetMultiLoaderTest, AChoiceLoadsOnEveryVoiceOfTheGroup)
{
    ::Talvesk::Test::LogCapture log("gui error\n");
    Build({"Pad", "Pad", "Bass"});
    // The choice is made on the group's second voice, so the load on child 0 shows that it spreads
    // to the whole group and not just onwards from the clicked loader.
    PresetLoaderComponent& loader = *mPanel->GetVoices()[1].mLoader;
    loader.mouseDown(Event(loader));
    // "All Packs" / "All Presets": Warm 1, Deep 2.
    ASSERT_TRUE(mPresenter.Choose(2));
    EXPECT_EQ(mManager.mLoads, (std::vector<std::string>{"Deep/0>0", "Deep/0>1"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Deep", "Deep", "Bass"}));
    EXPECT_EQ(mManager.GetCurrentPreset().mPartIds[0].mName, "Deep");
    EXPECT_EQ(mManager.GetCurrentPreset().mPartIds[2].mName, "Bass");
    // A choice for one group edits the multi preset around it, so the current preset counts as
    // modified afterwards.
    EXPECT_TRUE(mManager.IsModified());

    // A whole multi preset (part -1) is not copied into a voice.
    mManager.mLoads.clear();
    // The selection is put straight into the loader's menu and the load is asked for by the
    // loader's name, without opening a menu.
    loader.GetMenu().SetSelected({Preset("Stack", "Pad", "Core", true, kModeMulti), -1});
    mPanel->LoadPresetOnGroup(loader.getName().toStdString());
    EXPECT_TRUE(mManager.mLoads.empty());
    // The refusal is logged once for the group, not once for each of its two voices.
    EXPECT_EQ(log.Matching("Cannot copy a complete multi into a part of a multi").size(), 1u);
}

TEST_F(PresetMultiLoaderTest, TheAssignMenuAndItsUndoStep)
{
    Build({"Pad", "Pad", "Bass"});
    mPanel->onSmartComponentClicked(Label(2), Event(Label(2)));
    ASSERT_EQ(mPresenter.OpenCount(), 1u);
    std::vector<std::string> items;
    for (const MenuItem& item : mPresenter.Last().mItems)
        items.push_back(item.mKind == MenuItem::Kind::kSeparator ? "---" : item.mText + "=" + std::to_string(item.mId));
    // An entry's id is the group index plus one, so choosing 1 means group 0. The id after the
    // last group, here 3, asks for a new group, and 0 is left to the header.
    EXPECT_EQ(items, (std::vector<std::string>{"Assign To=0", "G1: Pad=1", "G2: Bass=2", "---", "Create New group=3"}));
    EXPECT_EQ(mPresenter.Last().mItems.front().mKind, MenuItem::Kind::kHeader);

    // Dismissed: nothing moves and nothing is recorded.
    ASSERT_TRUE(mPresenter.Dismiss());
    EXPECT_EQ(Groups(), (std::vector<int32_t>{0, 0, 1}));
    EXPECT_TRUE(mManager.mUndo.mSteps.empty());

    // Into group 1: voice 3 takes voice 1's preset and parameters.
    mPanel->onSmartComponentClicked(Label(2), Event(Label(2)));
    ASSERT_TRUE(mPresenter.Choose(1));
    EXPECT_EQ(Groups(), (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Pad", "Pad", "Pad"}));
    // The parameters come from the group's first voice and are copied once, to the voice that
    // moved. Voice 1 was in the group already and is not touched.
    EXPECT_EQ(mManager.mCopies, (std::vector<std::string>{"0>2"}));
    ASSERT_EQ(mManager.mUndo.mSteps.size(), 1u);
    // The step's text counts voices and groups from 1: voice index 2 going from group 1 to group 0
    // reads "Voice 3" and "2 --> 1".
    EXPECT_EQ(mManager.mUndo.mSteps[0].mName, "Assign Voice 3 to Group : 2 --> 1");
    // Undoing moves the voice back through the panel, and this must not record a step of its own.
    // The list therefore still holds one step.
    mManager.mUndo.Undo();
    EXPECT_EQ(Groups(), (std::vector<int32_t>{0, 0, 1}));
    EXPECT_EQ(mManager.mUndo.mSteps.size(), 1u);
}

TEST_F(PresetMultiLoaderTest, AVoiceInANewGroupCarriesOneGroupSuffix)
{
    // Twelve voices of one preset, so that group numbers reach two digits.
    Build(std::vector<std::string>(12, "Pad"));
    // The moves build on each other, so their order matters: the second row joins the group that
    // the first one made, and the third row starts from the "Pad (1)" gained in the second.
    const struct
    {
        int32_t mVoice;
        int32_t mTarget;
        std::string mName;
    } moves[] = {
        {1, 1, "Pad (1)"},   // a new group: the suffix
        {2, 1, "Pad (1)"},   // an existing group: its preset
        {2, 2, "Pad (2)"},   // the suffix replaced, not added to
        {3, 10, "Pad (10)"},
        {4, 10, "Pad (10)"},
        {4, 11, "Pad (11)"}, // a two-digit suffix taken off whole
    };
    for (const auto& move : moves)
    {
        // A target need not be the next free number. With groups 0 to 2 in use, target 10 is
        // accepted and leaves a gap, because the limit is the number of voices, here 12.
        mPanel->AssignVoiceToGroup(move.mVoice, move.mTarget);
        EXPECT_EQ(mPanel->GetVoices()[static_cast<size_t>(move.mVoice)].mId.mName, move.mName)
            << move.mVoice << " to " << move.mTarget;
        EXPECT_EQ(mPanel->GetVoices()[static_cast<size_t>(move.mVoice)].mLoader->GetText(), move.mName);
        // The suffix holds the group index and the label one more, so a voice in group 10 is named
        // "Pad (10)" and labelled "11".
        EXPECT_EQ(Label(move.mVoice).GetText(), std::to_string(move.mTarget + 1));
    }
    EXPECT_EQ(mManager.GetCurrentPreset().mPartIds[4].mName, "Pad (11)");
    // Out of the voice table, or a target past the groups: nothing.
    const auto before = Groups();
    // With twelve voices the valid indices run from 0 to 11, for the voice and for the target
    // alike. These three calls go just past one end or the other.
    mPanel->AssignVoiceToGroup(12, 0);
    mPanel->AssignVoiceToGroup(0, 12);
    mPanel->AssignVoiceToGroup(-1, 0);
    EXPECT_EQ(Groups(), before);
}

TEST_F(PresetMultiLoaderTest, RenamingAGroupIsOneUndoStep)
{
    Build({"Pad", "Pad", "Bass"});
    mManager.SetModified(false);
    mPanel->RenameVoice(0, "Warm");
    // The rename reaches both voices of the group but not Bass. The star belongs to the shown
    // text; the identity checked next is plain "Warm".
    EXPECT_EQ(Names(), (std::vector<std::string>{"Warm*", "Warm*", "Bass"}));
    EXPECT_EQ(mManager.GetCurrentPreset().mPartIds[1].mName, "Warm");
    ASSERT_EQ(mManager.mUndo.mSteps.size(), 1u);
    EXPECT_EQ(mManager.mUndo.mSteps[0].mName, "Single 1 rename : Pad --> Warm");
    // A single undo must bring the old name back on both voices, which is what makes the rename
    // one step for the user.
    mManager.mUndo.Undo();
    EXPECT_EQ(mManager.GetCurrentPreset().mPartIds[0].mName, "Pad");
    EXPECT_EQ(mManager.GetCurrentPreset().mPartIds[1].mName, "Pad");
    EXPECT_EQ(mManager.mUndo.mSteps.size(), 1u);
    // The same name again records nothing.
    mManager.mUndo.Redo();
    // The redo has made the group "Warm" again, so this call asks for the name already there.
    // Without it the group would still be "Pad" and the rename would be a real one.
    mPanel->RenameVoice(1, "Warm");
    EXPECT_EQ(mManager.mUndo.mSteps.size(), 1u);
}

TEST_F(PresetMultiLoaderTest, PreviousAndNextStopAtTheEnds)
{
    Build({"Warm", "Bass"});
    // The Pack menu lists "All Packs" / "All Presets" first: Warm, Deep, Low.
    const struct
    {
        int32_t mDirection;
        // Seven steps give four loads. The step back from Warm at the start, the second step past
        // Low and the last step back from Warm find no neighbour, so they load nothing and keep
        // the name.
        std::string mShown;
    } steps[] = {{-1, "Warm"}, {1, "Deep"}, {1, "Low"}, {1, "Low"}, {-1, "Deep"}, {-1, "Warm"}, {-1, "Warm"}};
    for (const auto& step : steps)
    {
        mPanel->StepVoicePreset(0, step.mDirection);
        EXPECT_EQ(mPanel->GetVoices()[0].mLoader->GetShownPreset().mName, step.mShown) << step.mDirection;
    }
    EXPECT_EQ(mManager.mLoads, (std::vector<std::string>{"Deep/0>0", "Low/0>0", "Deep/0>0", "Warm/0>0"}));
}

// A preset that does not load is tried once, logged once, and passed by in both directions; the
// loader names the preset that did load.
TEST_F(PresetMultiLoaderTest, APresetThatFailsToLoadIsPassedBy)
{
    ::Talvesk::Test::LogCapture log("gui error\n");
    // Set before Build so that the panel's first refresh already sees the preset as its own voice.
    // The last argument of Build leaves out the children, which this mode also needs.
    mManager.mOwnVoice = true;
    mManager.mBroken = {"Deep"};
    Build({"Layered"}, kModeSingle, {}, false, false, true, true);
    PresetLoaderComponent& loader = *mPanel->GetVoices()[0].mLoader;
    loader.mouseDown(Event(loader));
    // "Layered" is not among the browser's presets, so stepping gets a known starting point here.
    // The recorded load is then cleared, which leaves just the steps to count.
    ASSERT_TRUE(mPresenter.Choose(1)); // Warm
    mManager.mLoads.clear();
    const struct
    {
        int32_t mDirection;
        // From Warm, the first step tries Deep, fails and goes on to Low. The step back from Low
        // passes Deep without trying it and lands on Warm. The steps past either end change
        // nothing.
        std::string mShown;
    } steps[] = {{1, "Low"}, {1, "Low"}, {-1, "Warm"}, {-1, "Warm"}, {1, "Low"}};
    for (const auto& step : steps)
    {
        mPanel->StepVoicePreset(0, step.mDirection);
        EXPECT_EQ(loader.GetShownPreset().mName, step.mShown) << step.mDirection;
        EXPECT_EQ(mManager.GetCurrentPreset().mId.mName, step.mShown) << step.mDirection;
        EXPECT_EQ(Names(), (std::vector<std::string>{step.mShown}));
    }
    // Deep appears once although three of the steps pass over it: its failure is remembered after
    // the first try.
    EXPECT_EQ(mManager.mLoads, (std::vector<std::string>{"Deep/0>0", "Low/0>0", "Warm/0>0", "Low/0>0"}));
    EXPECT_EQ(log.Matching("could not load").size(), 1u);
    // Chosen from the menu, it is tried again.
    loader.mouseDown(Event(loader));
    ASSERT_TRUE(mPresenter.Choose(2));
    EXPECT_EQ(mManager.mLoads.back(), "Deep/0>0");
    // After the failed choice the loader goes back to the preset that is really current, Low, and
    // doesn't keep the one chosen in the menu.
    EXPECT_EQ(loader.GetShownPreset().mName, "Low");
    EXPECT_EQ(log.Matching("could not load").size(), 2u);
}

// A preset without children shows itself in the loader. Unless the manager makes it the
// loader's own voice (the product's single presets, in its preset bar), the loader is disabled,
// its buttons and group label hidden and an edit of the whole preset leaves the name as it is.
TEST_F(PresetMultiLoaderTest, APresetWithoutChildrenIsShownAndUsableOnlyAsItsOwnVoice)
{
    for (const bool ownVoice : {false, true})
    {
        SCOPED_TRACE(ownVoice ? "own voice" : "no voice");
        mManager.mOwnVoice = ownVoice;
        // Save buttons are added because their visibility is one of the things that differ between
        // the two rounds.
        Build({"Warm"}, kModeSingle, {}, false, true, true, true);
        PresetLoaderComponent& loader = *mPanel->GetVoices()[0].mLoader;
        // The loader shows the preset's own name, not "Warm": the name given to Build sets the
        // voice count and is not stored when the parts are left out.
        EXPECT_EQ(Names(), (std::vector<std::string>{"Layered"}));
        EXPECT_EQ(loader.isEnabled(), ownVoice);
        EXPECT_EQ(mPanel->GetVoices()[0].mSave->isVisible(), ownVoice);
        EXPECT_EQ(Label(0).isVisible(), ownVoice);
        mManager.NotifyPresetEdited(5, 0, -1);
        EXPECT_EQ(Names(), (std::vector<std::string>{ownVoice ? "Layered*" : "Layered"}));
        // A second edit must not add a second star to a name that already has one.
        mManager.NotifyPresetEdited(5, 0, -1);
        EXPECT_EQ(Names(), (std::vector<std::string>{ownVoice ? "Layered*" : "Layered"}));
        // An edit of another part marks nothing.
        mManager.SetModified(false);
        // The flag is cleared and the name read again, so the star left by the first edits is gone
        // and can't be taken for the effect of the next one.
        mPanel->OnCurrentPresetChanged();
        mManager.NotifyPresetEdited(5, 1, -1);
        EXPECT_EQ(Names(), (std::vector<std::string>{"Layered"}));
    }
}

// The own voice's choices load the chosen preset as the current one, unmodified; a load that
// fails shows the current preset again.
TEST_F(PresetMultiLoaderTest, AChoiceForTheOwnVoiceLoadsThePresetItself)
{
    ::Talvesk::Test::LogCapture log("gui error\n");
    mManager.mOwnVoice = true;
    Build({"Layered"}, kModeSingle, {}, false, false, true, true);
    PresetLoaderComponent& loader = *mPanel->GetVoices()[0].mLoader;
    loader.mouseDown(Event(loader));
    // "All Packs" / "All Presets": Warm 1, Deep 2.
    ASSERT_TRUE(mPresenter.Choose(2));
    EXPECT_EQ(mManager.GetCurrentPreset().mId.mName, "Deep");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Deep"}));
    // Here the choice replaces the current preset as a whole, so nothing counts as modified,
    // unlike a choice for one voice of a multi.
    EXPECT_FALSE(mManager.IsModified());
    mPanel->StepVoicePreset(0, 1);
    EXPECT_EQ(mManager.GetCurrentPreset().mId.mName, "Low");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Low"}));
    EXPECT_EQ(mManager.mLoads, (std::vector<std::string>{"Deep/0>0", "Low/0>0"}));

    // No other preset loads: each is tried once, and the current one stays shown.
    mManager.mLoadSucceeds = false;
    // Going back from Low, the panel tries Deep, then Warm, and reaches the start of the list. Two
    // tries give two log lines, and Low stays both current and shown.
    mPanel->StepVoicePreset(0, -1);
    EXPECT_EQ(mManager.GetCurrentPreset().mId.mName, "Low");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Low"}));
    EXPECT_EQ(loader.GetShownPreset().mName, "Low");
    EXPECT_EQ(log.Matching("could not load").size(), 2u);
    EXPECT_EQ(mManager.mLoads, (std::vector<std::string>{"Deep/0>0", "Low/0>0", "Deep/0>0", "Warm/0>0"}));
    // Low is the last preset, so this step has no neighbour to try and the number of loads stays
    // at 4.
    mPanel->StepVoicePreset(0, 1);
    EXPECT_EQ(mManager.mLoads.size(), 4u);
    EXPECT_EQ(loader.GetShownPreset().mName, "Low");
    EXPECT_FALSE(mManager.IsModified());
}

TEST_F(PresetMultiLoaderTest, ResetAfterTheConfirmation)
{
    // With a reset name, the reset is an ordinary load of that preset on child 1. With an empty
    // one, the child's parameters are reset while loading is on, and the voice ends up without a
    // name.
    const struct
    {
        std::string mResetName;
        std::vector<std::string> mLoads;
        std::vector<std::string> mResets;
        std::string mShown;
    } cases[] = {
        {"Init", {"Init/0>1"}, {}, "Init"},
        {"", {}, {"0>1 loading"}, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mResetName);
        // The same popup serves both rounds, so its flag is cleared to make sure that the second
        // round really opens it.
        mPopup.mShown = false;
        Build({"Pad", "Bass"}, kModeMulti, c.mResetName, true);
        mManager.mLoads.clear();
        mManager.mResets.clear();
        UI::SmartComponent& reset = *mPanel->GetVoices()[1].mReset;
        mPanel->onSmartComponentClicked(reset, Event(reset));
        ASSERT_TRUE(mPopup.mShown);
        EXPECT_EQ(mPopup.mMessage, "Are you sure you want to reset this voice?");
        EXPECT_EQ(mPopup.mRows[0].mText, "Reset");
        EXPECT_EQ(mPopup.mRows[1].mText, "Cancel");
        // Row 1 is Cancel and must leave the manager untouched. The button is then clicked again,
        // since the reset needs a new question before row 0 can confirm it.
        mPopup.Press(1);
        EXPECT_TRUE(mManager.mLoads.empty());
        EXPECT_TRUE(mManager.mResets.empty());
        mPanel->onSmartComponentClicked(reset, Event(reset));
        mPopup.Press(0);
        EXPECT_EQ(mManager.mLoads, c.mLoads);
        EXPECT_EQ(mManager.mResets, c.mResets);
        EXPECT_EQ(mPanel->GetVoices()[1].mLoader->GetText(), c.mShown);
        // The loading flag was on during the parameter reset and has to be off again when the
        // reset is over.
        EXPECT_FALSE(mManager.mLoading);
        mPanel.reset();
    }
}

TEST_F(PresetMultiLoaderTest, AResetWithoutTheMessagePopupIsRefused)
{
    // Without reset buttons Build leaves the message popup out, and the panel accepts that. The
    // popup is missed only when a reset is asked for.
    Build({"Pad"});
    try
    {
        mPanel->AskResetVoice(0);
        ADD_FAILURE() << "asked";
    }
    catch (const std::runtime_error& inError)
    {
        EXPECT_STREQ(inError.what(),
                     "PresetMultiLoaderComponent: MessagePopup not found. (Required if you have Reset buttons)");
    }
    EXPECT_FALSE(mPopup.mShown);
}

// Paths of the files below inRoot.
std::vector<std::string> FilesBelow(const std::filesystem::path& inRoot)
{
    std::vector<std::string> files;
    // The walk goes into subfolders, so callers needn't know where a preset is written. Its order
    // is not specified, which is why they count the files or read a lone one.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(inRoot))
        if (entry.is_regular_file())
            files.push_back(entry.path().string());
    return files;
}

TEST_F(PresetMultiLoaderTest, ASaveButtonSavesItsVoiceAsAPresetOfItsOwn)
{
    ::Talvesk::Test::TempDir root("kv-multisave");
    // The root folder has to be set before the save, so that the file goes into the temporary
    // folder that the test searches.
    mManager.SetPresetsRootFolder(root.Path().string());
    Build({"Pad", "Bass"}, kModeMulti, {}, false, true);
    // Voices of an instrument whose children's parameters carry "Voice<n>_" prefixes.
    PresetData current = mManager.GetCurrentPreset();
    for (PresetDataId& part : current.mPartIds)
        part.mInstrumentId = 13;
    // The loop changed a copy, so it is handed back to the manager and the panel is told to read
    // its voices again. Otherwise they would keep the identities from Build.
    mManager.SetCurrent(current);
    mPanel->OnCurrentPresetChanged();
    // The two voices have different values, 0.25 and 0.75, so the saved file shows whose parameter
    // was taken.
    mManager.Wrapper().mParams = {{1, {"Voice1_Cutoff", 0, 0.25f}}, {2, {"Voice2_Cutoff", 1, 0.75f}}};
    mManager.Wrapper().mOrder = {1, 2};

    UI::SmartComponent& save = *mPanel->GetVoices()[1].mSave;
    mPanel->onSmartComponentClicked(save, Event(save));
    // The panel makes itself the popup's listener when it opens it, and passes the voice number
    // counted from 1, so voice index 1 arrives as 2.
    EXPECT_EQ(mSavePopup.GetListener(), mPanel.get());
    EXPECT_EQ(mSavePopup.GetNumber(), 2);
    EXPECT_EQ(mSavePopup.GetPresetToSave().mName, "Bass");

    // Cancelled: nothing written, nobody told.
    mSavePopup.Cancel();
    EXPECT_TRUE(FilesBelow(root.Path()).empty());
    mPanel->onSmartComponentClicked(save, Event(save));
    PresetDataId confirmed = mSavePopup.GetPresetToSave();
    confirmed.mName = "Deep Bass";
    confirmed.mPack = "Mine";
    mManager.mLoads.clear();
    // The answer is given straight to the panel, with the identity that the popup proposed and a
    // new name and pack.
    mPanel->PopupSaveOk(confirmed, true);

    const std::vector<std::string> files = FilesBelow(root.Path());
    // An assertion, not an expectation, because the next lines read files[0].
    ASSERT_EQ(files.size(), 1u);
    PresetData saved;
    ASSERT_TRUE(PresetData::ReadPresetFile(files[0], saved, 0));
    EXPECT_EQ(saved.mId.mName, "Deep Bass");
    EXPECT_EQ(saved.mId.mPack, "Mine");
    // The voice came out of a multi preset but is stored as a single without parts, so it can be
    // loaded on a voice again.
    EXPECT_EQ(saved.mId.mMode, kModeSingle);
    EXPECT_TRUE(saved.mPartIds.empty());
    // Voice 2's settings, stored as those of a first voice.
    EXPECT_EQ(saved.mParamValues, (std::map<std::string, float>{{"Voice1_Cutoff", 0.75f}}));
    // The saved preset is then what the voice's group plays.
    EXPECT_EQ(mManager.mLoads, std::vector<std::string>{"Deep Bass/0>1"});
    EXPECT_EQ(Names()[1], "Deep Bass");

    // A confirmed identity without a name or a bank saves nothing.
    for (const PresetDataId& unnamed : {PresetDataId("", "Mine"), PresetDataId("Other", "")})
    {
        // The count of 1 below is the file from the earlier save. An empty name or pack must
        // neither add a file nor load anything on the group.
        mManager.mLoads.clear();
        mPanel->PopupSaveOk(unnamed, true);
        EXPECT_EQ(FilesBelow(root.Path()).size(), 1u);
        EXPECT_TRUE(mManager.mLoads.empty());
    }
}

TEST_F(PresetMultiLoaderTest, SaveButtonsNeedTheSavePopup)
{
    try
    {
        // The error comes at the end of Build, when the popups are looked up. mPanel is already
        // set by then, which is why it is cleared before the next Build.
        Build({"Pad"}, kModeMulti, {}, false, true, false);
        ADD_FAILURE() << "built without the save popup";
    }
    catch (const CException& inError)
    {
        EXPECT_NE(std::string(inError.what()).find("Mandatory component PresetSavePopup not found."),
                  std::string::npos)
            << inError.what();
    }
    // Without save buttons no popup is needed.
    mPanel.reset();
    Build({"Pad"}, kModeMulti, {}, false, false, false);
    EXPECT_EQ(mPanel->GetVoices().size(), 1u);
    // A panel that goes before the answer is not told.
    mPanel.reset();
    Build({"Pad"}, kModeMulti, {}, false, true);
    UI::SmartComponent& save = *mPanel->GetVoices()[0].mSave;
    mPanel->onSmartComponentClicked(save, Event(save));
    // The panel goes while the popup is still open on its behalf. It has to withdraw as listener,
    // or the popup would keep a pointer to a destroyed object.
    mPanel.reset();
    EXPECT_EQ(mSavePopup.GetListener(), nullptr);
    // With no listener left, confirming has nobody to tell and must simply return.
    mSavePopup.Confirm();
}

TEST(PresetMultiLoaderBuildTest, EveryVoiceNeedsItsLoader)
{
    juce::ScopedJuceInitialiser_GUI gui;
    IPresetManager manager;
    PresetMultiLoaderAttributes attributes;
    attributes.mNbChild = 2;
    PresetMultiLoaderComponent panel("Multi", manager, 0, attributes);
    // Two children are announced but one loader is added, so the search succeeds for number 1 and
    // has to fail by name for number 2.
    panel.AddChild(new PresetLoaderComponent("PresetMultiLoader_Preset_Single1", manager, PresetPopupMenu::kListAll, true));
    try
    {
        panel.UpdateAfterChildrenLoading();
        ADD_FAILURE() << "built";
    }
    catch (const CException& inError)
    {
        EXPECT_NE(std::string(inError.what()).find(
                      "The PresetLoaderComponent has not been defined - PresetMultiLoader_Preset_Single2"),
                  std::string::npos)
            << inError.what();
    }
}

TEST(PresetMultiLoaderBuildTest, Attributes)
{
    const struct
    {
        // "nb-child" is required, while a missing "single-type" becomes "single" and a missing
        // reset name stays empty. In the row that throws, the three values between are not
        // compared.
        std::string mAttributes;
        int32_t mNbChild;
        std::string mSingleType;
        std::string mReset;
        bool mThrows;
    } cases[] = {
        {"nb-child=\"4\"", 4, "single", "", false},
        {"nb-child=\"2\" single-type=\"voice\" reset-preset-name=\"Init\"", 2, "voice", "Init", false},
        {"single-type=\"voice\"", 0, "", "", true},
    };
    for (const auto& c : cases)
    {
        std::string text = "<presetmultiloader title=\"M\" " + c.mAttributes + "/>";
        // rapidxml parses in place: it needs a writable, zero-terminated buffer, and its nodes
        // point into it. The text is therefore declared before the document and must not change
        // while the document is used.
        text.push_back('\0');
        rapidxml::xml_document<char> document;
        document.parse<0>(text.data());
        UI::SShared shared;
        try
        {
            const auto read = PresetMultiLoaderComponent::ReadAttributes(*document.first_node(), shared);
            // Reached only when nothing was thrown, so a row that should throw fails here. The
            // check in the handler covers the opposite case.
            EXPECT_FALSE(c.mThrows) << c.mAttributes;
            EXPECT_EQ(read.mNbChild, c.mNbChild);
            EXPECT_EQ(read.mSingleType, c.mSingleType);
            EXPECT_EQ(read.mResetPresetName, c.mReset);
        }
        catch (const CException& inError)
        {
            EXPECT_TRUE(c.mThrows) << c.mAttributes << ": " << inError.what();
            EXPECT_NE(std::string(inError.what()).find("nb-child"), std::string::npos) << inError.what();
        }
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
