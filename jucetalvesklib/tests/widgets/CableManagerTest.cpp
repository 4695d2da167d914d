// The patch panel: cables placed from the routing parameters, the three drag modes with their
// undo step, the jack menus through a scripted menu, the menu-enabling slots, visibility, the
// simulation's sag, and the build's refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/widgets/CableJacks.h"
#include "jucetalvesklib/src/widgets/CableManager.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/ScriptedMenu.h"
#include "testsupport/widgets/WidgetHarness.h"
#include "testsupport/wrapper/FakeUndoSystem.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace UI = DeclarativeUI;
using ::Talvesk::Test::FakeControllerGenerator;
using ::Talvesk::Test::FakeParameterController;
using ::Talvesk::Test::MouseSynth;
using Log = std::vector<std::string>;

// Parameter ids, not positions: in the manager's list kFirst is input 0 and kSecond is input 1,
// which is how GetCable and the sub menu orders count.
constexpr int32_t kFirst = 1;
constexpr int32_t kSecond = 2;

// Counts the transactions the manager opens and closes.
class CountingUndo : public ::Talvesk::Test::FakeUndoSystem
{
public:
    // Only records the call and does not forward it to the base class, so the log holds the bare
    // order of begins and ends.
    void BeginTransaction(const std::string& inName, bool) override
    {
        mLog.push_back("begin '" + inName + "'");
    }
    void EndTransaction(bool) override { mLog.push_back("end"); }
    Log mLog;
};

// Routing parameters of three items ("Off" is free, the none index 0).
class RoutingGenerator : public FakeControllerGenerator
{
public:
    // The base class makes the controller and this override fills in its items and name before the
    // manager sees it. The static_cast relies on the base making nothing but
    // FakeParameterController objects. Three items give the normalised values 0, 0.5 and 1 for
    // items 0, 1 and 2.
    UI::IParameterController* CreateController(int32_t inId, UI::SmartComponent* inComponent,
                                               UI::IViewControlled* inView) override
    {
        auto* made = static_cast<FakeParameterController*>(
            FakeControllerGenerator::CreateController(inId, inComponent, inView));
        made->mItems = {"Off", "Out A", "Out B"};
        made->mName = "Route " + std::to_string(inId);
        return made;
    }
    // Finds a controller only after a manager has asked for it. An unknown id throws, which gtest
    // reports as a failure of the running test.
    FakeParameterController& Param(int32_t inId)
    {
        for (FakeParameterController* made : mMade)
            if (made->mParamId == inId)
                return *made;
        throw std::runtime_error("no controller");
    }
};

// Describes how Make fills the panel. The defaults give a complete, valid panel; a refusal test
// changes a single field to spoil one thing.
struct Jacks
{
    bool mSecondInput = true;
    int32_t mFirstInputParam = kFirst;
    // Must be one of the parameter's item texts, because the jack is matched to an item by this
    // text and not by its position.
    const char* mFirstTarget = "Out B";
    bool mThirdOutput = true;
};

class CableManagerTest : public ::testing::Test
{
protected:
    // "Patch": inputs at the left (In 1 at y 10, In 2 at y 60), outputs at the right: Out 1 stands
    // for "Out B" (green), Out 2 for "Out A" (red), Out 3 for "Off".
    std::unique_ptr<CableManager> Make(const Jacks& inJacks = {}, bool inLoad = true)
    {
        CableManager::Context context;
        // Both callbacks capture the fixture, so a manager must not outlive it. The tests keep
        // their managers as locals, which are gone before the fixture's members are destroyed.
        context.mUndoSystem = [this]() -> WrapperLib::IUndoSystem* { return &mUndo; };
        context.mClock = [this] { return mNowMs; };
        // Two inputs for the two parameter ids, three outputs for the three items, and item 0 as
        // the manager's none index. The count of inputs has to equal the count of ids, or the
        // constructor throws.
        auto manager = std::make_unique<CableManager>("Patch", &mGenerator, std::vector<int32_t>{kFirst, kSecond},
                                                      2, 3, 0, CableParameters{}, std::move(context));
        manager->setBounds(0, 0, 300, 200);
        manager->setVisible(true);
        const auto add = [&](std::unique_ptr<UI::SmartComponent> inJack, int inX, int inY)
        {
            inJack->setBounds(inX, inY, 20, 20);
            // The raw pointer must be taken before release() empties the unique_ptr. JUCE's child
            // list does not own the component; the pointer is handed over with AddChild.
            manager->addAndMakeVisible(inJack.get());
            manager->AddChild(inJack.release());
        };
        // The last argument is the bypass item: -1 gives In 1 no bypass, while In 2 has item 2,
        // "Out B". The menu test depends on this difference.
        add(std::make_unique<CableInput>("Patch In 1", inJacks.mFirstInputParam, 0, -1), 10, 10);
        if (inJacks.mSecondInput)
            add(std::make_unique<CableInput>("Patch In 2", kSecond, 0, 2), 10, 60);
        add(std::make_unique<CableOutput>("Patch Out 1", inJacks.mFirstTarget, juce::Colour(0xFF00FF00u)), 200, 10);
        add(std::make_unique<CableOutput>("Patch Out 2", "Out A", juce::Colour(0xFFFF0000u)), 200, 60);
        if (inJacks.mThirdOutput)
            add(std::make_unique<CableOutput>("Patch Out 3", "Off", juce::Colour(0xFF0000FFu)), 200, 110);
        // Comes after the last jack has been added, because only a complete set of children shows
        // whether a jack is missing or a target unknown.
        if (inLoad)
            manager->UpdateAfterChildrenLoading();
        return manager;
    }
    // Mimics a change from outside the panel: the value is put straight into the fake, without a
    // gesture or an undo step, and the manager is then told to refresh. The value alone would not
    // move a cable.
    void Set(CableManager& ioManager, int32_t inId, float inValue)
    {
        mGenerator.Param(inId).mValue = inValue;
        ioManager.UpdateViewFromModel(inId);
    }
    UI::SmartComponent& Jack(CableManager& ioManager, const std::string& inName)
    {
        return *ioManager.GetChild(inName, true);
    }
    juce::ScopedJuceInitialiser_GUI mJuce;
    RoutingGenerator mGenerator;
    CountingUndo mUndo;
    // The manager reads this through its clock callback, so a test moves time by assigning to it.
    int64_t mNowMs = 0;
};

TEST_F(CableManagerTest, CablesRunFromTheInputToTheOutputOfItsItem)
{
    auto manager = Make();
    EXPECT_FALSE(manager->GetCable(0).GetStyle().isVisible());
    EXPECT_EQ(manager->GetCable(0).GetStyle().getName(), "Cable Input 1");
    // Item 2 is "Out B", the first output jack.
    Set(*manager, kFirst, 1.0f);
    const Cable& cable = manager->GetCable(0);
    ASSERT_TRUE(cable.GetStyle().isVisible());
    EXPECT_EQ(cable.GetStyle().GetColour().getARGB(), 0xFF00FF00u);
    // The ends are the jacks' centres: In 1 at (10, 10) with size 20 gives (20, 20), and Out 1 at
    // (200, 10) gives (210, 20).
    EXPECT_EQ(cable.GetPoints().front().mPosition.toFloat(), juce::Point<float>(20.0f, 20.0f));
    EXPECT_EQ(cable.GetPoints().back().mPosition.toFloat(), juce::Point<float>(210.0f, 20.0f));
    EXPECT_EQ(cable.GetPoints().size(), 40u);
    // The cables are as thick as the first input jack is wide.
    EXPECT_EQ(cable.GetStyle().GetThickness(), 20);
    Set(*manager, kFirst, 0.5f);
    EXPECT_EQ(manager->GetCable(0).GetStyle().GetColour().getARGB(), 0xFFFF0000u);
    EXPECT_EQ(manager->GetCable(0).GetPoints().back().mPosition.toFloat(), juce::Point<float>(210.0f, 70.0f));
    // Item 0 is the none index, so the cable is hidden and does not run to Out 3, although that
    // jack stands for "Off".
    Set(*manager, kFirst, 0.0f);
    EXPECT_FALSE(manager->GetCable(0).GetStyle().isVisible());
}

TEST_F(CableManagerTest, HidingAJackHidesItsCablesAndKeepsTheRouting)
{
    auto manager = Make();
    Set(*manager, kFirst, 0.5f);
    Set(*manager, kSecond, 0.5f);
    // Cleared after the routing is set up, so the loop below sees only the calls caused by hiding
    // jacks. A "value" call among them would mean that hiding changed the routing.
    mGenerator.mCalls.clear();
    Jack(*manager, "Patch Out 2").setVisible(false);
    EXPECT_FALSE(manager->GetCable(0).GetStyle().isVisible());
    EXPECT_FALSE(manager->GetCable(1).GetStyle().isVisible());
    Jack(*manager, "Patch In 1").setVisible(false);
    for (const auto& call : mGenerator.mCalls)
        EXPECT_NE(call.mWhat, "value");
    EXPECT_FLOAT_EQ(mGenerator.Param(kFirst).mValue, 0.5f);
    // A cable needs both of its jacks visible. Showing the output brings back the cable of In 2,
    // but not that of In 1, which is still hidden.
    Jack(*manager, "Patch Out 2").setVisible(true);
    EXPECT_TRUE(manager->GetCable(1).GetStyle().isVisible());
    EXPECT_FALSE(manager->GetCable(0).GetStyle().isVisible());
}

TEST_F(CableManagerTest, DragsConnectMoveAndRemoveCables)
{
    // One drag: the value of the first parameter before it, the jack it starts from and the drop
    // point in the manager's coordinates, then the expected mode, values and undo log. The second
    // parameter always starts at 0.
    struct Case
    {
        const char* mName;
        float mFirstBefore;
        const char* mFrom;
        juce::Point<float> mDrop;
        // 1 pulls a new cable from a free input, 2 picks up the cable of a connected input, and 3
        // starts at an output. 0 means that no drag is running.
        int32_t mMode;
        float mFirstAfter;
        float mSecondAfter;
        Log mUndo;
    };
    // The drop points are the centres of Out 2 and In 2, and a spot that no jack covers.
    const juce::Point<float> outA(210.0f, 70.0f);
    const juce::Point<float> in2(20.0f, 70.0f);
    const juce::Point<float> empty(120.0f, 150.0f);
    // A single transaction, even where the drag changes two parameters, as when a cable moves from
    // one input to another, or none, as when a new cable is dropped into empty space.
    const Log step{"begin ''", "end"};
    const Case cases[] = {
        {"free input onto an output", 0.0f, "Patch In 1", outA, 1, 0.5f, 0.0f, step},
        {"free input into empty space", 0.0f, "Patch In 1", empty, 1, 0.0f, 0.0f, step},
        {"connected cable onto another input", 0.5f, "Patch In 1", in2, 2, 0.0f, 0.5f, step},
        {"connected cable into empty space", 0.5f, "Patch In 1", empty, 2, 0.0f, 0.0f, step},
        {"output onto an input", 0.0f, "Patch Out 1", in2, 3, 0.0f, 1.0f, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        // The undo system belongs to the fixture and is shared by the cases, so the steps of the
        // case before must go.
        mUndo.mLog.clear();
        auto manager = Make();
        Set(*manager, kFirst, c.mFirstBefore);
        Set(*manager, kSecond, 0.0f);
        UI::SmartComponent& from = Jack(*manager, c.mFrom);
        MouseSynth mouse(from);
        mouse.Down(mouse.Centre());
        // Five pixels each way are enough to start the drag, so the mode and the current cable can
        // be checked before the mouse reaches a target.
        mouse.Drag(mouse.Centre() + juce::Point<float>(5.0f, 5.0f));
        EXPECT_EQ(manager->GetDragMode(), c.mMode);
        EXPECT_TRUE(manager->GetCurrentCable().GetStyle().isVisible());
        // The current cable ends under the mouse.
        EXPECT_EQ(manager->GetCurrentCable().GetPoints().back().mPosition.toFloat(),
                  manager->getLocalPoint(&from, mouse.Centre() + juce::Point<float>(5.0f, 5.0f)));
        // Mouse events carry positions relative to the jack that was pressed, also when the
        // pointer is far outside it. From In 1 at (10, 10) the drop at (210, 70) becomes (200,
        // 60).
        const juce::Point<float> drop = from.getLocalPoint(manager.get(), c.mDrop);
        mouse.Drag(drop);
        EXPECT_EQ(manager->GetCurrentCable().GetPoints().back().mPosition.toFloat(), c.mDrop);
        mouse.Up(drop);
        EXPECT_EQ(manager->GetDragMode(), 0);
        EXPECT_FALSE(manager->GetCurrentCable().GetStyle().isVisible());
        // Dropping on an output writes its item to the input's parameter: "Out A" is item 1 of 0
        // to 2, so 0.5. Starting at Out 1 writes "Out B", item 2, so 1.0.
        EXPECT_FLOAT_EQ(mGenerator.Param(kFirst).mValue, c.mFirstAfter);
        EXPECT_FLOAT_EQ(mGenerator.Param(kSecond).mValue, c.mSecondAfter);
        EXPECT_EQ(mUndo.mLog, c.mUndo);
        // A begun gesture has to be ended on both parameters, also when the cable is dropped into
        // empty space.
        EXPECT_EQ(mGenerator.Param(kFirst).mOpenGestures, 0);
        EXPECT_EQ(mGenerator.Param(kSecond).mOpenGestures, 0);
    }
}

TEST_F(CableManagerTest, ARightDragMovesNothing)
{
    auto manager = Make();
    MouseSynth mouse(Jack(*manager, "Patch In 1"));
    mouse.Down(mouse.Centre(), MouseSynth::kRight);
    // Well beyond the five pixels that start a drag with the left button, so it is the button and
    // not the distance that prevents the drag.
    mouse.Drag(mouse.Centre() + juce::Point<float>(30.0f, 0.0f), MouseSynth::kRight);
    EXPECT_EQ(manager->GetDragMode(), 0);
    EXPECT_FALSE(manager->GetCurrentCable().GetStyle().isVisible());
}

TEST_F(CableManagerTest, InputMenusOfferWhatTheJackCanDo)
{
    ::Talvesk::Test::ScriptedMenu menus;
    auto manager = Make();
    // The order lists positions in the parameter's items, here "Out A" and "Out B". The menu id is
    // 10 plus that position, so 11 and 12, which keeps the ids clear of 1 for the bypass and 2 for
    // the removal.
    manager->AddOutputSubMenu("Outs", "1_2");
    Set(*manager, kSecond, 0.0f);
    MouseSynth mouse(Jack(*manager, "Patch In 2"));
    mouse.Click(mouse.Centre(), MouseSynth::kRight);
    ASSERT_EQ(menus.OpenCount(), 1u);
    {
        const MenuModel& menu = menus.Last();
        ASSERT_EQ(menu.mItems.size(), 4u);
        EXPECT_EQ(menu.mItems[0].mKind, MenuItem::Kind::kHeader);
        EXPECT_EQ(menu.mItems[0].mText, "Route 2");
        EXPECT_EQ(menu.mItems[1].mText, "Outs");
        EXPECT_FALSE(menu.mItems[1].mTicked);
        ASSERT_EQ(menu.mItems[1].mSubItems.size(), 2u);
        EXPECT_EQ(menu.mItems[1].mSubItems[0].mId, 11);
        EXPECT_EQ(menu.mItems[1].mSubItems[0].mText, "Out A");
        EXPECT_EQ(menu.mItems[1].mSubItems[1].mId, 12);
        EXPECT_EQ(menu.mItems[2].mKind, MenuItem::Kind::kSeparator);
        // Free at the manager's none index, with a bypass value: no removal, the bypass.
        EXPECT_EQ(menu.mItems[3].mId, 1);
        EXPECT_EQ(menu.mItems[3].mText, "Bypass Default Connection");
    }
    // The bypass writes the jack's own bypass item, 2 for In 2, so the value becomes 1.0.
    ASSERT_TRUE(menus.Choose(1));
    EXPECT_FLOAT_EQ(mGenerator.Param(kSecond).mValue, 1.0f);

    mouse.Click(mouse.Centre(), MouseSynth::kRight);
    {
        const MenuModel& menu = menus.Last();
        ASSERT_EQ(menu.mItems.size(), 4u);
        // The group is ticked because one of its items is the current connection, "Out B". Now
        // that the jack is connected, the last entry offers the removal in place of the bypass.
        EXPECT_TRUE(menu.mItems[1].mTicked);
        EXPECT_FALSE(menu.mItems[1].mSubItems[0].mTicked);
        EXPECT_TRUE(menu.mItems[1].mSubItems[1].mTicked);
        EXPECT_EQ(menu.mItems[3].mId, 2);
        EXPECT_EQ(menu.mItems[3].mText, "Remove Connection");
    }
    ASSERT_TRUE(menus.Choose(2));
    EXPECT_FLOAT_EQ(mGenerator.Param(kSecond).mValue, 0.0f);

    mouse.Click(mouse.Centre(), MouseSynth::kRight);
    // Id 11 is item 11 - 10 = 1, "Out A", so the value is 0.5.
    ASSERT_TRUE(menus.Choose(11));
    EXPECT_FLOAT_EQ(mGenerator.Param(kSecond).mValue, 0.5f);
    // A dismissed menu changes nothing; a left click opens none.
    mouse.Click(mouse.Centre(), MouseSynth::kRight);
    ASSERT_TRUE(menus.Dismiss());
    EXPECT_FLOAT_EQ(mGenerator.Param(kSecond).mValue, 0.5f);
    mouse.Click(mouse.Centre());
    EXPECT_EQ(menus.OpenCount(), 0u);
    EXPECT_EQ(mGenerator.Param(kSecond).mOpenGestures, 0);
    // Begins and ends come in pairs, so an even count fits a log without a transaction left open,
    // also after the dismissed menu.
    EXPECT_EQ(mUndo.mLog.size() % 2, 0u);
}

TEST_F(CableManagerTest, OutputMenusConnectAndFreeEveryInputOfTheOutput)
{
    ::Talvesk::Test::ScriptedMenu menus;
    auto manager = Make();
    // In an input group the numbers are positions in the manager's list of inputs, so id 10 is
    // Route 1 and id 11 is Route 2.
    manager->AddInputSubMenu("Ins", "0_1");
    MouseSynth mouse(Jack(*manager, "Patch Out 2"));
    mouse.Click(mouse.Centre(), MouseSynth::kRight);
    {
        const MenuModel& menu = menus.Last();
        // Only the header and the group: with no input connected to this output there is nothing
        // to remove, so the separator and the removal entry are absent.
        ASSERT_EQ(menu.mItems.size(), 2u);
        EXPECT_EQ(menu.mItems[0].mText, "Out A");
        ASSERT_EQ(menu.mItems[1].mSubItems.size(), 2u);
        EXPECT_EQ(menu.mItems[1].mSubItems[0].mId, 10);
        EXPECT_EQ(menu.mItems[1].mSubItems[0].mText, "Route 1");
        EXPECT_EQ(menu.mItems[1].mSubItems[1].mText, "Route 2");
    }
    ASSERT_TRUE(menus.Choose(10));
    // An output can feed several inputs. The menu closes with each choice, so connecting the
    // second input takes another click.
    mouse.Click(mouse.Centre(), MouseSynth::kRight);
    ASSERT_TRUE(menus.Choose(11));
    EXPECT_FLOAT_EQ(mGenerator.Param(kFirst).mValue, 0.5f);
    EXPECT_FLOAT_EQ(mGenerator.Param(kSecond).mValue, 0.5f);

    mouse.Click(mouse.Centre(), MouseSynth::kRight);
    {
        const MenuModel& menu = menus.Last();
        ASSERT_EQ(menu.mItems.size(), 4u);
        EXPECT_EQ(menu.mItems[2].mKind, MenuItem::Kind::kSeparator);
        EXPECT_EQ(menu.mItems[3].mId, 2);
        EXPECT_EQ(menu.mItems[3].mText, "Remove Connections");
    }
    // Drops the steps of the two connections, so that the log shows the removal alone.
    mUndo.mLog.clear();
    ASSERT_TRUE(menus.Choose(2));
    EXPECT_FLOAT_EQ(mGenerator.Param(kFirst).mValue, 0.0f);
    EXPECT_FLOAT_EQ(mGenerator.Param(kSecond).mValue, 0.0f);
    // Both frees are one undo step.
    EXPECT_EQ(mUndo.mLog, (Log{"begin ''", "end"}));

    // A choice that arrives after the manager is gone does nothing.
    mouse.Click(mouse.Centre(), MouseSynth::kRight);
    // Destroys the manager while its menu is still open. The menu accepts the choice afterwards,
    // so the callback has to notice that its manager is gone before it touches it.
    manager.reset();
    EXPECT_TRUE(menus.Choose(10));
}

TEST_F(CableManagerTest, EnablingSlotsCountThroughTheSubMenus)
{
    ::Talvesk::Test::ScriptedMenu menus;
    auto manager = Make();
    manager->AddInputSubMenu("First", "0_1");
    manager->AddInputSubMenu("Second", "1_0");
    const auto slot = [&](const std::string& inName)
    {
        UI::SignalSlotEntry entry;
        EXPECT_TRUE(manager->GetSlot(inName, entry));
        // The cast throws unless the slot takes two ints: the number of the item or group, and 0
        // to disable it.
        return boost::any_cast<UI::SlotFunction<void(int, int)>>(entry.mValue);
    };
    // Item numbers run on through the groups: "First" holds 0 and 1, "Second" holds 2 and 3. So 3
    // is the last entry of "Second", while 4 and -1 name no item and change nothing.
    slot("SetInputMenuItemEnabled")(3, 0);
    slot("SetInputMenuItemEnabled")(4, 0);
    slot("SetInputMenuItemEnabled")(-1, 0);
    slot("SetInputSubMenuEnabled")(0, 0);
    // There are groups 0 and 1 only, so 2 is ignored.
    slot("SetInputSubMenuEnabled")(2, 0);
    const auto& groups = manager->GetInputSubMenus();
    EXPECT_FALSE(groups[0].mEnabled);
    EXPECT_TRUE(groups[1].mEnabled);
    EXPECT_TRUE(groups[0].mItems[0].mEnabled && groups[0].mItems[1].mEnabled && groups[1].mItems[0].mEnabled);
    EXPECT_FALSE(groups[1].mItems[1].mEnabled);
    MouseSynth mouse(Jack(*manager, "Patch Out 2"));
    mouse.Click(mouse.Centre(), MouseSynth::kRight);
    // The menu starts with its header, so group 0 is entry 1 and group 1 is entry 2.
    EXPECT_FALSE(menus.Last().mItems[1].mEnabled);
    EXPECT_FALSE(menus.Last().mItems[2].mSubItems[1].mEnabled);
    menus.Dismiss();

    manager->AddOutputSubMenu("Outs", "0_2");
    // Counts the places in the output groups, not the parameter's items: place 1 of "0_2" is item
    // 2, "Out B".
    slot("SetOutputMenuItemEnabled")(1, 0);
    slot("SetOutputSubMenuEnabled")(0, 0);
    EXPECT_FALSE(manager->GetOutputSubMenus()[0].mItems[1].mEnabled);
    EXPECT_FALSE(manager->GetOutputSubMenus()[0].mEnabled);
}

TEST_F(CableManagerTest, TheSimulationLetsAFreeCableSag)
{
    auto manager = Make();
    Set(*manager, kFirst, 0.5f);
    Cable& cable = manager->GetCable(0);
    // Point 20 of 40 lies about halfway, far from both fixed ends, where the sag shows best.
    // Before the first step the cable is a straight line.
    const double straight = cable.GetPoints()[20].mPosition.y;
    for (int tick = 0; tick < 40; ++tick)
        cable.Step(25 * tick);
    const double sagged = cable.GetPoints()[20].mPosition.y;
    // y grows downwards, so a sagging cable has the larger value.
    EXPECT_GT(sagged, straight + 5.0);
    // A simulation that diverges ends in infinities or NaN, which the comparison of the one middle
    // point could miss.
    for (const auto& point : cable.GetPoints())
        EXPECT_TRUE(std::isfinite(point.mPosition.x) && std::isfinite(point.mPosition.y));
    // The ends stay on the jacks.
    EXPECT_EQ(cable.GetPoints().front().mPosition.toFloat(), juce::Point<float>(20.0f, 20.0f));
    EXPECT_EQ(cable.GetPoints().back().mPosition.toFloat(), juce::Point<float>(210.0f, 70.0f));
}

TEST_F(CableManagerTest, TheTimerStepsShownCablesOnItsClock)
{
    auto manager = Make();
    Set(*manager, kFirst, 0.5f);
    Cable& shown = manager->GetCable(0);
    Cable& hidden = manager->GetCable(1);
    // Only cables on the screen are simulated.
    manager->addToDesktop(0);
    // The first tick gives the cable a time to count from. The second comes 30 ms later and makes
    // three steps, so one step covers 10 ms; the count is that of the latest tick alone.
    mNowMs = 1000;
    manager->timerCallback();
    mNowMs = 1030;
    manager->timerCallback();
    EXPECT_EQ(shown.GetLastStepCount(), 3);
    // A hidden cable is left alone.
    EXPECT_EQ(hidden.GetLastStepCount(), 0);
    EXPECT_EQ(shown.GetPoints().front().mPosition.toFloat(), juce::Point<float>(20.0f, 20.0f));
    EXPECT_EQ(shown.GetPoints().back().mPosition.toFloat(), juce::Point<float>(210.0f, 70.0f));
}

TEST_F(CableManagerTest, TheTableIsTheComponentsUnderItsOwnName)
{
    auto manager = Make();
    const UI::AttributesTable& table = manager->GetAttributes();
    EXPECT_EQ(table.GetClassName(), "cablemanager");
    // The qualified call skips the manager's own override and reaches the base version. Equal
    // sizes mean that the manager adds no entries under its own class name.
    EXPECT_EQ(table.Size(), manager->UI::SmartComponent::GetAttributes().Size());
    // The entries work on the component they are given, so a value set through the table must come
    // back through the getter of the same manager.
    table.GetAttribute("text-color").setter(*manager, UI::AttributeValue(juce::Colour(0xFF123456u)));
    EXPECT_EQ(table.GetAttribute("text-color").getter(*manager).AsColour().getARGB(), 0xFF123456u);
    EXPECT_THROW(table.GetAttribute("no-such-entry"), std::out_of_range);
}

TEST_F(CableManagerTest, BuildRefusalsNameWhatIsWrong)
{
    // Runs a build and returns the message of its CException. A build that succeeds gives "no
    // error", which contains none of the expected texts; another type of exception is not caught
    // here and fails the test.
    const auto error = [&](auto inBuild)
    {
        try
        {
            inBuild();
        }
        catch (const CException& e)
        {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    const auto has = [](const std::string& inText, const std::string& inPart)
    { return inText.find(inPart) != std::string::npos; };
    // Three inputs are announced for two parameter ids. The constructor itself refuses this,
    // before there are jacks to look for.
    EXPECT_TRUE(has(error([&] {
                        CableManager manager("Patch", &mGenerator, {kFirst, kSecond}, 3, 3, 0, {}, {});
                    }),
                    "Cable Manager - The number of cable inputs does not match the number of parameters"));
    Jacks noSecondInput;
    noSecondInput.mSecondInput = false;
    EXPECT_TRUE(has(error([&] { Make(noSecondInput); }), "Cable Manager - Cable input not found: Patch In 2"));
    Jacks strangeParam;
    // An id that is not in the manager's list of 1 and 2.
    strangeParam.mFirstInputParam = 9;
    EXPECT_TRUE(has(error([&] { Make(strangeParam); }),
                    "Cable Manager - Param id for cable input: Patch In 1 not found in the cable manager param list"));
    Jacks noThirdOutput;
    noThirdOutput.mThirdOutput = false;
    EXPECT_TRUE(has(error([&] { Make(noThirdOutput); }), "Cable Manager - Cable output not found: Patch Out 3"));
    Jacks strangeTarget;
    // Not one of the items "Off", "Out A" and "Out B", so the jack can't be matched to a value.
    strangeTarget.mFirstTarget = "Nope";
    EXPECT_TRUE(has(error([&] { Make(strangeTarget); }),
                    "Cable Manager - Target : Nope, for cable ouput: Patch Out 1 not found in the cable "
                    "manager out target list"));

    auto manager = Make();
    // Kept as functions, so that the call runs inside error(), where the exception is caught.
    // Input orders may use the positions 0 and 1, output orders 0 to 2; a number outside is
    // reported as out of order, and text that is not a number, such as 1a, as not well formed.
    const std::pair<std::function<void()>, std::string> orders[] = {
        {[&] { manager->AddInputSubMenu("x", "0_1_0_1"); },
         "display-order 0_1_0_1 attribute on component Patch not well formed (idxVstX_idxVstY_...)"},
        {[&] { manager->AddInputSubMenu("x", "0_2"); },
         "display-order 0_2 attribute on component Patch out of order for indexParam 2"},
        {[&] { manager->AddInputSubMenu("x", "1a"); },
         "display-order 1a attribute on component Patch not well formed (idxVstX_idxVstY_...)"},
        {[&] { manager->AddInputSubMenu("x", "-1"); },
         "display-order -1 attribute on component Patch out of order for indexParam -1"},
        {[&] { manager->AddOutputSubMenu("x", "0_1_2"); },
         "display-order 0_1_2 attribute on component Patch not well formed (idxVstX_idxVstY_...)"},
        {[&] { manager->AddOutputSubMenu("x", "3"); },
         "display-order 3 attribute on component Patch out of order for indexParam 3"},
    };
    for (const auto& [add, message] : orders)
        EXPECT_TRUE(has(error(add), message)) << message << " <- " << error(add);
    // A refused order must leave nothing behind, not even an empty group with the given title.
    EXPECT_TRUE(manager->GetInputSubMenus().empty());
    EXPECT_TRUE(manager->GetOutputSubMenus().empty());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
