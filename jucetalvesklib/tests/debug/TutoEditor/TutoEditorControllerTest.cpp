// The tutorial editor's controller over a tutorial file in a temporary folder and a few named
// components: loading (a bad step left out), adding, selecting and deleting steps in the list
// and in the file, components and signal buttons picked by clicks, the zone overlay following
// the current step, and saving (refused without a file, the file untouched when it cannot be
// written).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/Preset/SpellChecker.h"
#include "jucetalvesklib/src/Tutorials/TutoZoneSelection.h"
#include "jucetalvesklib/src/debug/TutoEditor/TutoEditorController.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/FakeTutorialNeighbours.h"
#include "testsupport/widgets/MouseSynth.h"

namespace Talvesk::JuceTalveskLib::TutoEditor
{
namespace
{
using ::Talvesk::Test::MouseSynth;

// The second screen fails to read because of x="abc", "Missing" names no registered component, and
// the third screen's signal points at ButtonB. The tests below count on these three details.
const char* const kTutorial =
    R"(<?xml version="1.0" encoding="utf-8"?>)"
    "\n"
    R"(<rootnode><screen title="One" components="Knob;Missing" listeners="Label">)"
    R"(<zone x="10" y="20" w="30" h="40" id="1"/></screen>)"
    R"(<screen title="Two"><zone x="abc" y="1" w="1" h="1"/></screen>)"
    R"(<screen title="Three" cond="next"><signal dest="ButtonB" slot="SwitchOff"/></screen>)"
    R"(</rootnode>)";

// A file that cannot be opened gives an empty string, so a missing file shows up as a failed
// comparison and not as an exception.
std::string Read(const std::filesystem::path& inPath)
{
    std::ifstream stream(inPath);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

// Pairs title and number, because the number is not the position in the list: after loading,
// "Three#2" is the second entry.
std::vector<std::string> Titles(TutoEditorController& inController)
{
    std::vector<std::string> titles;
    for (const StepController& step : inController.GetSteps())
        titles.push_back(step.mTitle + "#" + std::to_string(step.mIndex));
    return titles;
}

// The fixture is itself the observer, so a test can tell from a counter whether the controller
// announced a change.
class TutoEditorControllerTest : public ::testing::Test, public TutoCompObserver
{
protected:
    TutoEditorControllerTest()
    {
        mPath = mDir.WriteFile("Intro.xml", kTutorial);
        // These two are registered under their own component names, which must match the names
        // used in the tutorial text, "Knob" and "Label".
        for (SmartComponent* component : {&mKnob, &mLabel})
            mShared.mComponents[component->getName().toStdString()] = component;
        mShared.mComponents["ButtonA"] = &mButtonA;
        mShared.mComponents["ButtonB"] = &mButtonB;
        mShared.mRootComponent = &mRoot;
        // Called once the components and the root are registered, so the controller starts from a
        // complete GUI.
        mController.InitAfterAllGUILoaded(mShared);
        mController.AddObserver(this);
    }
    void OnTutoChanged() override { ++mChanges; }
    // Calls the controller's handler directly instead of sending a mouse event through the
    // toolkit. The component therefore needs no window and no listener, and nothing but the
    // controller's reaction is tested.
    void Click(SmartComponent& inComponent)
    {
        mController.onSmartComponentClicked(inComponent, MouseSynth(inComponent).Make({1, 1}, 0));
    }
    // The titles of the file's screens, read back from disk.
    std::vector<std::string> FileTitles()
    {
        std::vector<std::string> titles;
        // Reads the file anew on each call, so the result shows what was saved and not what the
        // controller holds in memory.
        const std::string text = Read(mPath);
        for (size_t at = text.find("<screen"); at != std::string::npos;
             at = text.find("<screen", at + 1))
        {
            // The 7 skips the characters of title=" up to the value. Each screen must have a
            // title: for one without, the search would run on into the next screen.
            const size_t title = text.find("title=\"", at) + 7;
            titles.push_back(text.substr(title, text.find('"', title) - title));
        }
        return titles;
    }

    // Declared first so that the toolkit is started before the components below are built and shut
    // down after they are gone.
    juce::ScopedJuceInitialiser_GUI mJuce;
    ::Talvesk::Test::TempDir mDir{"kv-tutoeditor"};
    std::filesystem::path mPath;
    SmartComponent mRoot{"root"};
    SmartComponent mKnob{"Knob"};
    SmartComponent mLabel{"Label"};
    Button mButtonA{"ButtonA", false};
    Button mButtonB{"ButtonB", false};
    TutoZoneSelection mZones{"Zones"};
    DeclarativeUI::SShared mShared;
    ::Talvesk::Test::FakeTutoPresetManager mPresets;
    // Declared after the presets, zones, shared data and components it works with, so it is
    // destroyed before them.
    TutoEditorController mController{mPresets, nullptr, &mZones, mShared, false};
    int mChanges = 0;
};

TEST_F(TutoEditorControllerTest, LoadingLeavesOutAStepThatDoesNotReadAndShowsTheFirst)
{
    ::Talvesk::Test::LogCapture log;
    EXPECT_FALSE(mController.SaveTuto()) << "nothing open";
    mController.LoadTutoFromPath(mPath.string());
    ASSERT_TRUE(mController.IsTutoLoaded());
    // The screen that failed still counts in the numbering, so Three keeps 2, its place in the
    // file, although it is second in the list.
    EXPECT_EQ(Titles(mController), (std::vector<std::string>{"One#0", "Three#2"}));
    EXPECT_EQ(log.Matching("[LoadTutoFromPath] Failed to load tutorial" + mPath.string() +
                           " : invalid stoi argument")
                  .size(),
              1u);
    EXPECT_EQ(mController.GetTutoIndex(), TutoEditorController::kNotListed);
    // Loading selects the first step at once, and its single zone is already in the overlay
    // without a call to SelectStep.
    ASSERT_EQ(mZones.GetZones().size(), 1u);
    EXPECT_EQ(mZones.GetZones()[0].mScaledRect, juce::Rectangle<int>(10, 20, 30, 40));
    // Named components that exist, components first, no duplicates; "Missing" has none.
    EXPECT_EQ(mController.GetHighlighted(), (std::vector<SmartComponent*>{&mKnob, &mLabel}));
    EXPECT_GE(mChanges, 1);

    // A path where nothing is keeps the open tutorial.
    mController.LoadTutoFromPath((mDir.Path() / "none.xml").string());
    EXPECT_EQ(Titles(mController).size(), 2u);
    // The steps are still there, but saving is refused after the failed load. That is why the
    // tutorial is loaded again before the next part.
    EXPECT_FALSE(mController.SaveTuto());
    // A file that does not parse keeps it too, on its own path: a save leaves that file as it
    // was.
    mController.LoadTutoFromPath(mPath.string());
    const auto broken = mDir.WriteFile("broken.xml", "<rootnode><screen");
    mController.LoadTutoFromPath(broken.string());
    EXPECT_EQ(Titles(mController).size(), 2u);
    EXPECT_EQ(mController.GetTutoPath(), mPath.string());
    // This one is well-formed XML, but its root element is not "rootnode", so it is turned down
    // for another reason than the broken file.
    const auto noRoot = mDir.WriteFile("noroot.xml", "<other/>");
    mController.LoadTutoFromPath(noRoot.string());
    EXPECT_EQ(mController.GetTutoPath(), mPath.string());
    // The save goes to the path of the tutorial that stayed open. The two reads below prove that
    // neither rejected file was overwritten with its steps.
    EXPECT_TRUE(mController.SaveTuto());
    EXPECT_EQ(Read(broken), "<rootnode><screen");
    EXPECT_EQ(Read(noRoot), "<other/>");
}

TEST_F(TutoEditorControllerTest, AddedStepsGoAfterTheCurrentOneInTheListAndTheFile)
{
    mController.LoadTutoFromPath(mPath.string());
    // SelectStep takes a step's number, not its position: 2 is the second entry here. Going back
    // to 0 makes One the current step, so the new step must go behind it and not at the end.
    mController.SelectStep(2);
    mController.SelectStep(0);
    mController.AddStep();
    // The new step becomes the current one and has number 2, the same as Three.
    EXPECT_EQ(Titles(mController), (std::vector<std::string>{"One#0", "No Title#2", "Three#2"}));
    EXPECT_EQ(mController.GetCurrentStep()->mIndex, 2);
    EXPECT_TRUE(mZones.GetZones().empty());
    ASSERT_TRUE(mController.SaveTuto());
    // In the file the new element stands directly before Three. The unread Two is not in the list
    // but keeps its place behind One.
    EXPECT_EQ(FileTitles(), (std::vector<std::string>{"One", "Two", "No Title", "Three"}));

    // Step numbers repeat after an addition: the first of a number is the one found.
    mController.DeleteStep(2);
    EXPECT_EQ(Titles(mController), (std::vector<std::string>{"One#0", "Three#2"}));
    EXPECT_EQ(mController.GetCurrentStep()->mTitle, "One") << "the previous step";
    // One is the first entry and has no previous step to fall back on, so the selection moves
    // forward.
    mController.DeleteStep(0);
    EXPECT_EQ(mController.GetCurrentStep()->mTitle, "Three") << "the next step";
    mController.DeleteStep(2);
    EXPECT_EQ(mController.GetCurrentStep(), nullptr);
    // An empty step list can still be saved; the file then holds just the screen that could not be
    // read.
    ASSERT_TRUE(mController.SaveTuto());
    EXPECT_EQ(FileTitles(), (std::vector<std::string>{"Two"})) << "the unread step stays";
}

TEST_F(TutoEditorControllerTest, ZoneEditsReachTheStepThatIsLeft)
{
    mController.LoadTutoFromPath(mPath.string());
    // This is a copy, so the edit reaches the overlay only through SetZones. The zone's id travels
    // along in the copy and is expected in the file at the end.
    auto zones = mZones.GetZones();
    zones[0].mScaledRect = {50, 60, 70, 80};
    mZones.SetZones(zones);
    // Leaving a step is the moment its zones are taken over from the overlay. If that came after
    // the new step's zones were shown, the edit to the first step would be lost, since Three has
    // none.
    mController.SelectStep(2);
    EXPECT_TRUE(mZones.GetZones().empty());
    mController.SelectStep(0);
    ASSERT_EQ(mZones.GetZones().size(), 1u);
    EXPECT_EQ(mZones.GetZones()[0].mScaledRect, juce::Rectangle<int>(50, 60, 70, 80));
    // The first step is current again, so the file must show the values that went from the overlay
    // into the step and back.
    ASSERT_TRUE(mController.SaveTuto());
    EXPECT_NE(Read(mPath).find(R"(<zone x="50" y="60" w="70" h="80" id="1"/>)"), std::string::npos)
        << Read(mPath);
}

TEST_F(TutoEditorControllerTest, ClicksPickComponentsForTheCurrentStep)
{
    mController.LoadTutoFromPath(mPath.string());
    Click(mKnob);
    EXPECT_TRUE(mController.GetCurrentStep()->mComponents.size() == 2) << "mode None: nothing";
    // Setting the mode changes nothing on screen by itself; UpdateHighlights applies it to the
    // components and to the visibility of the zone overlay.
    mController.mMode = kModeComponents;
    mController.UpdateHighlights();
    EXPECT_TRUE(mKnob.mHighlight);
    EXPECT_TRUE(mLabel.mHighlight);
    EXPECT_FALSE(mZones.isVisible());

    // A listener is highlighted again without being added; a second click removes it.
    Click(mLabel);
    // Label was one of the step's listeners, and the first click takes it out of that list. The
    // second click adds it to the components, so a removed listener does not return to its old
    // list.
    EXPECT_FALSE(mLabel.mHighlight);
    EXPECT_TRUE(mController.GetCurrentStep()->mListeners.empty());
    Click(mLabel);
    EXPECT_TRUE(mLabel.mHighlight);
    EXPECT_EQ(mController.GetCurrentStep()->mComponents,
              (std::vector<std::string>{"Knob", "Missing", "Label"}));
    // New picks go to the end, so the order of the clicks becomes the order in the file.
    Click(mButtonA);
    EXPECT_EQ(mController.GetCurrentStep()->mComponents.back(), "ButtonA");
    ASSERT_TRUE(mController.SaveTuto());
    // "Missing" has no component to click or highlight, yet its name must survive the edits and
    // the save.
    EXPECT_NE(Read(mPath).find(R"(components="Knob;Missing;Label;ButtonA")"), std::string::npos);

    mController.mMode = kModeZones;
    mController.UpdateHighlights();
    // The two displays exclude each other here: in zone mode the overlay appears and the component
    // highlights go.
    EXPECT_TRUE(mZones.isVisible());
    EXPECT_FALSE(mKnob.mHighlight);
}

TEST_F(TutoEditorControllerTest, SignalRowsLinkAndUnlinkButtons)
{
    mController.LoadTutoFromPath(mPath.string());
    mController.SelectStep(2);
    // Row 0 is filled from the signal in the file, so row 1, selected next, is the first empty
    // one.
    ASSERT_EQ(mController.GetSignalComponent(0), &mButtonB);
    mController.mMode = kModeSignals;
    mController.mSelectedSignalRow = 1;
    mController.UpdateHighlights();
    EXPECT_FALSE(mButtonB.mHighlight) << "not the selected row";

    Click(mKnob); // not a button
    EXPECT_EQ(mController.GetSignalComponent(1), nullptr);
    Click(mButtonB); // already shown by row 0
    // A button can belong to one row at a time. The click is ignored, and neither row changes.
    EXPECT_EQ(mController.GetSignalComponent(1), nullptr);
    Click(mButtonA);
    EXPECT_EQ(mController.GetSignalComponent(1), &mButtonA);
    EXPECT_TRUE(mButtonA.mHighlight);
    // A new link starts with slot 1, while ButtonB holds 2, the value read from "SwitchOff".
    EXPECT_EQ(mController.GetCurrentStep()->mSignals,
              (std::map<std::string, int32_t>{{"ButtonA", 1}, {"ButtonB", 2}}));
    mController.SetSignalSlot("ButtonA", 2);
    // Rows keep their own order: ButtonA sorts before ButtonB in the signal map but stays in row
    // 1, where it was clicked.
    EXPECT_EQ(mController.GetSignalTargets().at(1)->slot, 2);
    // A second click on the selected row's own button clears the row, the highlight and the step's
    // signal together.
    Click(mButtonA);
    EXPECT_EQ(mController.GetSignalComponent(1), nullptr);
    EXPECT_FALSE(mButtonA.mHighlight);
    EXPECT_EQ(mController.GetCurrentStep()->mSignals.count("ButtonA"), 0u);
}

TEST_F(TutoEditorControllerTest, AFileThatCannotBeWrittenStaysAsItWas)
{
    // A name so long that no temporary file can be made beside it.
    const std::filesystem::path path = mDir.WriteFile(std::string(245, 'a') + ".xml", kTutorial);
    // With 245 letters and the extension the name has 249 characters, below the usual limit of
    // 255, so the file itself can be made and loaded; a longer name beside it cannot.
    mController.LoadTutoFromPath(path.string());
    ASSERT_TRUE(mController.IsTutoLoaded());
    // Changes the step first, so that a save that did write would leave a text different from the
    // original and fail the comparison below.
    mController.GetCurrentStep()->mComponents = {"Other"};
    ::Talvesk::Test::LogCapture log;
    EXPECT_FALSE(mController.SaveTuto());
    EXPECT_EQ(Read(path), kTutorial);
    EXPECT_FALSE(log.Matching("[SaveTuto] could not write").empty());
}

TEST_F(TutoEditorControllerTest, ADeletedComponentLeavesNoRowOrHighlight)
{
    mController.LoadTutoFromPath(mPath.string());
    mController.SelectStep(2);
    {
        Button temporary("Temporary", false);
        mShared.mComponents["Temporary"] = &temporary;
        // Click needs no registration, but the controller has to be a listener to hear that the
        // button is being destroyed at the end of the block.
        temporary.AddListener(&mController);
        mController.mMode = kModeSignals;
        // Skips rows 1 and 2, so a click must also work on a row that does not follow directly
        // after the last one in use.
        mController.mSelectedSignalRow = 3;
        Click(temporary);
        ASSERT_EQ(mController.GetSignalComponent(3), &temporary);
        // The map holds a plain pointer, so the entry has to go before the button does; otherwise
        // the controller could find a dead component by name.
        mShared.mComponents.erase("Temporary");
    }
    EXPECT_EQ(mController.GetSignalComponent(3), nullptr);
    // Goes through the highlighted components again and would touch the destroyed button if the
    // controller still held it.
    mController.UpdateHighlights();

    // A rebuilt GUI: the root and viewport the zones were anchored to go away.
    {
        SmartComponent root("New Root");
        auto* viewport = new SmartComponent("Main Viewport");
        root.addAndMakeVisible(viewport);
        // Hands the viewport over to the root, which destroys it along with itself at the end of
        // the block.
        root.AddChild(viewport);
        mShared.mRootComponent = &root;
        mShared.mComponents["Main Viewport"] = viewport;
        root.AddListener(&mController);
        viewport->AddListener(&mController);
        // Makes the controller take up the new root and viewport, so there is something to forget
        // when both are destroyed.
        mController.InitAfterAllGUILoaded(mShared);
        mShared.mComponents.erase("Main Viewport");
    }
    // The shared data still points at the root that was just destroyed, so this has to be put back
    // before the anchors are worked out.
    mShared.mRootComponent = &mRoot;
    Tutorials::TutoZone zone;
    // At height 200 this zone lies where a viewport would be chosen, as the next test shows. With
    // the viewport gone the zone must stay without a component instead of keeping the old pointer.
    zone.mRect = zone.mScaledRect = {1, 200, 5, 5};
    mZones.SetZones({zone});
    mController.UpdateZoneAnchors();
    EXPECT_EQ(mZones.GetZones()[0].mParentComponent, nullptr);
    EXPECT_TRUE(mController.SaveTuto());
}
TEST_F(TutoEditorControllerTest, ZonesAreAnchoredToTheComponentsTheyMoveWith)
{
    // The anchors are chosen by position, so the root needs a real size; the fixture leaves it
    // without one.
    mRoot.setBounds(0, 0, 800, 600);
    // Recorded children of the root, which owns them.
    auto* toolbar = new SmartComponent("Toolbar_Container");
    auto* bottom = new SmartComponent("Toolbar_bottom_BG");
    auto* viewport = new SmartComponent("Main Viewport");
    auto* knob = new SmartComponent("Knob Inside");
    // Together the three cover the height of the root: the toolbar from 0 to 60, the viewport from
    // 60 to 550 and the bottom toolbar from 550 to 600.
    for (auto [component, bounds] : {std::pair{toolbar, juce::Rectangle<int>(0, 0, 800, 60)},
                                     std::pair{bottom, juce::Rectangle<int>(0, 550, 800, 50)},
                                     std::pair{viewport, juce::Rectangle<int>(0, 60, 800, 490)}})
    {
        mRoot.addAndMakeVisible(component);
        mRoot.AddChild(component);
        component->setBounds(bounds);
        mShared.mComponents[component->getName().toStdString()] = component;
    }
    // Placed one level deeper than the others and not entered in the component map, so it can be
    // reached only by searching down from the root.
    viewport->addAndMakeVisible(knob);
    viewport->AddChild(knob);
    knob->setBounds(5, 5, 20, 20);
    // Repeated because the toolbars and the viewport did not exist when the fixture made its first
    // call.
    mController.InitAfterAllGUILoaded(mShared);
    mController.LoadTutoFromPath(mPath.string());

    const auto zone = [](juce::Rectangle<int> inRect, const std::string& inParent = {})
    {
        // Sets both rectangles alike, so position and scaled position agree and the expected
        // offsets can be worked out directly from the numbers given.
        Tutorials::TutoZone z;
        z.mRect = z.mScaledRect = inRect;
        z.mParent = inParent;
        return z;
    };
    mZones.SetZones({zone({10, 20, 50, 30}), zone({10, 560, 50, 40}), zone({10, 200, 50, 50}),
                     zone({10, 100, 50, 50}, "Knob Inside"), zone({10, 545, 50, 70})});
    mController.UpdateZoneAnchors();
    struct Expected
    {
        SmartComponent* mParent;
        // The zone's top minus the component's top, both measured in the root: 560 - 550 = 10 for
        // the bottom toolbar, 200 - 60 = 140 for the viewport. The knob sits at 60 + 5 = 65, which
        // gives 100 - 65 = 35.
        int32_t mOffset;
    };
    // Near the top: the toolbar; low and short: the bottom toolbar; too tall for it: the
    // viewport; a named parent is found below the root.
    const Expected expected[] = {
        {toolbar, 20}, {bottom, 10}, {viewport, 140}, {knob, 35}, {viewport, 485}};
    // Looks at the step and not at the overlay: UpdateZoneAnchors must also have stored the zones
    // in the current step.
    const auto& zones = mController.GetCurrentStep()->mZones;
    ASSERT_EQ(zones.size(), 5u);
    for (size_t i = 0; i < zones.size(); ++i)
    {
        EXPECT_EQ(zones[i].mParentComponent, expected[i].mParent) << i;
        EXPECT_EQ(zones[i].mOffsetY, expected[i].mOffset) << i;
    }

    // Only zones that got a component and have no parent name are rewritten in the text.
    std::string text =
        R"(<a/><zone x="1" y="1" w="1" h="1"/><zone x="2" y="2" w="2" h="2" id="9"/>)"
        R"(<zone x="3" y="3" w="3" h="3"/>)";
    // Zones and elements are matched by order. The first zone has a parent name, so the first
    // element stays although a component is set below; the third element has no zone to go with
    // it.
    mZones.SetZones({zone({10, 20, 50, 30}, "Named"), zone({10, 20, 50, 30})});
    mZones.GetZones()[0].mParentComponent = toolbar;
    mZones.GetZones()[1].mParentComponent = toolbar;
    mZones.GetZones()[1].mId = "4";
    mZones.GetZones()[1].mOffsetY = 7;
    mController.RewriteZoneElements(text, 3);
    // The second element is replaced as a whole: its old id 9 gives way to 4, and the parent is
    // written under the component's own name.
    EXPECT_EQ(text, R"(<a/><zone x="1" y="1" w="1" h="1"/><zone x="10" y="20" w="50" h="30" )"
                    R"(id="4" parent="Toolbar_Container" offset-y="7" />)"
                    R"(<zone x="3" y="3" w="3" h="3"/>)");

    // An id read from "a&quot;b&lt;" is written back escaped: the element stays well formed.
    text = R"(<zone x="1" y="1" w="1" h="1"/>)";
    mZones.SetZones({zone({1, 2, 3, 4})});
    // Without a component the element would be left alone and the escaping would not be reached.
    mZones.GetZones()[0].mParentComponent = toolbar;
    mZones.GetZones()[0].mId = "a\"b<";
    mController.RewriteZoneElements(text, 0);
    EXPECT_EQ(text, R"(<zone x="1" y="2" w="3" h="4" id="a&quot;b&lt;" parent="Toolbar_Container" offset-y="0" />)");
}

} // namespace
} // namespace Talvesk::JuceTalveskLib::TutoEditor

namespace Talvesk::JuceTalveskLib::TutoEditor
{
namespace
{
// The sound written to a temporary preset file, as the preset manager would.
class PresetWritingController : public TutoEditorController
{
public:
    using TutoEditorController::TutoEditorController;
    // The path the override below hands back. Left empty, it stands for a sound that could not be
    // written.
    std::string mWritten;

protected:
    std::string WriteCurrentPresetToTmpFile() override { return mWritten; }
};

TEST_F(TutoEditorControllerTest, StepsMoveUpAndDownInTheListAndTheFile)
{
    EXPECT_FALSE(mController.MoveCurrentStep(true)) << "nothing open";
    mController.LoadTutoFromPath(mPath.string());
    // Remembered so that the refused move can be shown to notify nobody and the successful one to
    // notify at least once.
    const int changes = mChanges;
    EXPECT_FALSE(mController.MoveCurrentStep(true)) << "the first step";
    EXPECT_EQ(mChanges, changes) << "nobody told";
    EXPECT_TRUE(mController.MoveCurrentStep(false));
    // Moving swaps the places but not the numbers, so after this the list is no longer in order of
    // number.
    EXPECT_EQ(Titles(mController), (std::vector<std::string>{"Three#2", "One#0"}));
    EXPECT_GT(mChanges, changes);
    // One is last in the list although the unread Two still follows it in the file; the list
    // decides.
    EXPECT_FALSE(mController.MoveCurrentStep(false)) << "the last step";
    ASSERT_TRUE(mController.SaveTuto());
    // The passed step's element goes right before the moved one's; the unread step's stays.
    EXPECT_EQ(FileTitles(), (std::vector<std::string>{"Three", "One", "Two"}));
    EXPECT_TRUE(mController.MoveCurrentStep(true));
    ASSERT_TRUE(mController.SaveTuto());
    // Moving up brings One's element back in front of Three's. Two remains last, so the original
    // order of the file is not restored.
    EXPECT_EQ(FileTitles(), (std::vector<std::string>{"One", "Three", "Two"}));
}

TEST_F(TutoEditorControllerTest, TheCurrentSoundBecomesTheStepsPreloadedPreset)
{
    mPresets.SetPresetsRootFolder((mDir.Path() / "presets").string());
    PresetWritingController rooted{mPresets, nullptr, &mZones, mShared, false};
    // The product's folder of the presets root exists; its "Tutorials" is made when needed.
    std::filesystem::create_directories(
        std::filesystem::path(rooted.GetTutoPresetsFolder()).parent_path());
    // This controller has a tutorial of its own; the fixture's controller stays without one.
    rooted.LoadTutoFromPath(mPath.string());
    ::Talvesk::Test::LogCapture log;
    EXPECT_FALSE(rooted.SavePreloadedPreset()) << "nothing written";
    EXPECT_FALSE(log.Matching("[SavePreloadedPreset] the current preset was not written").empty());
    // A failed write must not leave the step with a reference to a preset that does not exist.
    EXPECT_EQ(rooted.GetCurrentStep()->mPreset, "");

    rooted.SelectStep(2);
    rooted.mWritten = mDir.WriteFile("tmp/current.preset", "sound").string();
    ASSERT_TRUE(rooted.SavePreloadedPreset());
    // The second step of the list (the unread one left out): "Intro_Step2", no extension.
    const std::filesystem::path target =
        std::filesystem::path(rooted.GetTutoPresetsFolder()) / "Intro_Step2";
    EXPECT_EQ(Read(target), "sound");
    // The temporary file is moved to its new place, so nothing is left behind under the old path.
    EXPECT_FALSE(std::filesystem::exists(rooted.mWritten));
    const std::string preset = rooted.GetCurrentStep()->mPreset;
    // The step stores a path with backslashes that starts below the presets root. Just its
    // beginning and its end are compared, because the product's folder stands between them.
    EXPECT_EQ(preset.substr(0, 1), "\\");
    EXPECT_EQ(preset.substr(preset.size() - std::string("\\Tutorials\\Intro_Step2").size()),
              "\\Tutorials\\Intro_Step2");
    ASSERT_TRUE(rooted.SaveTuto());
    EXPECT_NE(Read(mPath).find("preset=\"" + preset + "\""), std::string::npos) << Read(mPath);

    // Again: the earlier file is replaced.
    rooted.mWritten = mDir.WriteFile("tmp/current.preset", "louder").string();
    // The target name depends on the tutorial and the step's place, so a second save for the same
    // step meets the file of the first and has to replace it.
    ASSERT_TRUE(rooted.SavePreloadedPreset());
    EXPECT_EQ(Read(target), "louder");
}

// The preset manager's current state, written to its "tmp" folder and moved under the step.
class StatePresetManager : public ::Talvesk::Test::FakeTutoPresetManager
{
public:
    using IPresetManager::GetCurrentState;
    // Ignores its argument and returns whatever the test has put into mState.
    PresetData GetCurrentState(uint32_t) override { return mState; }
    PresetData mState;
};

TEST_F(TutoEditorControllerTest, ThePresetManagersStateFileBecomesThePreloadedPreset)
{
    StatePresetManager presets;
    presets.SetPresetsRootFolder((mDir.Path() / "presets").string());
    // The plain controller, without the override used in the test before, so the real route from
    // the manager's state to a temporary file is taken.
    TutoEditorController controller{presets, nullptr, &mZones, mShared, false};
    std::filesystem::create_directories(
        std::filesystem::path(controller.GetTutoPresetsFolder()).parent_path());
    controller.LoadTutoFromPath(mPath.string());
    {
        // A state without a name cannot be written: logged, the step unchanged.
        ::Talvesk::Test::LogCapture log;
        EXPECT_FALSE(controller.SavePreloadedPreset());
        EXPECT_FALSE(log.Matching("[SavePreloadedPreset] the current preset was not written").empty());
        EXPECT_EQ(controller.GetCurrentStep()->mPreset, "");
    }
    // The name becomes the name of the temporary file, as the check for "Live Sound" in the tmp
    // folder shows further down.
    presets.mState.mId.mName = "Live Sound";
    presets.mState.mParamValues["Cutoff"] = 0.25f;
    ASSERT_TRUE(controller.SavePreloadedPreset());
    // The first step has number 0 and gets "Step1", and the second entry got "Step2" with number
    // 2. The name thus counts list places from one and does not use the step's number.
    const std::filesystem::path target =
        std::filesystem::path(controller.GetTutoPresetsFolder()) / "Intro_Step1";
    PresetData stored;
    // Reading the file back as a preset shows that its content survived the move, not merely that
    // a file exists.
    ASSERT_TRUE(PresetData::ReadPresetFile(target.string(), stored, 0));
    EXPECT_FLOAT_EQ(stored.mParamValues.at("Cutoff"), 0.25f);
    EXPECT_FALSE(std::filesystem::exists(mDir.Path() / "presets" / "tmp" / "Live Sound"))
        << "moved, not copied";
    const std::string preset = controller.GetCurrentStep()->mPreset;
    // Compares the end of the path. The preset has to be at least as long as that ending, or the
    // start position would wrap around and substr would throw.
    EXPECT_EQ(preset.substr(preset.size() - std::string("\\Tutorials\\Intro_Step1").size()),
              "\\Tutorials\\Intro_Step1");
}

TEST_F(TutoEditorControllerTest, SpellingWarningsNameTheWordAndItsSuggestions)
{
    mController.CheckSpelling("Anything at all");
    EXPECT_TRUE(mController.mSpellWarnings.empty()) << "no dictionary, no check";
    const auto aff = mDir.WriteFile("en.aff", "SET UTF-8\nTRY esianrtolcdugmphbyfvkwz'\n");
    // The first line of the word list gives the number of words that follow, so it has to change
    // when a word is added here.
    const auto dic = mDir.WriteFile("en.dic", "4\nturn\nthe\nknob\ndon't\n");
    mController.SetSpellChecker(SpellChecker::Create(aff.string(), dic.string()));
    ASSERT_TRUE(mController.HasSpellChecker());
    // Three words test the splitting. "Turn" is accepted although the list has it in lower case,
    // "don't" keeps its inner apostrophe, and the quotes around 'turn' are not taken as part of
    // the word.
    mController.CheckSpelling("Turn the knbo, don't 'turn' the knob");
    // Each suggestion is followed by a space, which is why the expected text ends in one.
    EXPECT_EQ(mController.mSpellWarnings, (std::vector<std::string>{"knbo -> knob "}));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::TutoEditor
