// The macro content panel over a recording mapping side: selecting entries (click, shift-click
// range, ctrl-click), deleting them by menu and by key, Ctrl+A, the labels with their part
// prefix, the add-destination mode and its end when the panel hides, and the envelope gesture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MappingTestRig.h"
#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/ScriptedMenu.h"
#include "testsupport/wrapper/FakeMacroContentSource.h"
#include "wrapperlib/src/Macros/MacroContentPanel.h"

namespace Talvesk::WrapperLib
{
namespace
{
namespace UI = JuceTalveskLib::DeclarativeUI;
using JuceTalveskLib::Button;

class MacroContentPanelTest : public ::testing::Test
{
public:
    // inCount entries: parameter 100 + k named "Param k" in slot 0, minimum 200 + k.
    void Build(size_t inCount)
    {
        for (size_t k = 1; k <= inCount; ++k)
        {
            mSource.mEntries.push_back({static_cast<int32_t>(100 + k), 0, "Param " + std::to_string(k),
                                        static_cast<int32_t>(200 + k)});
            mPanel.AddChild(new Button("Macro Container " + std::to_string(k), true));
            auto* envelope = new UI::SmartComponent("Macro Envelope " + std::to_string(k) + " Editor");
            envelope->AddChild(new UI::SmartComponent("Point " + std::to_string(k)));
            mPanel.AddChild(envelope);
        }
        mPanel.AddChild(new Button("Panel Macro Add Destination", true));
        UI::SShared shared;
        mPanel.InitAfterAllGUILoaded(shared);
        mPanel.Refresh();
    }
    Button& Container(int inNumber)
    {
        return dynamic_cast<Button&>(*mPanel.GetChild("Macro Container " + std::to_string(inNumber), false));
    }
    Button& AddButton() { return dynamic_cast<Button&>(*mPanel.GetChild("Panel Macro Add Destination", false)); }
    juce::MouseEvent Event(juce::Component& inComponent, juce::ModifierKeys inMods = {}) const
    {
        const juce::Time now;
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, inMods, 0.0f, 0.0f, 0.0f,
                                0.0f, 0.0f, &inComponent, &inComponent, now, {}, now, 1, false);
    }
    // A plain or ctrl click toggles the button itself before the panel hears it; a shift click
    // leaves that to the panel.
    void Click(int inNumber, juce::ModifierKeys inMods = {})
    {
        Button& container = Container(inNumber);
        if (!inMods.isShiftDown())
            container.SetToggleState(!container.GetToggleState());
        mPanel.onSmartComponentClicked(container, Event(container, inMods));
    }
    std::vector<int32_t> Toggled() const
    {
        std::vector<int32_t> numbers;
        for (int32_t index : mPanel.GetToggledEntries())
            numbers.push_back(index + 1);
        return numbers;
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    ::Talvesk::Test::ScriptedMenu mMenu;
    ::Talvesk::Test::FakeMacroContentSource mSource;
    MacroContentPanel mPanel{"Macro Content", mSource};
};

TEST_F(MacroContentPanelTest, ClickShiftClickAndCtrlClickSelect)
{
    Build(8);
    Click(2);
    EXPECT_EQ(Toggled(), (std::vector<int32_t>{2}));
    EXPECT_EQ(mPanel.GetAnchor(), 1);
    Click(5, juce::ModifierKeys(juce::ModifierKeys::shiftModifier));
    EXPECT_EQ(Toggled(), (std::vector<int32_t>{2, 3, 4, 5}));
    Click(7, juce::ModifierKeys(juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ(Toggled(), (std::vector<int32_t>{2, 3, 4, 5, 7}));
    EXPECT_EQ(mSource.mCalls, (std::vector<std::string>{"select 1", "select 4", "select 6"}));
    // A plain click keeps only the clicked entry.
    Click(3);
    Click(3);
    EXPECT_EQ(Toggled(), (std::vector<int32_t>{3}));
    EXPECT_EQ(mPanel.GetAnchor(), 2);
}

TEST_F(MacroContentPanelTest, DeleteByMenuAndByKey)
{
    ::Talvesk::Test::LogCapture log("gui info\n");
    Build(5);
    Click(2);
    Click(4, juce::ModifierKeys(juce::ModifierKeys::ctrlModifier));
    mSource.mCalls.clear();
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    // On a toggled entry: every toggled entry, in index order.
    mPanel.onSmartComponentClicked(Container(4), Event(Container(4), right));
    ASSERT_EQ(mMenu.OpenCount(), 1u);
    ASSERT_EQ(mMenu.Last().mItems.size(), 1u);
    EXPECT_EQ(mMenu.Last().mItems[0].mText, "Delete");
    ASSERT_TRUE(mMenu.Choose(MacroContentPanel::kDeleteItem));
    EXPECT_EQ(mSource.mCalls, (std::vector<std::string>{"select -1", "delete 1", "select -1", "delete 3"}));
    EXPECT_EQ(log.Matching("Right-Click - Delete Mapping 4").size(), 1u);
    // On an entry that is not toggled: that one only; a dismissed menu deletes nothing.
    mSource.mCalls.clear();
    Click(1);
    mSource.mCalls.clear();
    mPanel.onSmartComponentClicked(Container(5), Event(Container(5), right));
    ASSERT_TRUE(mMenu.Dismiss());
    mPanel.onSmartComponentClicked(Container(5), Event(Container(5), right));
    ASSERT_TRUE(mMenu.Choose(MacroContentPanel::kDeleteItem));
    EXPECT_EQ(mSource.mCalls, (std::vector<std::string>{"select -1", "delete 4"}));

    // Delete and Backspace delete the toggled entries.
    Click(3);
    mSource.mCalls.clear();
    EXPECT_TRUE(mPanel.keyPressed(juce::KeyPress(juce::KeyPress::backspaceKey)));
    EXPECT_EQ(mSource.mCalls, (std::vector<std::string>{"select -1", "delete 2"}));
    EXPECT_FALSE(mPanel.keyPressed(juce::KeyPress('x')));
}

TEST_F(MacroContentPanelTest, CtrlATogglesEveryEntryToTheOppositeOfTheFirst)
{
    Build(4);
    const juce::KeyPress ctrlA('a', juce::ModifierKeys(juce::ModifierKeys::ctrlModifier), 'a');
    Click(3);
    EXPECT_TRUE(mPanel.keyPressed(ctrlA));
    EXPECT_EQ(Toggled(), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_TRUE(mPanel.keyPressed(ctrlA));
    EXPECT_TRUE(Toggled().empty());
    // Without the modifier, "a" is not the panel's.
    EXPECT_FALSE(mPanel.keyPressed(juce::KeyPress('a')));
}

TEST_F(MacroContentPanelTest, LabelsAndTheSelectedParameter)
{
    Build(3);
    mSource.mEntries[0] = {101, 2, "Cutoff", 201};
    mSource.mEntries[1] = {102, 0, "Volume", 202};
    mSource.mEntries[2] = {-1, 1, "Unmapped", 203};
    mSource.mSelectedParam = 102;
    const struct
    {
        bool mPrefix;
        std::vector<std::string> mLabels;
    } cases[] = {{true, {"P2 Cutoff", "Volume", ""}}, {false, {"Cutoff", "Volume", ""}}};
    for (const auto& c : cases)
    {
        mSource.mPrefix = c.mPrefix;
        mPanel.Refresh();
        for (int k = 1; k <= 3; ++k)
        {
            EXPECT_EQ(Container(k).GetText(), c.mLabels[static_cast<size_t>(k - 1)]) << k;
            EXPECT_EQ(Container(k).isVisible(), !c.mLabels[static_cast<size_t>(k - 1)].empty()) << k;
        }
        EXPECT_EQ(Toggled(), (std::vector<int32_t>{2}));
    }
    // Without a current macro every container is hidden.
    mSource.mHasMacro = false;
    mPanel.Refresh();
    for (int k = 1; k <= 3; ++k)
        EXPECT_FALSE(Container(k).isVisible());
}

TEST_F(MacroContentPanelTest, AddDestinationModeEndsWhenThePanelHides)
{
    Build(2);
    mSource.mPage = 2;
    std::vector<int> opened;
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(mPanel.GetSignal("OpenEditViewPanel", entry));
    boost::any_cast<UI::Signal<void(int)>*>(entry.mValue)->connect([&](int inPage) { opened.push_back(inPage); });

    AddButton().SetToggleState(true);
    mPanel.onSmartComponentClicked(AddButton(), Event(AddButton()));
    EXPECT_TRUE(mSource.mAddMode);
    EXPECT_EQ(opened, (std::vector<int>{2}));
    mPanel.ShowingChanged(false);
    EXPECT_FALSE(mSource.mAddMode);
    EXPECT_FALSE(AddButton().GetToggleState());

    // Clicked again while adding: the mode ends.
    mPanel.onSmartComponentClicked(AddButton(), Event(AddButton()));
    AddButton().SetToggleState(true);
    mPanel.onSmartComponentClicked(AddButton(), Event(AddButton()));
    EXPECT_FALSE(mSource.mAddMode);
    EXPECT_FALSE(AddButton().GetToggleState());
}

TEST_F(MacroContentPanelTest, AnEnvelopeEditIsOneGestureOnTheEntrysMinimum)
{
    Build(3);
    UI::SmartComponent& point = *mPanel.GetChild("Point 3", true);
    mPanel.OnMouseDown(point, Event(point));
    mPanel.OnMouseUp(point, Event(point));
    // Elsewhere in the panel: no gesture.
    mPanel.OnMouseDown(Container(1), Event(Container(1)));
    mPanel.OnMouseUp(Container(1), Event(Container(1)));
    EXPECT_EQ(mSource.mCalls, (std::vector<std::string>{"begin 203 from 11", "end 203 from 11"}));
}

TEST(MappingManagerMacroSourceTest, TheEditedMacrosEntriesOverTheMappingManager)
{
    juce::ScopedJuceInitialiser_GUI gui;
    ::Talvesk::Test::MappingTestRig rig(::Talvesk::Test::StandardMappingFile());
    ASSERT_TRUE(rig.Start());
    ParamMappingMgr& manager = *rig.mMgr;
    manager.SetMapping(rig.Id("__Macro1"), rig.Id("Cutoff"), 0);
    manager.SetMapping(rig.Id("__Macro1"), rig.Id("Resonance"), 1);
    MappingManagerMacroSource source(manager);

    bool hasMacro = false;
    const auto entries = source.GetCurrentMacroEntries(hasMacro);
    ASSERT_TRUE(hasMacro);
    ASSERT_GE(entries.size(), 3u);
    EXPECT_EQ(entries[0].mParamId, rig.Id("Cutoff"));
    EXPECT_EQ(entries[1].mParamId, rig.Id("Resonance"));
    EXPECT_EQ(entries[2].mParamId, -1);
    EXPECT_EQ(entries[0].mMinParamId, rig.Id("Macro1_MinValue1"));
    EXPECT_EQ(entries[0].mSlot, 0);
    EXPECT_FALSE(entries[0].mName.empty());

    // The panel over the manager: the manager points at it while it lives.
    {
        MacroContentPanel panel("Macro Content", source);
        EXPECT_EQ(manager.GetMacroPanel(), &panel);
    }
    EXPECT_EQ(manager.GetMacroPanel(), nullptr);

    source.DeleteEntry(1);
    EXPECT_EQ(rig.Stored("Macro1_Mapped2"), -1);
    EXPECT_EQ(rig.Stored("Macro1_Mapped1"), rig.Id("Cutoff"));

    source.BeginAddDestination();
    EXPECT_TRUE(source.IsAddDestinationMode());
    source.SelectMapping(1);
    EXPECT_EQ(source.GetSelectedParam(), 1);
    source.LeaveAddDestination();
    EXPECT_FALSE(source.IsAddDestinationMode());
    EXPECT_EQ(source.GetSelectedParam(), -1);
}

TEST(MacroContentPanelBuildTest, MissingWidgetsFailTheBuild)
{
    juce::ScopedJuceInitialiser_GUI gui;
    ::Talvesk::Test::FakeMacroContentSource source;
    source.mEntries = {{101, 0, "A", 201}};
    const struct
    {
        bool mContainer;
        bool mEnvelope;
        std::string mError;
    } cases[] = {{false, true, "Error in MacroContentPanel mButton"},
                 {true, false, "Error in MacroContentPanel mMacroEnv"},
                 {true, true, "Error in MacroContentPanel mAddDestination"}};
    for (const auto& c : cases)
    {
        MacroContentPanel panel("Macro Content", source);
        EXPECT_EQ(source.mPanel, &panel);
        if (c.mContainer)
            panel.AddChild(new Button("Macro Container 1", true));
        if (c.mEnvelope)
            panel.AddChild(new UI::SmartComponent("Macro Envelope 1 Editor"));
        UI::SShared shared;
        try
        {
            panel.InitAfterAllGUILoaded(shared);
            ADD_FAILURE() << c.mError;
        }
        catch (const CException& inError)
        {
            EXPECT_NE(std::string(inError.what()).find(c.mError), std::string::npos) << inError.what();
        }
        EXPECT_FALSE(panel.IsInitialised());
    }
    EXPECT_EQ(source.mPanel, nullptr);
}
} // namespace
} // namespace Talvesk::WrapperLib
