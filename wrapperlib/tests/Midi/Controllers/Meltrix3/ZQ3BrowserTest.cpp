#include "wrapperlib/src/Midi/Controllers/Meltrix3/ZQ3Browser.h"

#include <gtest/gtest.h>

#include <boost/signals2/signal.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "testsupport/src/LogCapture.h"
#include "wrapperlib/src/Midi/Controllers/SysexShared.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/tests/Midi/Controllers/SysexTestRig.h"

namespace Talvesk::WrapperLib
{
namespace
{
using Bytes = std::vector<uint8_t>;
using SysexTest::NamedSlot;

// The global colour message: identifier 0, field 0 the colour.
Bytes GlobalColour(uint8_t inRed, uint8_t inGreen, uint8_t inBlue)
{
    return {0, 0, inRed, inGreen, inBlue, 0};
}

JuceTalveskLib::PresetData TwoPartMulti()
{
    JuceTalveskLib::PresetData preset;
    preset.mId.mMode = JuceTalveskLib::kModeMulti;
    preset.mId.mInstrumentId = 60;
    preset.mPartIds.resize(2);
    preset.mPartIds[0].mInstrumentId = 5;
    preset.mPartIds[1].mInstrumentId = 9;
    return preset;
}

struct BrowserRig : SysexTest::SysexRig
{
    BrowserRig() : mBrowser(Add<ZQ3Browser>("browser", *mManager))
    {
        Built();
        mBrowser.mStateChanged.connect([this](int inState) { mStates.push_back(inState); });
        ClearSent();
    }
    ZQ3Browser& mBrowser;
    std::vector<int> mStates;
};

TEST(ZQ3Browser, HistoryGoesBackOneStateAtATime)
{
    BrowserRig rig;
    EXPECT_EQ(rig.mManager->GetControllerBrowser(), &rig.mBrowser);
    for (const int state : {2, 3, 4})
        rig.mBrowser.SetState(state, false);
    EXPECT_EQ(rig.mBrowser.GetHistory(), (std::deque<int>{0, 2, 3}));

    const auto undo = NamedSlot<void()>(rig.mBrowser, "UndoState");
    for (const int expected : {3, 2, 0})
    {
        undo();
        EXPECT_EQ(rig.mBrowser.GetState(), expected);
    }
    EXPECT_TRUE(rig.mBrowser.GetHistory().empty());
    EXPECT_EQ(rig.mStates, (std::vector<int>{2, 3, 4, 3, 2, 0}));

    // In state 0 a further undo releases the controller, or shows the loaded preset again.
    rig.mWorld.mIds["HardwareSendSoftConnect"] = 7;
    undo();
    EXPECT_EQ(rig.mBrowser.GetState(), 0);
    EXPECT_FALSE(rig.mManager->IsSoftConnected());
    rig.mManager->SetShownPresetDiffers(true);
    rig.mWorld.mCurrent.mId.mName = "Loaded";
    EXPECT_TRUE(rig.mBrowser.UndoState());
    EXPECT_FALSE(rig.mManager->IsShownPresetDifferent());
    EXPECT_EQ(rig.mManager->GetShownPreset().mId.mName, "Loaded");
}

TEST(ZQ3Browser, StateTransitionsAsATable)
{
    struct Case
    {
        std::vector<int> mSteps;
        std::deque<int> mHistory;
        std::vector<int> mEmitted;
    };
    const Case cases[] = {
        {{2, 0}, {}, {2, 0}},       // entering 0 empties the way back
        {{4, 4}, {0}, {4}},         // the current state again records and emits nothing
        {{5, 1, 4}, {0, 5, 1}, {5, 1, 4}},
        {{6, -1}, {}, {}},          // outside 0..5: logged, nothing changes
    };
    for (const Case& c : cases)
    {
        BrowserRig rig;
        const ::Talvesk::Test::LogCapture log("controllers error\n");
        for (const int state : c.mSteps)
            rig.mBrowser.SetState(state, false);
        EXPECT_EQ(rig.mBrowser.GetHistory(), c.mHistory);
        EXPECT_EQ(rig.mStates, c.mEmitted);
        if (c.mSteps.front() == 6)
        {
            EXPECT_EQ(rig.mBrowser.GetState(), 0);
            EXPECT_TRUE(!log.Matching("[ZQ3Browser] Trying to set a state that does not exists. 6").empty());
        }
    }
    BrowserRig rig;
    rig.mBrowser.SetState(2, false);
    rig.mBrowser.SetState(0, false);
    EXPECT_TRUE(rig.mBrowser.UndoState()); // state 0: never back to 2
    EXPECT_EQ(rig.mBrowser.GetState(), 0);
}

TEST(ZQ3Browser, GlobalColourIsSentOnlyWhenItChanges)
{
    BrowserRig rig;
    // Still neutral in state 0 of a single preset: nothing is sent.
    rig.mBrowser.OnControlledPartChanged(0);
    EXPECT_TRUE(rig.mWorld.Sent().empty());
    EXPECT_EQ(rig.mBrowser.GetGlobalColour(), 0xFF00BCFAu);

    // The edit colour is only stored outside state 5 and sent on entering it.
    NamedSlot<void(int)>(rig.mBrowser, "SetEditPresetControl")(1);
    EXPECT_TRUE(rig.mWorld.Sent().empty());
    NamedSlot<void()>(rig.mBrowser, "EnterEditPresetState")();
    // 0x2A, 0xFF, 0x86 through the colour factor.
    EXPECT_EQ(rig.mWorld.Sent(), (std::vector<Bytes>{GlobalColour(21, 127, 67)}));
    NamedSlot<void(int)>(rig.mBrowser, "SetEditPresetControl")(1);
    EXPECT_EQ(rig.mWorld.Sent().size(), 1u);
    NamedSlot<void(int)>(rig.mBrowser, "SetEditPresetControl")(0);
    EXPECT_EQ(rig.mWorld.Sent().back(), GlobalColour(127, 60, 24));
}

TEST(ZQ3Browser, ControlledPartColours)
{
    struct Case
    {
        bool mTwoPart;
        int mTarget;
        bool mDiffers;
        int mPart;
        int mEmitted;
        const char* mText;
        uint32_t mColour;
    };
    const Case cases[] = {
        {true, 0, false, 2, 2, "ff2aff86", 0xFF2AFF86},
        {true, 0, false, 1, 1, "ffff792f", 0xFFFF792F},
        {false, 0, false, 2, 2, "ff00bcfa", 0xFF00BCFA},
        {true, 0, false, 0, 0, "ff00bcfa", 0xFF00BCFA},
        {true, 0, true, 2, 0, "ff2aff86", 0xFFFFFFFF},
        {false, 2, true, 1, 1, "ff00bcfa", 0xFF2AFF86},
    };
    for (const Case& c : cases)
    {
        BrowserRig rig;
        rig.mWorld.mCurrent = c.mTwoPart ? TwoPartMulti() : JuceTalveskLib::PresetData{};
        rig.mManager->RefreshCurrentPreset(false);
        rig.mWorld.mTarget = c.mTarget;
        rig.mManager->SetShownPresetDiffers(c.mDiffers);
        std::vector<int> slots;
        std::vector<std::string> texts;
        rig.mBrowser.mControlledSlotChanged.connect([&](int inPart) { slots.push_back(inPart); });
        rig.mBrowser.mControlledSlotColorChanged.connect([&](const std::string& inText)
                                                        { texts.push_back(inText); });
        rig.mBrowser.OnControlledPartChanged(c.mPart);
        EXPECT_EQ(slots, std::vector<int>{c.mEmitted}) << c.mPart;
        EXPECT_EQ(texts, std::vector<std::string>{c.mText}) << c.mPart;
        EXPECT_EQ(rig.mBrowser.GetGlobalColour(), c.mColour) << c.mPart;
    }
}

TEST(ZQ3Browser, ConfirmingTheRemovalOfPart2)
{
    BrowserRig rig;
    rig.mBrowser.NavigationHook3();
    HardwareEvent turn = HardwareEvent::Of(HardwareEvent::kBrowseTurn, 3);
    HardwareEvent press = HardwareEvent::Of(HardwareEvent::kBrowseClick);
    press.mFlag = true;
    HardwareEvent release = HardwareEvent::Of(HardwareEvent::kBrowseClick);
    EXPECT_TRUE(rig.mBrowser.DispatchEvent(turn));
    EXPECT_TRUE(rig.mBrowser.DispatchEvent(press));
    EXPECT_EQ(rig.mBrowser.GetState(), 3);
    EXPECT_TRUE(rig.mBrowser.DispatchEvent(release));
    EXPECT_EQ(rig.mBrowser.GetState(), 0);
    EXPECT_TRUE(rig.mBrowser.GetHistory().empty());
    EXPECT_EQ(std::count(rig.mWorld.mRequests.begin(), rig.mWorld.mRequests.end(),
                         "RemoveSlotOnCurrentPreset 2"),
              1);
    // Outside state 3 the encoder is not the browser's.
    EXPECT_FALSE(rig.mBrowser.DispatchEvent(release));
}

TEST(ZQ3Browser, SoftConnectClearsTheEightButtons)
{
    BrowserRig rig;
    EXPECT_TRUE(rig.mBrowser.DispatchEvent(HardwareEvent::Of(HardwareEvent::kSoftConnect)));
    std::vector<Bytes> expected;
    for (uint8_t id = 1; id <= 8; ++id)
        expected.push_back({id, 0, 0, 0});
    EXPECT_EQ(rig.mWorld.Sent(), expected);
}

TEST(MidiControllerBrowser, TheManagersNotificationsBecomeBrowserSignals)
{
    BrowserRig rig;
    std::vector<std::string> events;
    rig.mBrowser.mLikeChanged.connect([&](int inValue)
                                      { events.push_back("like " + std::to_string(inValue)); });
    rig.mBrowser.mLikedModeChanged.connect(
        [&](int inValue) { events.push_back("liked mode " + std::to_string(inValue)); });
    rig.mBrowser.mRefreshFilters.connect([&] { events.push_back("filters"); });
    rig.mBrowser.mHotswappedSlotChanged.connect(
        [&](int inValue) { events.push_back("hotswap " + std::to_string(inValue)); });
    rig.mBrowser.mSetTextForAddOrReplaceSlot.connect([&](const std::string& inText)
                                                     { events.push_back(inText); });
    EXPECT_TRUE(rig.mManager->SetLiked(true, "Glass"));
    rig.mManager->SetLikedMode(true);
    rig.mManager->RefreshBrowserFilters();
    rig.mWorld.mTarget = 2;
    EXPECT_TRUE(rig.mManager->StartAddingOrReplacingPart(2));
    EXPECT_EQ(rig.mBrowser.GetState(), 2);
    EXPECT_EQ(events, (std::vector<std::string>{"like 1", "liked mode 1", "filters", "hotswap 2",
                                                "Adding Part 2"}));
    // Nothing of the line-form liked message goes to the display.
    for (const Bytes& message : rig.mWorld.Sent())
        EXPECT_NE(message.size(), 0u);
}

TEST(MidiControllerBrowser, APresetShownWhileAStateIsEnteredIsRefused)
{
    BrowserRig rig;
    JuceTalveskLib::PresetData browsed;
    browsed.mId.mName = "Other";
    int shown = 0;
    rig.mBrowser.PresetShown().connect([&] { ++shown; });
    rig.mManager->ShowPreset(browsed, false, false);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(rig.mManager->IsShownPresetDifferent());
    // Entering the filters state, the manager is asked to show a preset: refused.
    rig.mWorld.mOnFilterCategory = [&] { rig.mManager->ShowPreset(browsed, false, false); };
    rig.mBrowser.SetState(1, false);
    EXPECT_EQ(shown, 1);
    // Outside a state change it is shown again.
    rig.mWorld.mOnFilterCategory = nullptr;
    rig.mManager->ShowPreset(browsed, false, false);
    EXPECT_EQ(shown, 2);
}

TEST(MidiControllerBrowser, MessagesLongerThanTheDisplayParameterAreCut)
{
    BrowserRig rig;
    rig.mBrowser.SendSysex(Bytes(300, 0x41));
    ASSERT_EQ(rig.mWorld.Sent().size(), 1u);
    EXPECT_EQ(rig.mWorld.Sent()[0], Bytes(256, 0x41));
    // Without the parameter the message goes nowhere.
    rig.mWorld.mIds.erase("Hardware Display");
    rig.ClearSent();
    rig.mBrowser.SendSysex(Bytes(3, 1));
    EXPECT_TRUE(rig.mWorld.Sent().empty());
}

TEST(ZQ3Browser, LeavingAndEnteringAskTheManager)
{
    BrowserRig rig;
    NamedSlot<void(int)>(rig.mBrowser, "SetCurrentFilterCategory")(3);
    {
        const ::Talvesk::Test::LogCapture log("controllers error\n");
        NamedSlot<void(int)>(rig.mBrowser, "SetCurrentFilterCategory")(6);
        EXPECT_TRUE(!log.Matching("[ZQ3Browser] Trying to set a filter category that does not exists. 6").empty());
    }
    rig.mBrowser.SetState(1, false);
    EXPECT_TRUE(rig.mManager->IsBrowsing());
    EXPECT_EQ(rig.mWorld.mRequests.back(), "SetFilterCategory 3");
    rig.mBrowser.SetState(0, false);
    EXPECT_FALSE(rig.mManager->IsBrowsing());
    EXPECT_NE(std::find(rig.mWorld.mRequests.begin(), rig.mWorld.mRequests.end(),
                        "LoadFirstResult"),
              rig.mWorld.mRequests.end());

    // Replacing a part keeps its preset, and an undo out of state 2 loads it back.
    rig.mWorld.mTarget = 1;
    rig.mWorld.mRequests.clear();
    rig.mBrowser.SetHotswappedSlot(1);
    EXPECT_EQ(rig.mBrowser.GetState(), 2);
    EXPECT_EQ(rig.mBrowser.GetPendingPartPreset(), "part.preset");
    rig.mBrowser.UndoState();
    EXPECT_EQ(rig.mBrowser.GetState(), 0);
    EXPECT_NE(std::find(rig.mWorld.mRequests.begin(), rig.mWorld.mRequests.end(),
                        "LoadPartPreset part.preset"),
              rig.mWorld.mRequests.end());
    EXPECT_TRUE(rig.mBrowser.GetPendingPartPreset().empty());
}

TEST(ZQ3Browser, ShortcutAndSettingsSlots)
{
    BrowserRig rig;
    ParameterDescriptor shortcuts;
    shortcuts.mName = "ControlPartShortcuts";
    rig.mWorld.mParams.AddParam(40, shortcuts);
    rig.mWorld.mIds["ControlPartShortcuts"] = 40;
    NamedSlot<void(int, int)>(rig.mBrowser, "PartShortcutPressed")(1, 1);
    EXPECT_FLOAT_EQ(rig.mWorld.mParams.GetParamFloatValue(40), 1.f);
    EXPECT_TRUE(rig.mManager->IsEditingPart());
    EXPECT_EQ(rig.mManager->GetEditedPart(), 1);
    NamedSlot<void(int, int)>(rig.mBrowser, "PartShortcutPressed")(5, 0);
    EXPECT_FLOAT_EQ(rig.mWorld.mParams.GetParamFloatValue(40), 0.f);
    EXPECT_FALSE(rig.mManager->IsEditingPart());
    EXPECT_EQ(rig.mManager->GetEditedPart(), 1); // parts other than 0 and 1 are not kept

    NamedSlot<void(int)>(rig.mBrowser, "SplitShortcutPressed")(1);
    NamedSlot<void(int)>(rig.mBrowser, "SplitShortcutPressed")(0);
    const std::vector<std::string> split(rig.mWorld.mRequests.end() - 2, rig.mWorld.mRequests.end());
    EXPECT_EQ(split, (std::vector<std::string>{"SetSplitPointMode 1", "SetSplitPointMode 0"}));

    // Keyboard settings colours: neutral on a single preset, by part on a two-part multi.
    NamedSlot<void()>(rig.mBrowser, "EnterKeyboardSettingsState")();
    EXPECT_EQ(rig.mBrowser.GetState(), 4);
    NamedSlot<void(int)>(rig.mBrowser, "SetKeyboardSettingsSlot")(1);
    EXPECT_EQ(rig.mBrowser.GetGlobalColour(), 0xFF00BCFAu);
    rig.mWorld.mCurrent = TwoPartMulti();
    rig.mManager->RefreshCurrentPreset(false);
    NamedSlot<void(int)>(rig.mBrowser, "SetKeyboardSettingsSlot")(1);
    EXPECT_EQ(rig.mBrowser.GetGlobalColour(), 0xFF2AFF86u);
    NamedSlot<void(int)>(rig.mBrowser, "SetKeyboardSettingsSlot")(0);
    EXPECT_EQ(rig.mBrowser.GetGlobalColour(), 0xFFFF792Fu);
}

TEST(MidiControllerBrowser, ShowPresetInfoPublishesTheShownPreset)
{
    BrowserRig rig;
    rig.mWorld.mCurrent = TwoPartMulti();
    rig.mWorld.mCurrent.mId.mName = "Duo";
    rig.mWorld.mCurrent.mId.mIsFavorite = true;
    rig.mWorld.mTarget = 2;
    std::vector<std::string> events;
    rig.mBrowser.mLikeChanged.connect([&](int inValue)
                                      { events.push_back("like " + std::to_string(inValue)); });
    rig.mBrowser.mLoadedPresetName.connect([&](const std::string& inName)
                                           { events.push_back("name " + inName); });
    rig.mBrowser.mPresetMultiChanged.connect(
        [&](int inValue) { events.push_back("multi " + std::to_string(inValue)); });
    rig.mBrowser.mSetTextAddPartButton.connect([&](const std::string& inText)
                                               { events.push_back("button " + inText); });
    rig.mBrowser.mShowSlotControls.connect(
        [&](int inValue) { events.push_back("slots " + std::to_string(inValue)); });
    rig.mManager->RefreshCurrentPreset(false);
    EXPECT_EQ(events, (std::vector<std::string>{"like 1", "name Duo", "multi 1", "button PART 2",
                                                "slots 1"}));
}

TEST(MidiControllerBrowser, SlotErrorsAreLoggedOnceAndGoNoFurther)
{
    BrowserRig rig;
    const ::Talvesk::Test::LogCapture log("controllers error\n");
    EXPECT_NO_THROW(NamedSlot<void(const std::string&)>(rig.mBrowser, "SetColor")("zz"));
    EXPECT_EQ(log.Matching("Attribute color malformed").size(), 1u);

    // A host error inside a slot, run directly or by a signal connected to it, ends in the
    // slot; the next call goes through.
    const auto next = NamedSlot<void()>(rig.mBrowser, "SelectNextPreset");
    boost::signals2::signal<void()> emitter;
    emitter.connect(next);
    rig.mWorld.mNoBrowserController = true;
    EXPECT_NO_THROW(next());
    EXPECT_NO_THROW(emitter());
    EXPECT_EQ(log.Matching("SelectNextPreset: The preset Browser Controller hasn't been created "
                           "yet")
                  .size(),
              2u);
    rig.mWorld.mNoBrowserController = false;
    rig.mWorld.mRequests.clear();
    emitter();
    EXPECT_EQ(rig.mWorld.mRequests.front(), "BrowsePresetAt 1");
}
} // namespace
} // namespace Talvesk::WrapperLib
