// The macro content panel over a recording mapping side: selecting entries (click, shift-click
// range, ctrl-click), deleting them by menu and by key, Ctrl+A, the labels with their part
// prefix, the add-destination mode and its end when the panel hides, and the envelope gesture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MappingTestRig.h"
#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "jucetalvesklib/src/widgets/sliders/ISlider.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/FakeTableControllerGenerator.h"
#include "testsupport/widgets/ScriptedMenu.h"
#include "testsupport/wrapper/FakeMacroContentSource.h"
#include "wrapperlib/src/Macros/MacroContentPanel.h"

namespace Talvesk::WrapperLib
{
namespace
{
namespace UI = JuceTalveskLib::DeclarativeUI;
using JuceTalveskLib::Button;
using JuceTalveskLib::ISlider;

// The widgets of entry inK: its container holding the two range knobs, and its envelope editor
// holding the macro-view slider and one more child.
void AddEntryWidgets(UI::SmartComponent& ioPanel, int inK,
                     UI::IParameterControllerGenerator& inGenerator)
{
    const std::string n = std::to_string(inK);
    // The number in each name is what ties a widget to its entry: lookups go by strings such as
    // "Macro Min 3 Knob", so a renamed widget would no longer be found.
    auto* container = new Button("Macro Container " + n, true);
    // The slot list {-1} starts the knob unbound; the panel replaces the -1 with a real parameter
    // id once it has been initialised and refreshed.
    container->AddChild(new ISlider("Macro Min " + n + " Knob", {}, &inGenerator, {-1}));
    container->AddChild(new ISlider("Macro Max " + n + " Knob", {}, &inGenerator, {-1}));
    ioPanel.AddChild(container);
    auto* envelope = new UI::SmartComponent("Macro Envelope " + n + " Editor");
    envelope->AddChild(new ISlider("Macro Envelope " + n + " Macro View", {}, &inGenerator, {-1}));
    envelope->AddChild(new UI::SmartComponent("Point " + n));
    ioPanel.AddChild(envelope);
}

// Fixture for selection, deletion, labels and modes. Tests drive the panel's handlers directly
// with made-up mouse events and key presses, then compare the toggled entries and the calls
// recorded in mSource.mCalls.
class MacroContentPanelTest : public ::testing::Test
{
public:
    // inCount entries: parameter 100 + k named "Param k" in slot 0, minimum 200 + k. The panel
    // is its own "macroPanel".
    void Build(size_t inCount)
    {
        // Counting starts at 1 because widget names do; the panel's own indices start at 0, so
        // "Macro Container 3" is index 2 in GetToggledEntries, GetAnchor and the recorded calls.
        for (size_t k = 1; k <= inCount; ++k)
        {
            // Fields in order: parameter id, slot, name, minimum parameter id. For k = 3 that is
            // 103, 0, "Param 3", 203.
            mSource.mEntries.push_back({static_cast<int32_t>(100 + k), 0, "Param " + std::to_string(k),
                                        static_cast<int32_t>(200 + k)});
            AddEntryWidgets(mPanel, static_cast<int>(k), mGenerator);
        }
        mPanel.AddChild(new Button("Panel Macro Add Destination", true));
        UI::SShared shared;
        // The add-destination button is looked up in the component registered as "macroPanel", so
        // registering the panel under that name lets one object play both parts.
        shared.mComponents["macroPanel"] = &mPanel;
        // All widgets must be in place by now: initialising throws a CException when an entry's
        // widget, the macro panel or the add button is missing. Refresh comes after it, since it
        // works on the widgets found here.
        mPanel.InitAfterAllGUILoaded(shared);
        mPanel.Refresh();
    }
    Button& Container(int inNumber)
    {
        // Valid only for numbers passed to Build, because the lookup result is dereferenced
        // unchecked. The reference cast throws std::bad_cast if the widget is not a Button.
        return dynamic_cast<Button&>(*mPanel.GetChild("Macro Container " + std::to_string(inNumber), false));
    }
    Button& AddButton() { return dynamic_cast<Button&>(*mPanel.GetChild("Panel Macro Add Destination", false)); }
    juce::MouseEvent Event(juce::Component& inComponent, juce::ModifierKeys inMods = {}) const
    {
        // A default-constructed juce::Time is the epoch, not the current time, so all events carry
        // the same fixed time stamp. The event is a single click without a drag, with inComponent
        // as both target and originator.
        const juce::Time now;
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, inMods, 0.0f, 0.0f, 0.0f,
                                0.0f, 0.0f, &inComponent, &inComponent, now, {}, now, 1, false);
    }
    // A plain or ctrl click toggles the button itself before the panel hears it; a shift click
    // leaves that to the panel.
    void Click(int inNumber, juce::ModifierKeys inMods = {})
    {
        Button& container = Container(inNumber);
        // With shift held the button keeps its state, so any toggling seen afterwards was done by
        // the panel's range logic and not by this helper.
        if (!inMods.isShiftDown())
            container.SetToggleState(!container.GetToggleState());
        mPanel.onSmartComponentClicked(container, Event(container, inMods));
    }
    std::vector<int32_t> Toggled() const
    {
        // Turns the panel's 0-based indices into the 1-based numbers used in the widget names, so
        // expectations read like the Click calls.
        std::vector<int32_t> numbers;
        for (int32_t index : mPanel.GetToggledEntries())
            numbers.push_back(index + 1);
        return numbers;
    }

    // Members are destroyed in reverse order, so JUCE has to come first to outlive all components.
    juce::ScopedJuceInitialiser_GUI mGui;
    ::Talvesk::Test::ScriptedMenu mMenu;
    ::Talvesk::Test::FakeTableControllerGenerator mGenerator;
    ::Talvesk::Test::FakeMacroContentSource mSource;
    // Last, so that it goes first: the panel keeps using mSource, clears its registration there
    // when it is destroyed, and its sliders were given a pointer to mGenerator.
    MacroContentPanel mPanel{"Macro Content", mSource};
};

TEST_F(MacroContentPanelTest, ClickShiftClickAndCtrlClickSelect)
{
    Build(8);
    Click(2);
    EXPECT_EQ(Toggled(), (std::vector<int32_t>{2}));
    // The anchor is a 0-based index, so entry 2 gives 1. It is the fixed end of the next
    // shift-click range.
    EXPECT_EQ(mPanel.GetAnchor(), 1);
    // The range runs from the anchor, index 1, to the clicked index 4, both included, which
    // toggles entries 2 to 5.
    Click(5, juce::ModifierKeys(juce::ModifierKeys::shiftModifier));
    EXPECT_EQ(Toggled(), (std::vector<int32_t>{2, 3, 4, 5}));
    Click(7, juce::ModifierKeys(juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ(Toggled(), (std::vector<int32_t>{2, 3, 4, 5, 7}));
    // Each click reports one selection, with the index of the clicked entry. The shift click
    // toggles three more entries but reports only its end, 4.
    EXPECT_EQ(mSource.mCalls, (std::vector<std::string>{"select 1", "select 4", "select 6"}));
    // A plain click keeps only the clicked entry.
    Click(3);
    // Entry 3 was still toggled from the range, so the first Click flips it off before the panel
    // hears it. Only the state after the second click is checked: 3 alone, with the anchor at
    // index 2.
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
    // Drops the "select" calls of the two clicks, so the list compared below holds only what the
    // deletion does.
    mSource.mCalls.clear();
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    // On a toggled entry: every toggled entry, in index order.
    mPanel.onSmartComponentClicked(Container(4), Event(Container(4), right));
    // The right click only opens the menu; the deletion waits until an item is chosen.
    ASSERT_EQ(mMenu.OpenCount(), 1u);
    ASSERT_EQ(mMenu.Last().mItems.size(), 1u);
    EXPECT_EQ(mMenu.Last().mItems[0].mText, "Delete");
    ASSERT_TRUE(mMenu.Choose(MacroContentPanel::kDeleteItem));
    // Entries 2 and 4 are indices 1 and 3. The selection is dropped with -1 before each delete,
    // and the second index stays 3 after index 1 has gone, so a deletion must not move the later
    // entries up.
    EXPECT_EQ(mSource.mCalls, (std::vector<std::string>{"select -1", "delete 1", "select -1", "delete 3"}));
    // The log text counts from 1, so index 3 appears as "Mapping 4", and it must appear exactly
    // once.
    EXPECT_EQ(log.Matching("Right-Click - Delete Mapping 4").size(), 1u);
    // On an entry that is not toggled: that one only; a dismissed menu deletes nothing.
    mSource.mCalls.clear();
    // Leaves entry 1 toggled, so the right clicks on entry 5 have another entry that must be
    // spared.
    Click(1);
    mSource.mCalls.clear();
    mPanel.onSmartComponentClicked(Container(5), Event(Container(5), right));
    ASSERT_TRUE(mMenu.Dismiss());
    mPanel.onSmartComponentClicked(Container(5), Event(Container(5), right));
    ASSERT_TRUE(mMenu.Choose(MacroContentPanel::kDeleteItem));
    // A single select and delete pair after two right clicks shows that the dismissed menu made no
    // call at all, not even the "select -1" that precedes a delete.
    EXPECT_EQ(mSource.mCalls, (std::vector<std::string>{"select -1", "delete 4"}));

    // Delete and Backspace delete the toggled entries.
    Click(3);
    mSource.mCalls.clear();
    // Returning true tells JUCE the key was used; false, as for 'x' below, lets it travel on to
    // other components.
    EXPECT_TRUE(mPanel.keyPressed(juce::KeyPress(juce::KeyPress::backspaceKey)));
    EXPECT_EQ(mSource.mCalls, (std::vector<std::string>{"select -1", "delete 2"}));
    EXPECT_FALSE(mPanel.keyPressed(juce::KeyPress('x')));
}

TEST_F(MacroContentPanelTest, CtrlATogglesEveryEntryToTheOppositeOfTheFirst)
{
    Build(4);
    const juce::KeyPress ctrlA('a', juce::ModifierKeys(juce::ModifierKeys::ctrlModifier), 'a');
    // Entry 3 is on but entry 1 is off, and the first entry decides: the first Ctrl+A turns all
    // four on. Now entry 1 is on, so the second turns all four off.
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
    // The entries are swapped after Build, so the same three sets of widgets show new data. Slot 2
    // should give the prefix "P2 ", slot 0 none, and the parameter id -1 an empty label although
    // the entry has a name.
    mSource.mEntries[0] = {101, 2, "Cutoff", 201};
    mSource.mEntries[1] = {102, 0, "Volume", 202};
    mSource.mEntries[2] = {-1, 1, "Unmapped", 203};
    // The id of the second entry. Nothing is clicked in this test, so the toggle on entry 2
    // checked below can only come from Refresh matching this parameter.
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
            // An empty label and a hidden container go together: the unmapped third entry is
            // hidden with and without prefixes.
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
    // GetSignal hands the signal out as a pointer inside a boost::any. The any_cast below must
    // name the exact type, Signal<void(int)>*, or it throws.
    ASSERT_TRUE(mPanel.GetSignal("OpenEditViewPanel", entry));
    boost::any_cast<UI::Signal<void(int)>*>(entry.mValue)->connect([&](int inPage) { opened.push_back(inPage); });

    // Set by hand because the panel expects to hear a click after the button has already toggled
    // itself, as in Click.
    AddButton().SetToggleState(true);
    mSource.mCalls.clear();
    mPanel.onSmartComponentClicked(AddButton(), Event(AddButton()));
    EXPECT_TRUE(mSource.mAddMode);
    EXPECT_EQ(opened, (std::vector<int>{2}));
    // The page becomes the edit view's, then the mode starts.
    EXPECT_EQ(mSource.mCalls, (std::vector<std::string>{"edit page 2", "begin add"}));
    // Hiding has to undo both halves, the mode in the source and the toggle on the button;
    // otherwise the button would look active with no mode behind it.
    mPanel.ShowingChanged(false);
    EXPECT_FALSE(mSource.mAddMode);
    EXPECT_FALSE(AddButton().GetToggleState());

    // Clicked again while adding: the mode ends.
    mPanel.onSmartComponentClicked(AddButton(), Event(AddButton()));
    // The first of these two clicks arrives with the button off and the second with it on, yet the
    // mode must end up off. The choice between starting and ending therefore follows the current
    // mode, not the button's toggle state.
    AddButton().SetToggleState(true);
    mPanel.onSmartComponentClicked(AddButton(), Event(AddButton()));
    EXPECT_FALSE(mSource.mAddMode);
    EXPECT_FALSE(AddButton().GetToggleState());
}

// A refresh on a part's mapping page while the edit view shows the main page ends the mapping
// mode; on the main page, or with the part's own edit page, it stays.
TEST_F(MacroContentPanelTest, ARefreshEndsTheMappingModeOfAPartPageSeenFromTheMainPage)
{
    Build(2);
    // Columns: mapping page, edit view page, whether the mode survives. It ends only for a page
    // other than 0 combined with edit page 0; {0, 1} shows that the reverse combination keeps it.
    const struct
    {
        int32_t mPage;
        int32_t mEditPage;
        bool mModeStays;
    } cases[] = {{1, 0, false}, {2, 0, false}, {0, 0, true},
                 {1, 1, true},  {2, 2, true},  {0, 1, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.mPage) + " " + std::to_string(c.mEditPage));
        mSource.mPage = c.mPage;
        mSource.mEditPage = c.mEditPage;
        // Switched on again for each case, because the first cases end it.
        mSource.mAddMode = true;
        mPanel.Refresh();
        EXPECT_EQ(mSource.mAddMode, c.mModeStays);
    }
    // Without a current macro the refresh stops before.
    mSource.mHasMacro = false;
    // Pages 1 and 0 ended the mode in the first case above, so its survival here is due to the
    // absent macro alone.
    mSource.mPage = 1;
    mSource.mEditPage = 0;
    mSource.mAddMode = true;
    mPanel.Refresh();
    EXPECT_TRUE(mSource.mAddMode);
}

TEST_F(MacroContentPanelTest, AnEnvelopeEditIsOneGestureOnTheEntrysMinimum)
{
    Build(3);
    // The point is a grandchild of the panel, inside the envelope editor, hence the deep lookup
    // with true. The panel has to get from the point to the editor that holds it to know which
    // entry is meant.
    UI::SmartComponent& point = *mPanel.GetChild("Point 3", true);
    mPanel.OnMouseDown(point, Event(point));
    mPanel.OnMouseUp(point, Event(point));
    // Elsewhere in the panel: no gesture.
    mPanel.OnMouseDown(Container(1), Event(Container(1)));
    mPanel.OnMouseUp(Container(1), Event(Container(1)));
    // Entry 3 has the minimum parameter 203. Mouse down opens the gesture and mouse up closes it
    // on the same parameter; the press on container 1 adds nothing to the list.
    EXPECT_EQ(mSource.mCalls, (std::vector<std::string>{"begin 203 from 11", "end 203 from 11"}));
}

// An envelope editor's stand-in: a component bound to five parameter slots (two points and the
// envelope's own parameter).
class BoundEnvelope : public UI::SmartComponent, public UI::IViewControlled
{
public:
    // Bases are constructed in the order of declaration, so the component part already exists when
    // this is handed to the binding. All five slots start at -1, meaning not bound yet.
    BoundEnvelope(const std::string& inName, UI::IParameterControllerGenerator* inGenerator)
        : UI::SmartComponent(inName), UI::IViewControlled(inGenerator, {-1, -1, -1, -1, -1}, this)
    {
    }
    void UpdateViewFromModel(int32_t) override {}
};

// The bound parameter ids in slot order. The order matters to the callers: at(0) or front() is a
// knob's parameter or a point's x, and back() is the envelope's own parameter.
std::vector<int32_t> BoundIds(const UI::IViewControlled& inBinding)
{
    std::vector<int32_t> ids;
    for (const UI::ParamSlot& slot : inBinding.GetParamSlots())
        ids.push_back(slot.mParamId);
    return ids;
}

// Entry k of a page: minimum 200 + k, maximum 300 + k, view 400 + k, envelope 500 + k with two
// points (x 600 + 10k + j, y 700 + 10k + j); inBase shifts every id.
IMacroContentSource::Entry KnobEntry(int32_t inK, int32_t inParamId, int32_t inBase = 0)
{
    // The ranges for minimum, maximum, view, envelope and points do not overlap, so a wrong id in
    // a failed check shows which field was mixed up. The slot is left at its default.
    IMacroContentSource::Entry entry;
    entry.mParamId = inParamId;
    entry.mName = "Param " + std::to_string(inK);
    entry.mMinParamId = inBase + 200 + inK;
    entry.mMaxParamId = inBase + 300 + inK;
    entry.mMacroViewParamId = inBase + 400 + inK;
    entry.mEnvelope.mEnvelopeId = inBase + 500 + inK;
    for (int32_t j = 1; j <= 2; ++j)
    {
        // For inK = 2 and inBase = 5000 the first point gets x 5621 and y 5721, the second 5622
        // and 5722.
        entry.mEnvelope.AddPointX(inBase + 600 + 10 * inK + j);
        entry.mEnvelope.AddPointY(inBase + 700 + 10 * inK + j);
    }
    return entry;
}

// Fixture for parameter bindings and enabled states. Here the macro panel is a component of its
// own, and the toolbar and info knobs are reachable only through mShared, so the panel has to work
// with widgets outside its own tree.
class MacroKnobsTest : public ::testing::Test
{
public:
    // Returns a bare pointer; each caller hands it straight to a parent or to a unique_ptr.
    ISlider* Slider(const std::string& inName) { return new ISlider(inName, {}, &mGenerator, {-1}); }
    // Two entries with every widget, two macros with toolbar, info and panel knobs and name boxes.
    void Build()
    {
        mSource.mEntries = {KnobEntry(1, 101), KnobEntry(2, 102)};
        // Each record holds two ids: the first goes to the toolbar slider and the second to the
        // info knob of that macro.
        mSource.mMacros = {{1001, 1101}, {1002, 1102}};
        mSource.mMapped = {true, false};
        for (int k = 1; k <= 2; ++k)
        {
            const std::string n = std::to_string(k);
            auto* container = new Button("Macro Container " + n, true);
            container->AddChild(Slider("Macro Min " + n + " Knob"));
            container->AddChild(Slider("Macro Max " + n + " Knob"));
            mPanel.AddChild(container);
            // A bound editor instead of a plain component, so that the ids the panel writes into
            // its slots can be read back.
            auto* envelope = new BoundEnvelope("Macro Envelope " + n + " Editor", &mGenerator);
            envelope->AddChild(Slider("Macro Envelope " + n + " Macro View"));
            mPanel.AddChild(envelope);
        }
        for (int m = 1; m <= 2; ++m)
        {
            const std::string n = std::to_string(m);
            mMacroPanel.AddChild(Slider("Macro " + n + " Knob"));
            mMacroPanel.AddChild(new UI::SmartComponent("Macro " + n + " Name"));
            // These sliders have no parent component, so the vectors own them and mShared lists
            // plain pointers to them.
            mToolbar.emplace_back(Slider("Toolbar_Macros " + n + " Slider"));
            mInfo.emplace_back(Slider("Info Macro " + n + " Knob"));
            mShared.mComponents["Toolbar_Macros " + n + " Slider"] = mToolbar.back().get();
            mShared.mComponents["Info Macro " + n + " Knob"] = mInfo.back().get();
        }
        mMacroPanel.AddChild(new Button("Panel Macro Add Destination", true));
        mShared.mComponents["macroPanel"] = &mMacroPanel;
        mPanel.InitAfterAllGUILoaded(mShared);
        mPanel.Refresh();
    }
    UI::IViewControlled& Bound(const std::string& inName)
    {
        // Casts across from the component to its binding interface, which throws std::bad_cast for
        // a widget without one. The deep lookup is needed because knobs sit inside containers and
        // editors.
        return dynamic_cast<UI::IViewControlled&>(*mPanel.GetChild(inName, true));
    }
    int32_t Knob(const std::string& inName) { return BoundIds(Bound(inName)).at(0); }
    juce::Component& MacroWidget(const std::string& inName) { return *mMacroPanel.GetChild(inName, true); }

    juce::ScopedJuceInitialiser_GUI mGui;
    ::Talvesk::Test::FakeTableControllerGenerator mGenerator;
    ::Talvesk::Test::FakeMacroContentSource mSource;
    UI::SShared mShared;
    UI::SmartComponent mMacroPanel{"macroPanel"};
    std::vector<std::unique_ptr<ISlider>> mToolbar;
    std::vector<std::unique_ptr<ISlider>> mInfo;
    // Declared last and therefore destroyed first, while the macro panel, toolbar and info widgets
    // it looked up are still alive.
    MacroContentPanel mPanel{"Macro Content", mSource};
};

TEST_F(MacroKnobsTest, EntryKnobsAndEnvelopeFollowTheEntrysParameters)
{
    Build();
    for (int32_t k = 1; k <= 2; ++k)
    {
        const std::string n = std::to_string(k);
        EXPECT_EQ(Knob("Macro Min " + n + " Knob"), 200 + k) << k;
        EXPECT_EQ(Knob("Macro Max " + n + " Knob"), 300 + k) << k;
        EXPECT_EQ(Knob("Macro Envelope " + n + " Macro View"), 400 + k) << k;
        // Slots 2j and 2j + 1: point j's x and y; slot 2n: the envelope's own parameter.
        EXPECT_EQ(BoundIds(Bound("Macro Envelope " + n + " Editor")),
                  (std::vector<int32_t>{600 + 10 * k + 1, 700 + 10 * k + 1, 600 + 10 * k + 2,
                                        700 + 10 * k + 2, 500 + k}))
            << k;
    }
    // Toolbar sliders follow the macros' first parameters, info knobs their second.
    EXPECT_EQ(BoundIds(*mToolbar[0]).at(0), 1001);
    EXPECT_EQ(BoundIds(*mToolbar[1]).at(0), 1002);
    EXPECT_EQ(BoundIds(*mInfo[0]).at(0), 1101);
    EXPECT_EQ(BoundIds(*mInfo[1]).at(0), 1102);

    // Another macro becomes current: the same widgets show its entries.
    mSource.mEntries = {KnobEntry(1, 103, 5000), KnobEntry(2, 104, 5000)};
    mPanel.Refresh();
    // 5000 + 200 + 1: the knob now carries the new entry's id, which shows that Refresh rebinds
    // existing widgets and not only unbound ones.
    EXPECT_EQ(Knob("Macro Min 1 Knob"), 5201);
    EXPECT_EQ(Knob("Macro Max 2 Knob"), 5302);
    EXPECT_EQ(BoundIds(Bound("Macro Envelope 2 Editor")).back(), 5502);
}

TEST_F(MacroKnobsTest, UpdateMacroKnobsActsOnlyForTheCurrentPageAndReadsPageZero)
{
    // Set before Build, so page 1 is already the current one when the knobs get their first
    // binding from mEntries.
    mSource.mPage = 1;
    Build();
    mSource.mPageZeroEntries = {KnobEntry(1, 101, 8000), KnobEntry(2, 102, 8000)};
    mSource.mOtherPageMacros = {{2001, 2101}, {2002, 2102}};
    // Another page's reload leaves the knobs alone.
    mPanel.UpdateMacroKnobs(2);
    // Still the ids from Build. The 8000 and 2000 ranges are in the source by now, so an update
    // that ignored the page number would show up here.
    EXPECT_EQ(Knob("Macro Min 1 Knob"), 201);
    EXPECT_EQ(BoundIds(*mToolbar[0]).at(0), 1001);
    mPanel.UpdateMacroKnobs(1);
    EXPECT_EQ(Knob("Macro Min 1 Knob"), 8201);
    EXPECT_EQ(Knob("Macro Envelope 2 Macro View"), 8402);
    // Slot 0 is the x of the first point: 8000 + 600 + 10 + 1.
    EXPECT_EQ(BoundIds(Bound("Macro Envelope 1 Editor")).front(), 8611);
    EXPECT_EQ(BoundIds(*mToolbar[1]).at(0), 2002);
    EXPECT_EQ(BoundIds(*mInfo[0]).at(0), 2101);
}

TEST_F(MacroKnobsTest, MacroKnobsAreEnabledWhenMappedOrLearning)
{
    Build();
    // The rule is mapped or learning. The third row enables both macros through learning alone,
    // the last shows both disabled with neither.
    const struct
    {
        std::vector<bool> mMapped;
        bool mLearn;
        bool mFirst;
        bool mSecond;
    } cases[] = {{{true, false}, false, true, false},
                 {{false, true}, false, false, true},
                 {{false, false}, true, true, true},
                 {{false, false}, false, false, false}};
    for (const auto& c : cases)
    {
        mSource.mMapped = c.mMapped;
        mSource.mMidiLearn = c.mLearn;
        mPanel.UpdateSelection();
        EXPECT_EQ(MacroWidget("Macro 1 Knob").isEnabled(), c.mFirst);
        EXPECT_EQ(MacroWidget("Macro 1 Name").isEnabled(), c.mFirst);
        EXPECT_EQ(MacroWidget("Macro 2 Knob").isEnabled(), c.mSecond);
        EXPECT_EQ(MacroWidget("Macro 2 Name").isEnabled(), c.mSecond);
    }
    // A refresh judges the current macro by its shown entries: none shown, disabled unless
    // learning; the other macro is left as it was.
    mSource.mCurrentMacro = 1;
    mSource.mMapped = {true, true};
    mSource.mMidiLearn = false;
    mPanel.UpdateSelection();
    // The entries now contradict mMapped, which still says true for both macros. That tells the
    // two sources apart: UpdateSelection goes by mMapped, Refresh by the shown entries for the
    // current macro.
    mSource.mEntries = {KnobEntry(1, -1), KnobEntry(2, -1)};
    mPanel.Refresh();
    EXPECT_FALSE(MacroWidget("Macro 2 Knob").isEnabled());
    EXPECT_TRUE(MacroWidget("Macro 1 Knob").isEnabled());
    mSource.mMidiLearn = true;
    mPanel.Refresh();
    EXPECT_TRUE(MacroWidget("Macro 2 Knob").isEnabled());
    mSource.mMidiLearn = false;
    // One mapped entry is enough to enable the knob and name again without learning.
    mSource.mEntries = {KnobEntry(1, 101), KnobEntry(2, -1)};
    mPanel.Refresh();
    EXPECT_TRUE(MacroWidget("Macro 2 Name").isEnabled());
}

TEST_F(MacroKnobsTest, AWidgetThatGoesLeavesNoPointerBehind)
{
    Build();
    UI::SmartComponent* container = mPanel.GetChild("Macro Container 2", false);
    ASSERT_NE(container, nullptr);
    mPanel.DeleteChild(container);
    EXPECT_TRUE(mPanel.GetToggledEntries().empty());
    EXPECT_EQ(mPanel.GetAnchor(), -1);
    // Every later call works on what is left.
    mPanel.Refresh();
    mPanel.UpdateMacroKnobs(0);
    mPanel.UpdateSelection();
    EXPECT_FALSE(mPanel.keyPressed(juce::KeyPress('x')));

    UI::SmartComponent* add = mMacroPanel.GetChild("Panel Macro Add Destination", false);
    ASSERT_NE(add, nullptr);
    // The mode is on while its button is destroyed. The button belongs to mMacroPanel, so the
    // panel must notice the loss in another component's tree, and QuitAssignMode must still end
    // the mode with no button left to switch off.
    mSource.mAddMode = true;
    mMacroPanel.DeleteChild(add);
    mPanel.QuitAssignMode();
    EXPECT_FALSE(mSource.mAddMode);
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
    // An unmapped position stays in the list with the id -1, so an entry's place in the list
    // equals its mapping index.
    EXPECT_EQ(entries[2].mParamId, -1);
    EXPECT_EQ(entries[0].mMinParamId, rig.Id("Macro1_MinValue1"));
    EXPECT_EQ(entries[0].mSlot, 0);
    EXPECT_FALSE(entries[0].mName.empty());
    // Each entry's companions and envelope are the ones of its mapping index.
    EXPECT_EQ(entries[1].mMaxParamId, rig.Id("Macro1_MaxValue2"));
    EXPECT_EQ(entries[1].mMacroViewParamId, rig.Id("Macro1_TotalValue2"));
    // Mapping index 1 belongs to the names ending in 2, since parameter names count from 1. The
    // points follow the same pattern: mPointX[0] is "PointX1" and mPointY[31] is "PointY32".
    EXPECT_EQ(entries[1].mEnvelope.mEnvelopeId, rig.Id("Macro1_Env2_LastActivePointIndex"));
    ASSERT_EQ(entries[1].mEnvelope.mPointXCount, 32u);
    ASSERT_EQ(entries[1].mEnvelope.mPointYCount, 32u);
    EXPECT_EQ(entries[1].mEnvelope.mPointX[0], rig.Id("Macro1_Env2_PointX1"));
    EXPECT_EQ(entries[1].mEnvelope.mPointY[31], rig.Id("Macro1_Env2_PointY32"));

    // One record per macro: the macro and its name parameter.
    const auto macros = source.GetMacroParams(0);
    ASSERT_EQ(macros.size(), 4u);
    for (int m = 1; m <= 4; ++m)
    {
        const std::string name = "__Macro" + std::to_string(m);
        EXPECT_EQ(macros[static_cast<size_t>(m - 1)].mMacroId, rig.Id(name)) << m;
        EXPECT_EQ(macros[static_cast<size_t>(m - 1)].mSecondId, rig.Id(name + "_Name")) << m;
    }
    // A page without macros gives an empty list, not an error.
    EXPECT_TRUE(source.GetMacroParams(3).empty());
    EXPECT_EQ(source.GetCurrentMacro(), 0);
    EXPECT_TRUE(source.IsMacroMapped(0));
    EXPECT_FALSE(source.IsMacroMapped(1));
    EXPECT_FALSE(source.IsMidiLearnOn());
    rig.mParams.SetParamValue(0, static_cast<uint32_t>(rig.Id("MIDI Assign")), ParamValue(1.f));
    EXPECT_TRUE(source.IsMidiLearnOn());
    // The highlighted parameter is announced to the views through the reserved parameter.
    source.SetHighlightedParam(rig.Id("Resonance"));
    EXPECT_EQ(rig.Stored("MacroAssignedParamIdChanged"), rig.Id("Resonance"));
    source.SetHighlightedParam(-1);
    EXPECT_EQ(rig.Stored("MacroAssignedParamIdChanged"), -1);

    // The panel over the manager: the manager points at it while it lives.
    {
        // The inner scope ends the panel's life before the manager's, which makes the release in
        // its destructor visible: a pointer kept after that would dangle.
        MacroContentPanel panel("Macro Content", source);
        EXPECT_EQ(manager.GetMacroPanel(), &panel);
    }
    EXPECT_EQ(manager.GetMacroPanel(), nullptr);

    source.DeleteEntry(1);
    // Only the deleted position is emptied; the mapping at index 0 keeps its place and parameter.
    EXPECT_EQ(rig.Stored("Macro1_Mapped2"), -1);
    EXPECT_EQ(rig.Stored("Macro1_Mapped1"), rig.Id("Cutoff"));

    source.BeginAddDestination();
    EXPECT_TRUE(source.IsAddDestinationMode());
    source.SelectMapping(1);
    EXPECT_EQ(source.GetSelectedParam(), 1);
    source.LeaveAddDestination();
    EXPECT_FALSE(source.IsAddDestinationMode());
    // Leaving the mode also drops the selection made during it, back to -1.
    EXPECT_EQ(source.GetSelectedParam(), -1);
}

TEST(MappingManagerMacroSourceTest, AReloadOfTheCurrentPageRebindsThePanelsKnobs)
{
    juce::ScopedJuceInitialiser_GUI gui;
    ::Talvesk::Test::MappingTestRig rig(::Talvesk::Test::StandardMappingFile());
    ASSERT_TRUE(rig.Start());
    ParamMappingMgr& manager = *rig.mMgr;
    manager.SetMapping(rig.Id("__Macro1"), rig.Id("Cutoff"), 0);
    MappingManagerMacroSource source(manager);
    ::Talvesk::Test::FakeTableControllerGenerator generator;
    MacroContentPanel panel("Macro Content", source);
    // One full set per destination, since initialising throws if any listed entry lacks a widget.
    for (int k = 1; k <= ::Talvesk::Test::kRigDestinations; ++k)
    {
        const std::string n = std::to_string(k);
        AddEntryWidgets(panel, k, generator);
    }
    panel.AddChild(new Button("Panel Macro Add Destination", true));
    UI::SShared shared;
    shared.mComponents["macroPanel"] = &panel;
    panel.InitAfterAllGUILoaded(shared);
    panel.Refresh();
    auto& knob = dynamic_cast<ISlider&>(*panel.GetChild("Macro Min 2 Knob", true));
    // Only index 0 has a mapping, yet the second knob is bound too: the minimum parameter belongs
    // to the position, mapped or not.
    EXPECT_EQ(knob.GetParamSlots().at(0).mParamId, rig.Id("Macro1_MinValue2"));

    // Breaks the binding by hand. The test does not call the panel again, so only the manager's
    // reload, reaching the panel registered with it, can restore the id.
    knob.SetParamIdAtIdx(0, -1);
    manager.LoadCurrentSlot(ChangeSource::kFramework, false, false, false, 0);
    EXPECT_EQ(knob.GetParamSlots().at(0).mParamId, rig.Id("Macro1_MinValue2"));
}

TEST(MacroContentPanelBuildTest, MissingWidgetsFailTheBuild)
{
    juce::ScopedJuceInitialiser_GUI gui;
    ::Talvesk::Test::FakeTableControllerGenerator generator;
    ::Talvesk::Test::FakeMacroContentSource source;
    // A single entry, so each case needs just one set of widgets.
    source.mEntries = {{101, 0, "A", 201}};
    // The one widget left out; the add-destination button lives in "macroPanel".
    const struct
    {
        std::string mMissing;
        std::string mError;
    } cases[] = {{"Macro Container 1", "Error in MacroContentPanel mButton"},
                 {"Macro Min 1 Knob", "Error in MacroContentPanel mMinSlider"},
                 {"Macro Max 1 Knob", "Error in MacroContentPanel mMaxSlider"},
                 {"Macro Envelope 1 Macro View", "Error in MacroContentPanel mMacroViewSlider"},
                 {"Macro Envelope 1 Editor", "Error in MacroContentPanel mMacroEnv"},
                 {"macroPanel", "Error in MacroContentPanel parent"},
                 {"Panel Macro Add Destination", "Error in MacroContentPanel mAddDestination"},
                 {"", ""}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mMissing);
        MacroContentPanel panel("Macro Content", source);
        // Declared after the panel and so destroyed before it, which means the add button goes
        // while the panel that looked it up still exists.
        UI::SmartComponent macroPanel("macroPanel");
        EXPECT_EQ(source.mPanel, &panel);
        // Adds the child, or deletes it at once if it is the one to leave out. The returned
        // pointer must not be used after such a delete; the two ifs below skip the calls whose
        // result serves as a parent.
        const auto add = [&](UI::SmartComponent& ioParent, UI::SmartComponent* inChild)
        {
            if (inChild->getName().toStdString() == c.mMissing)
                delete inChild;
            else
                ioParent.AddChild(inChild);
            return inChild;
        };
        // Leaving out the container leaves out its two knobs as well, and the error is still
        // expected to name the button.
        if (c.mMissing != "Macro Container 1")
        {
            auto* container = add(panel, new Button("Macro Container 1", true));
            add(*container, new ISlider("Macro Min 1 Knob", {}, &generator, {-1}));
            add(*container, new ISlider("Macro Max 1 Knob", {}, &generator, {-1}));
        }
        // Without the editor, the macro-view slider goes straight into the panel, so the editor is
        // the only thing missing and the error must name mMacroEnv.
        if (c.mMissing != "Macro Envelope 1 Editor")
        {
            auto* envelope = add(panel, new UI::SmartComponent("Macro Envelope 1 Editor"));
            add(*envelope, new ISlider("Macro Envelope 1 Macro View", {}, &generator, {-1}));
        }
        else
            add(panel, new ISlider("Macro Envelope 1 Macro View", {}, &generator, {-1}));
        add(macroPanel, new Button("Panel Macro Add Destination", true));
        UI::SShared shared;
        if (c.mMissing != "macroPanel")
            shared.mComponents["macroPanel"] = &macroPanel;
        try
        {
            panel.InitAfterAllGUILoaded(shared);
            // Reached only when nothing was thrown, which is right just for the last row, the
            // complete build. The catch branch checks the opposite, so neither a missing nor an
            // unexpected exception passes unnoticed.
            EXPECT_EQ(c.mError, "");
        }
        catch (const CException& inError)
        {
            EXPECT_NE(c.mError, "");
            EXPECT_NE(std::string(inError.what()).find(c.mError), std::string::npos) << inError.what();
        }
        EXPECT_EQ(panel.IsInitialised(), c.mError.empty());
    }
    EXPECT_EQ(source.mPanel, nullptr);
}
} // namespace
} // namespace Talvesk::WrapperLib
