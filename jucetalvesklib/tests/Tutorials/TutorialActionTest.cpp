// The tutorial runner over fake neighbours: walking a tutorial's steps, what each step sets,
// the signals and slots, the routing-help tutorial of the host, the popups of a click, and the
// failures that must be caught and logged instead of escaping a click or corrupting the walk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/actions/MultiStepComponentAnimator.h"
#include "jucetalvesklib/tests/Tutorials/TutorialRig.h"
#include "testsupport/widgets/ManualClock.h"
#include "testsupport/widgets/MouseSynth.h"

namespace Talvesk::JuceTalveskLib::Tutorials
{
namespace
{
using Events = std::vector<std::string>;

// A screen that waits for Next. inExtra goes in as raw attributes, such as a text or a preset.
std::string TutorialActionScreen(const std::string& inTitle, const std::string& inExtra = {})
{
    return "<screen cond=\"next\" title=\"" + inTitle + "\" " + inExtra + "/>";
}
// The set belongs to the screen that follows it; together they are one step.
std::string Set(const std::string& inBody)
{
    return "<set>" + inBody + "</set>";
}
// The title carries the value after the colon, as in "Set:0.25". A title without a colon only
// binds the parameter.
std::string Param(const std::string& inName, const std::string& inTitle)
{
    return "<multiple_params param=\"" + inName + "\" title=\"" + inTitle + "\"/>";
}

// There is no SetUp, because the order matters: a test writes its files and adds the views before
// Build, which reads both. Files written later need ReloadTutos.
class TutorialActionTest : public TutorialRig
{
protected:
    // Two sets and three screens make three steps: the first sets Cutoff to 0.25 and sends Int(1),
    // the second sets 0.75, and the third only shows its screen.
    void WriteThreeSteps()
    {
        Write("01_Filter.xml",
              Set(Param("Cutoff", "Set:0.25") + "<signal dest=\"Receiver\" slot=\"Int\" value=\"1\"/>") +
                  TutorialActionScreen("One", "text=\"first\"") + Set(Param("Cutoff", "Set:0.75")) + TutorialActionScreen("Two") +
                  TutorialActionScreen("Three"));
    }
    // Looks the position up by name so that tests needn't rely on the order of the files. An
    // unknown name gives -1, which is also what GetCurrentIndex returns when nothing runs.
    int32_t Index(const std::string& inName) const
    {
        const auto names = mRunner->GetTutoNames();
        const auto found = std::find(names.begin(), names.end(), inName);
        return found == names.end() ? -1 : static_cast<int32_t>(found - names.begin());
    }
};

TEST_F(TutorialActionTest, ThreeStepWalkShowsCounterNextTextAndClosesAfterTheLast)
{
    WriteThreeSteps();
    AddViews();
    Build();
    ASSERT_EQ(mRunner->GetTutoNames(), std::vector<std::string>{"01_Filter"});
    // Drops what Build itself reported, so that the next comparison sees the launch alone.
    TakeEvents();

    mRunner->LaunchTutoByName("01_Filter");
    // A launch by name closes first, even with nothing running, which is why a closing pair comes
    // before the launching one.
    EXPECT_EQ(TakeEvents(), (Events{"TutoLaunched(0)", "TutoClosedVoid", "TutoLaunched(1)", "TutoLaunchedVoid"}));
    EXPECT_EQ(mRunner->GetCurrentIndex(), 0);
    EXPECT_EQ(mSteps->GetText(), "1/3");
    EXPECT_FALSE(mPrevious->isVisible());
    EXPECT_TRUE(mNext->isVisible());
    EXPECT_EQ(mNext->GetText(), "Next");
    // The title is made from the file name: "01_Filter" loses its number.
    EXPECT_EQ(mTitle->GetText(), "Filter");
    EXPECT_TRUE(mFocus->isVisible());
    EXPECT_TRUE(mMain->isVisible());
    EXPECT_TRUE(mFocus->getWantsKeyboardFocus());
    ASSERT_EQ(mDisplay->GetTexts().size(), 2u);
    EXPECT_EQ(mDisplay->GetTexts()[1].mText, "first");

    EXPECT_TRUE(mRunner->GoToStep(true));
    EXPECT_EQ(mSteps->GetText(), "2/3");
    EXPECT_TRUE(mPrevious->isVisible());
    EXPECT_EQ(mNext->GetText(), "Next");
    EXPECT_TRUE(mRunner->GoToStep(true));
    EXPECT_EQ(mSteps->GetText(), "3/3");
    EXPECT_EQ(mNext->GetText(), "Close");
    // Moving between steps reports nothing; only launching and closing do.
    EXPECT_TRUE(TakeEvents().empty());

    // Next on the last step closes the tutorial and still counts as success.
    EXPECT_TRUE(mRunner->GoToStep(true));
    EXPECT_EQ(TakeEvents(), (Events{"TutoLaunched(0)", "TutoClosedVoid"}));
    EXPECT_EQ(mRunner->GetCurrentIndex(), -1);
    EXPECT_EQ(mRunner->GetCurrentStep(), nullptr);
    EXPECT_FALSE(mFocus->isVisible());
    EXPECT_FALSE(mMain->isVisible());
    EXPECT_FALSE(mFocus->getWantsKeyboardFocus());
    // Closing undoes nothing the steps did.
    EXPECT_EQ(mNext->GetText(), "Close");
}

// Going back isn't an undo: the earlier step runs in full again, so Cutoff is set back to 0.25 and
// the signal is sent a second time.
TEST_F(TutorialActionTest, PreviousExecutesTheEarlierStepAgain)
{
    WriteThreeSteps();
    AddViews();
    Build();
    ASSERT_TRUE(mRunner->LoadTuto(0));
    EXPECT_FLOAT_EQ(LastValue(12), 0.25f);
    EXPECT_EQ(mReceiver.Take(), std::vector<std::string>{"Int(1)"});
    ASSERT_TRUE(mRunner->GoToStep(true));
    EXPECT_FLOAT_EQ(LastValue(12), 0.75f);
    EXPECT_TRUE(mReceiver.Take().empty());
    ASSERT_TRUE(mRunner->GoToStep(false));
    EXPECT_EQ(mSteps->GetText(), "1/3");
    EXPECT_FLOAT_EQ(LastValue(12), 0.25f);
    EXPECT_EQ(mReceiver.Take(), std::vector<std::string>{"Int(1)"});
    // Back from the first step closes.
    EXPECT_TRUE(mRunner->GoToStep(false));
    EXPECT_EQ(mRunner->GetCurrentIndex(), -1);
}

// Loaded directly, the tutorial reports its launch first and then the close, without the leading
// close that a launch by name adds.
TEST_F(TutorialActionTest, TutorialWithoutStepsClosesAtOnce)
{
    mResources.WriteFile("gui_xml/tutorials/empty.xml", "<rootnode></rootnode>");
    AddViews();
    Build();
    ASSERT_EQ(mRunner->GetTutoNames(), std::vector<std::string>{"empty"});
    TakeEvents();
    EXPECT_TRUE(mRunner->LoadTuto(0));
    EXPECT_EQ(TakeEvents(), (Events{"TutoLaunched(1)", "TutoLaunchedVoid", "TutoLaunched(0)", "TutoClosedVoid"}));
    EXPECT_EQ(mRunner->GetCurrentIndex(), -1);
}

TEST_F(TutorialActionTest, StepWithConditionNoneHidesNext)
{
    // A set as the last element is a last step whose screen waits for nothing.
    Write("a.xml", TutorialActionScreen("First") + Set(Param("Cutoff", "x:0.5")));
    AddViews();
    Build();
    ASSERT_TRUE(mRunner->LoadTuto(0));
    EXPECT_TRUE(mNext->isVisible());
    ASSERT_TRUE(mRunner->GoToStep(true));
    EXPECT_EQ(mSteps->GetText(), "2/2");
    // Without a condition there is nothing for Next to wait on, so only Previous is offered, even
    // though this is the last step.
    EXPECT_FALSE(mNext->isVisible());
    EXPECT_TRUE(mPrevious->isVisible());
}

// A mapped value is an item index divided by the last index: item 3 of seven gives 3 / 6 = 0.5.
// With a single item the divisor would be 0, and the result is 0. Any other word before the colon
// takes the number as it stands.
TEST_F(TutorialActionTest, ParameterSettingsMappedAndPlain)
{
    mItems[40] = {"a", "b", "c", "d", "e", "f", "g"};
    mItems[41] = {"only"};
    Write("a.xml", Set(Param("Mode", "SetToMapped:3") + Param("Single", "SetToMapped:3") +
                       Param("Level", "Other:0.25") + Param("Cutoff", "Cutoff")) +
                       TutorialActionScreen("S"));
    AddViews();
    Build();
    ASSERT_TRUE(mRunner->LoadTuto(0));
    EXPECT_FLOAT_EQ(LastValue(40), 0.5f);
    EXPECT_FLOAT_EQ(LastValue(41), 0.0f);
    EXPECT_FLOAT_EQ(LastValue(50), 0.25f);
    // Named only: bound, never set.
    EXPECT_FLOAT_EQ(LastValue(12), -1.0f);
    std::vector<int32_t> bound;
    for (const auto& slot : mRunner->GetParamSlots())
        bound.push_back(slot.mParamId);
    // Parameter 1 is the host parameter, bound although no tutorial names it.
    EXPECT_EQ(bound, (std::vector<int32_t>{1, 12, 40, 41, 50}));
}

TEST_F(TutorialActionTest, HostItemTextNamesTheRoutingHelpTutorial)
{
    // The position in this list is the item number given to mCurrentItem below. Item 0 is the
    // unknown host.
    mItems[1] = {"Unknown Host", "Ableton Live 11 Suite", "Cakewalk by BandLab", "Steinberg Cubase 12 Pro",
                 "Bitwig Studio 5"};
    Write("Ableton Live.xml", "<category title=\"Routing Help\"/>" + TutorialActionScreen("A"));
    Write("Bitwig Studio 5.xml", "<category title=\"Routing Help\"/>" + TutorialActionScreen("B"));
    Write("Other.xml", "<category title=\"Routing Help\"/>" + TutorialActionScreen("O"));
    Write("Unknown Host.xml", "<category title=\"Routing Help\"/>" + TutorialActionScreen("U"));
    AddViews();
    Build();
    ::Talvesk::Test::FakeParameterController* host = nullptr;
    // Build made one controller per bound parameter; this picks the one of the host parameter, so
    // the test can change its item.
    for (auto* made : mGenerator.mMade)
        if (made->mParamId == 1)
            host = made;
    ASSERT_NE(host, nullptr);
    // Reads the buttons anew on each call, as the list's content changes with the host.
    const auto listed = [this] {
        std::vector<std::string> names;
        for (const auto& category : mList->GetCategories())
            for (auto* button : category.mButtons)
                names.push_back(button->getName().toStdString());
        return names;
    };
    // No host known yet: the list offers the unknown host's help.
    EXPECT_EQ(listed(), std::vector<std::string>{"Unknown Host"});
    const std::vector<std::pair<int32_t, std::string>> hosts = {
        {1, "Ableton Live"}, {2, "Cakewalk"}, {3, "Steinberg Cubase"}, {4, "Bitwig Studio 5"}};
    for (const auto& [item, name] : hosts)
    {
        // The item is set first, because the update makes the runner read it from the controller.
        host->mCurrentItem = item;
        mRunner->UpdateViewFromModel(1);
        // Items 1 and 3 lose their version and edition and item 2 its maker, while item 4 keeps
        // its number: a tutorial has exactly that name.
        EXPECT_EQ(mRunner->GetRoutingHelpName(), name);
    }
    EXPECT_EQ(listed(), std::vector<std::string>{"Bitwig Studio 5"});
    host->mCurrentItem = 1;
    mRunner->UpdateViewFromModel(1);
    EXPECT_EQ(listed(), std::vector<std::string>{"Ableton Live"});
    // Another parameter, or an item outside the texts, leaves the name.
    mRunner->UpdateViewFromModel(12);
    // There are five texts, items 0 to 4, so 9 has none.
    host->mCurrentItem = 9;
    mRunner->UpdateViewFromModel(1);
    EXPECT_EQ(mRunner->GetRoutingHelpName(), "Ableton Live");

    TakeEvents();
    auto& slots = static_cast<UI::Slots&>(*mRunner);
    // Finds a slot by name and calls it. The any_cast throws if the slot isn't a void() one, and a
    // failed ASSERT leaves only the lambda.
    const auto call = [&](const std::string& inSlot) {
        UI::SignalSlotEntry entry;
        ASSERT_TRUE(slots.GetSlot(inSlot, entry));
        boost::any_cast<UI::SlotFunction<void()>>(entry.mValue)();
    };
    call("LoadTutoHelp");
    EXPECT_EQ(mRunner->GetCurrentIndex(), Index("Ableton Live"));
    const Events started = TakeEvents();
    // Searched for rather than compared with a full list, because a launch reports other events as
    // well.
    EXPECT_NE(std::find(started.begin(), started.end(), "TutoHelpLaunched"), started.end());
    call("LoadTutoHelp");
    // Asking for the help that already runs doesn't start it again.
    EXPECT_TRUE(TakeEvents().empty());
    call("CloseTutoHelp");
    EXPECT_EQ(mRunner->GetCurrentIndex(), -1);
    TakeEvents();
    // Another tutorial running: the help slot's close does nothing; the plain close does.
    ASSERT_TRUE(mRunner->LoadTuto(Index("Other")));
    call("CloseTutoHelp");
    EXPECT_EQ(mRunner->GetCurrentIndex(), Index("Other"));
    call("CloseTuto");
    EXPECT_EQ(mRunner->GetCurrentIndex(), -1);
    TakeEvents();
    call("CloseTuto");
    // The slot checks whether a tutorial runs before it closes; the direct call further down
    // doesn't, and reports either way.
    EXPECT_TRUE(TakeEvents().empty());
    // Called directly with nothing running, the close still reports itself.
    EXPECT_TRUE(mRunner->CloseTuto());
    EXPECT_EQ(TakeEvents(), (Events{"TutoLaunched(0)", "TutoClosedVoid"}));
}

// "c" joins category A, which "a" opened, so A keeps its place before B and holds both names.
TEST_F(TutorialActionTest, CategoriesInOrderOfTheirFirstTutorial)
{
    Write("a.xml", "<category title=\"A\"/>" + TutorialActionScreen("a"));
    Write("b.xml", "<category title=\"B\"/>" + TutorialActionScreen("b"));
    Write("c.xml", "<category title=\"A\"/>" + TutorialActionScreen("c"));
    AddViews();
    Build();
    const auto categories = mRunner->GetTutosByCategory();
    ASSERT_EQ(categories.size(), 2u);
    EXPECT_EQ(categories[0].first, "A");
    EXPECT_EQ(categories[0].second, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(categories[1].first, "B");
    EXPECT_EQ(categories[1].second, (std::vector<std::string>{"b"}));
    EXPECT_TRUE(mRunner->HasCategories());
    EXPECT_EQ(mRunner->GetListTitle(), "Explore The Instrument");
}

TEST_F(TutorialActionTest, AnEffectProductListsItsTutorialsAsTheEffects)
{
    // Set before Build so that both the runner's title and the list's label are made from it.
    mIsEffect = true;
    AddViews();
    Build();
    EXPECT_EQ(mRunner->GetListTitle(), "Explore The Effect");
    EXPECT_EQ(mList->GetTitleLabel()->GetText(), "Explore The Effect");
}

// Leading underscores and one leading number are dropped, and the title is the next piece up to an
// underscore: "3_Osc_Mix" gives "Osc". A name that is only a number keeps it, and one too large
// for an int, such as 99999999999, counts as text. Needs no fixture, as GetTutoTitle is called
// without a runner.
TEST(TutorialTitles, FromTheName)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"12_Filter", "Filter"},          {"3_Osc_Mix", "Osc"},  {"Intro_Part", "Intro"},
        {"__7__Arp", "Arp"},              {"+4_Env", "Env"},     {"42", "42"},
        {"", ""},                         {"Plain", "Plain"},    {"99999999999_Big", "99999999999"},
    };
    for (const auto& [name, title] : cases)
        EXPECT_EQ(TutorialAction::GetTutoTitle(name), title) << name;
}

TEST_F(TutorialActionTest, UnsavedPresetAsksFirstAndCancelLeavesEverything)
{
    WriteThreeSteps();
    Write("02_Env.xml", TutorialActionScreen("E"));
    AddViews();
    Build();
    ASSERT_TRUE(mRunner->LoadTuto(0));
    ASSERT_TRUE(mRunner->GoToStep(true));
    mManager.SetModified(true);
    // Counted before the launch, so that a cancelled one can be shown to have set no parameter.
    const size_t writes = ValueWrites();
    mRunner->LaunchTutoByName("02_Env");
    EXPECT_EQ(mPopup->mType, 5);
    EXPECT_EQ(mPopup->mMessage, "Launching tutorial will override your current preset. Make sure you have saved "
                                "your modifications before continuing.");
    EXPECT_TRUE(mPopup->mMessageVisible);
    EXPECT_EQ(mPopup->mRows[0].mText, "Ok");
    EXPECT_EQ(mPopup->mRows[1].mText, "Cancel");
    EXPECT_TRUE(mPopup->mRows[1].mVisible);
    EXPECT_EQ(mPopup->mShown, 1);
    // The running tutorial stays open while the question is shown; it is replaced only after Ok.
    EXPECT_EQ(mRunner->GetCurrentIndex(), 0);
    // Row 1 is Cancel and row 0 is Ok.
    EXPECT_TRUE(mPopup->Press(1));
    EXPECT_EQ(mRunner->GetCurrentIndex(), 0);
    EXPECT_EQ(mSteps->GetText(), "2/3");
    EXPECT_EQ(ValueWrites(), writes);

    mRunner->LaunchTutoByName("02_Env");
    EXPECT_TRUE(mPopup->Press(0));
    EXPECT_EQ(mRunner->GetCurrentIndex(), 1);
    EXPECT_EQ(mSteps->GetText(), "1/1");
}

// An unknown name is both shown to the user and logged once. The popup only informs, so its second
// row is hidden.
TEST_F(TutorialActionTest, UnknownTutorialShowsTheErrorPopup)
{
    WriteThreeSteps();
    AddViews();
    Build();
    ::Talvesk::Test::LogCapture log("gui error\n");
    mRunner->LaunchTutoByName("nope");
    EXPECT_EQ(mPopup->mType, 4);
    EXPECT_EQ(mPopup->mMessage, "Error while loading Tutorial: nope");
    EXPECT_EQ(mPopup->mRows[0].mText, "Ok");
    EXPECT_FALSE(mPopup->mRows[1].mVisible);
    EXPECT_EQ(mPopup->mShown, 1);
    EXPECT_EQ(log.Matching("Tutorials - [GetTutoIdFromName] Couldn't load Tutorial nope").size(), 1u);
}

TEST_F(TutorialActionTest, APresetStepLoadsThroughTheBrowserBeforeTheParameters)
{
    Write("a.xml", TutorialActionScreen("One") + Set(Param("Cutoff", "x:0.5")) + TutorialActionScreen("Two", "preset=\"Factory/Lead.kvpreset\""));
    AddViews();
    Build();
    ASSERT_TRUE(mRunner->LoadTuto(0));
    // The first step has no preset, so loading the tutorial must not reach the browser.
    EXPECT_TRUE(mManager.mBrowser->mLoads.empty());
    ASSERT_TRUE(mRunner->GoToStep(true));
    ASSERT_EQ(mManager.mBrowser->mLoads.size(), 1u);
    // The step names the preset relative to the preset folder; the browser gets the full path.
    EXPECT_EQ(mManager.mBrowser->mLoads[0], (mPresets.Path() / "Factory/Lead.kvpreset").string());
    // The load is not asynchronous, so it isn't left pending while the step goes on.
    EXPECT_FALSE(mManager.mBrowser->mLastAsync);
    EXPECT_EQ(mManager.mBrowser->mLastSlot, 0u);
    EXPECT_EQ(mManager.mBrowser->mLastCode, 3);
    EXPECT_FALSE(mManager.mBrowser->mLastFlag);
}

TEST_F(TutorialActionTest, AFailedStepLeavesThePreviousStepCurrentAndShown)
{
    Write("a.xml", TutorialActionScreen("One") + TutorialActionScreen("Two", "preset=\"Factory/Pad.kvpreset\"") + TutorialActionScreen("Three"));
    AddViews();
    Build();
    ASSERT_TRUE(mRunner->LoadTuto(0));
    // From here on the browser refuses each load, which makes the second step fail.
    mManager.mBrowser->mAccept = false;
    ::Talvesk::Test::LogCapture log("gui error\n");
    EXPECT_FALSE(mRunner->GoToStep(true));
    EXPECT_EQ(log.Matching("Tutorials - [ExecuteAction] Couldn't load preset Factory/Pad.kvpreset").size(), 1u);
    // Index, counter and button text all have to stay with the first step; a mix of old and new
    // would mislead the user.
    EXPECT_EQ(mRunner->GetStepIndex(), 0u);
    EXPECT_EQ(mSteps->GetText(), "1/3");
    EXPECT_EQ(mNext->GetText(), "Next");
    // Next again, now accepted, enters the second step, not the third.
    mManager.mBrowser->mAccept = true;
    // Had the failed attempt moved the index, this Next would land on "3/3".
    EXPECT_TRUE(mRunner->GoToStep(true));
    EXPECT_EQ(mSteps->GetText(), "2/3");
}

// These calls start from clicks, where an escaping exception would have no one to catch it. So
// each failure has to end as one log line.
TEST_F(TutorialActionTest, ClicksThatFailAreLoggedNotThrown)
{
    Write("a.xml", TutorialActionScreen("One", "preset=\"Factory/Lead.kvpreset\""));
    AddViews();
    Build();
    // No popup to show the error in.
    mShared.mComponents.erase("MessagePopup");
    ::Talvesk::Test::LogCapture log("gui error\n");
    EXPECT_NO_THROW(mRunner->LaunchTutoByName("nope"));
    EXPECT_EQ(log.Matching("Mandatory component MessagePopup not found").size(), 1u);
    // No browser controller to load the step's preset with.
    mManager.DropBrowser();
    EXPECT_NO_THROW(mRunner->LaunchTutoByName("a"));
    EXPECT_EQ(log.Matching("The preset Browser Controller hasn't been created yet").size(), 1u);
    // The only step failed, so no step may count as entered.
    EXPECT_EQ(mRunner->GetCurrentStep(), nullptr);
    // The list's Next reaches the same failure through its click.
    ::Talvesk::Test::MouseSynth mouse(*mNext);
    EXPECT_NO_THROW(mList->onSmartComponentClicked(*mNext, mouse.Make({1.0f, 1.0f}, ::Talvesk::Test::MouseSynth::kLeft)));
    // The capture spans the whole test: one line from the launch by name and one from this click.
    EXPECT_EQ(log.Matching("The preset Browser Controller hasn't been created yet").size(), 2u);
}

// Parameters are bound when the runner is built. A reload picks up new files but binds nothing
// new, so a parameter named only in them is logged at the reload and refused when its step runs.
TEST_F(TutorialActionTest, ReloadWhileRunningClosesFirstAndRefusesUnboundParameters)
{
    WriteThreeSteps();
    AddViews();
    Build();
    ASSERT_TRUE(mRunner->LoadTuto(0));
    ASSERT_TRUE(mRunner->GoToStep(true));
    TakeEvents();
    // Written while the first tutorial is at its second step, so the reload changes the list under
    // a running walk.
    Write("02_New.xml", Set(Param("Fresh", "x:0.5")) + TutorialActionScreen("N"));
    ::Talvesk::Test::LogCapture log("gui error\n");
    mRunner->ReloadTutos();
    EXPECT_EQ(TakeEvents(), (Events{"TutoLaunched(0)", "TutoClosedVoid"}));
    EXPECT_EQ(mRunner->GetCurrentIndex(), -1);
    EXPECT_EQ(mRunner->GetTutoNames(), (std::vector<std::string>{"01_Filter", "02_New"}));
    EXPECT_EQ(log.Matching("Tutorials - [ReloadTutos] Parameter 60 is not bound").size(), 1u);
    const size_t writes = ValueWrites();
    EXPECT_FALSE(mRunner->LoadTuto(1));
    EXPECT_EQ(log.Matching("Tutorials - [ExecuteAction] Parameter 60 is not bound").size(), 1u);
    // The refused step must not have set any parameter.
    EXPECT_EQ(ValueWrites(), writes);
    // The list is refilled: both tutorials are entries.
    size_t entries = 0;
    for (const auto& category : mList->GetCategories())
        entries += category.mButtons.size();
    EXPECT_EQ(entries, 2u);
}

TEST_F(TutorialActionTest, MultiStepAnimatorsJumpWhileATutorialRuns)
{
    // Each animator has one 400 ms step taking its component from the top left corner to the
    // middle of the 800 x 600 root.
    ::Talvesk::Test::ManualClock clock;
    // Registers the animator under inName as a raw pointer; the returned unique_ptr is the owner,
    // so the caller has to keep it for as long as the entry stays in mActions.
    auto makeAnimator = [&](const std::string& inName, UI::SmartComponent& ioMoved) {
        MultipleStepComponentAnimator::Setup setup;
        setup.mRoot = &mRoot;
        AnimationStep step;
        step.mInitial = {0.0, 0.0, 0.1, 0.1};
        // Values are fractions of the root: 0.5 of 800 x 600 is (400, 300), and 0.1 gives the size
        // of 80 x 60.
        step.mFinal = {0.5, 0.5, 0.1, 0.1};
        step.mDuration = 400.0;
        step.mDrawAsImage = false;
        setup.mSteps[&ioMoved] = {step};
        auto animator = std::make_unique<MultipleStepComponentAnimator>(inName, std::move(setup), &mGenerator,
                                                                        std::vector<int32_t>{}, clock);
        mShared.mActions[inName] = animator.get();
        return animator;
    };
    AddViews();
    UI::SmartComponent& panel = Add<UI::SmartComponent>("Panel", {0, 0, 80, 60});
    UI::SmartComponent& drawer = Add<UI::SmartComponent>("Drawer", {0, 0, 80, 60});
    auto panelAnimator = makeAnimator("Panel Anim", panel);
    auto drawerAnimator = makeAnimator("Drawer Anim", drawer);
    Write("a.xml", Set("<signal dest=\"Panel Anim\" slot=\"animateVoid\"/>") + TutorialActionScreen("One") + TutorialActionScreen("Two"));
    Build();

    // Only the animators are collected, not the other actions.
    std::vector<MultipleStepComponentAnimator*> collected = mRunner->GetAnimators();
    // Both lists are sorted by address, as the order in which the animators are collected doesn't
    // matter.
    std::sort(collected.begin(), collected.end());
    std::vector<MultipleStepComponentAnimator*> expected = {panelAnimator.get(), drawerAnimator.get()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(collected, expected);
    EXPECT_FALSE(panelAnimator->IsTutorialRunning());
    EXPECT_FALSE(drawerAnimator->IsTutorialRunning());

    // The first step plays the panel's animator: it lands on the step's end at once.
    ASSERT_TRUE(mRunner->LoadTuto(0));
    EXPECT_TRUE(panelAnimator->IsTutorialRunning());
    EXPECT_TRUE(drawerAnimator->IsTutorialRunning());
    // The clock hasn't moved since the animator was played, so the panel can only be here by a
    // jump.
    EXPECT_EQ(panel.getBoundsInParent(), juce::Rectangle<int>(400, 300, 80, 60));
    EXPECT_FALSE(panelAnimator->IsTimerRunning());
    ASSERT_TRUE(mRunner->GoToStep(true));
    EXPECT_TRUE(panelAnimator->IsTutorialRunning());

    // Next on the last step closes: the animations come back.
    ASSERT_TRUE(mRunner->GoToStep(true));
    ASSERT_EQ(mRunner->GetCurrentIndex(), -1);
    EXPECT_FALSE(panelAnimator->IsTutorialRunning());
    EXPECT_FALSE(drawerAnimator->IsTutorialRunning());
    drawerAnimator->Play(1);
    EXPECT_TRUE(drawerAnimator->IsTimerRunning());
    // With the flag cleared, playing starts a timed animation again and the drawer is still at its
    // start.
    EXPECT_EQ(drawer.getBoundsInParent(), juce::Rectangle<int>(0, 0, 80, 60));
    clock.Step(200);
    // 200 of 400 ms is half the way: (200, 150) between (0, 0) and (400, 300).
    EXPECT_EQ(drawer.getBoundsInParent(), juce::Rectangle<int>(200, 150, 80, 60));

    // A reload while a tutorial runs closes it, and so clears the flags too.
    ASSERT_TRUE(mRunner->LoadTuto(0));
    EXPECT_TRUE(drawerAnimator->IsTutorialRunning());
    mRunner->ReloadTutos();
    EXPECT_FALSE(panelAnimator->IsTutorialRunning());
    EXPECT_FALSE(drawerAnimator->IsTutorialRunning());
    // mActions holds raw pointers and the animators end with this test, before the rig does, so
    // the entries are taken out first.
    mShared.mActions.erase("Panel Anim");
    mShared.mActions.erase("Drawer Anim");
}

// With the default slot index the views are mandatory and Build throws. With index 1 the runner is
// built without them, but it can't enter a step.
TEST_F(TutorialActionTest, MissingViewsThrowInTheFirstPartOnly)
{
    WriteThreeSteps();
    EXPECT_THROW(Build(), CException);
    mShared.mSlotIndex = 1;
    // The runner of the failed attempt is dropped before another is built.
    mRunner.reset();
    Build("<tuto_action title=\"Tutorial\"/>");
    // Without views nothing is shown and no step is entered.
    EXPECT_FALSE(mRunner->LoadTuto(0));
    EXPECT_EQ(mRunner->GetCurrentStep(), nullptr);
    // A later part without a host parameter binds parameter 0 in its place.
    EXPECT_EQ(mRunner->GetHostParamId(), 0);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Tutorials
