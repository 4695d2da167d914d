// The modulation source button, its display and container, and the delayed drag targets: built
// from the GUI description, their timers on a stepped clock, their signals and drop answers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/modulation/DestinationEditor.h"
#include "jucetalvesklib/src/widgets/modulation/ModulationDragDest.h"
#include "jucetalvesklib/src/widgets/modulation/SidechainDropZone.h"
#include "jucetalvesklib/src/widgets/modulation/SourceEditor.h"
#include "jucetalvesklib/src/widgets/modulation/ModulationDragSource.h"
#include "jucetalvesklib/src/widgets/modulation/ModulationDragTarget.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"
#include "testsupport/widgets/ManualClock.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace UI = DeclarativeUI;
namespace T = ::Talvesk::Test;

// A destination editor without rows: it only has to be an owner's popup.
class EmptyDestinationEditor : public DestinationEditorBase
{
public:
    explicit EmptyDestinationEditor(IClock& inClock)
        : DestinationEditorBase(ModulationEditorAttributes{2, 0, 2}, {}, {}, "dests", inClock)
    {
    }
    // Without routes the popup has nothing to list, which leaves its owner, visibility and timers
    // as the things the hover and drag tests look at.
    std::vector<DestRoute> GetRoutes(uint32_t) override { return {}; }
};

// Any dragged modulation source.
class OtherSource : public UI::SmartComponent, public IDragSource
{
public:
    // It is both a component, as JUCE's drag details require, and an IDragSource, which is what
    // the targets look for; the plain components in the tests below lack the second and are
    // refused. Its IsDragPositionIn answers false, yet the targets still signal, so the delayed
    // signal doesn't depend on that answer.
    OtherSource() : SmartComponent("other") {}
    void EndDrag() override {}
    uint8_t GetSourceIndex() const override { return 3; }
    bool IsDragPositionIn(const juce::Component&) const override { return false; }
};

TEST(ModulationDragBuildTest, TheBuilderMakesSourcesDisplaysContainerAndTargets)
{
    juce::ScopedJuceInitialiser_GUI gui;
    // The widget tags have to be registered before a description that uses them is built.
    RegisterWidgets();
    UI::UIBuilderRig rig;
    ASSERT_TRUE(rig.BuildText(UI::Description(UI::Components(
        "<draggable_modulation_container title=\"Sources\" x=\"0\" y=\"0\" w=\"200\" h=\"40\">"
        "<smartcomponent title=\"Row\" x=\"0\" y=\"0\" w=\"200\" h=\"40\">"
        "<modulation_drag_source title=\"Lfo\" source-index=\"2 + 1\" show-display-comp-on-hover=\"true\" "
        "destination-editor-name=\"Nowhere\" x=\"0\" y=\"0\" w=\"40\" h=\"20\">" +
        UI::Box("Lfo Display", "", "modulation_drag_source_display") +
        "</modulation_drag_source></smartcomponent></draggable_modulation_container>" +
        UI::Box("Env", "source-index=\"0\"", "modulation_drag_source") +
        UI::Box("Page", "view=\"smartcomponent\" timer-delay=\"0\"", "modulation-drag-target") +
        UI::Box("Group", "view=\"smartcomponentmousegroup\"", "modulation-drag-target") +
        UI::Box("Tab", "", "modulation-drag-target")))))
        << rig.mBuilder->GetLastError();
    auto* container = dynamic_cast<DraggableModulationContainer*>(rig.Find("Sources"));
    auto* lfo = dynamic_cast<ModulationDragSource*>(rig.Find("Lfo"));
    auto* env = dynamic_cast<ModulationDragSource*>(rig.Find("Env"));
    ASSERT_NE(container, nullptr);
    ASSERT_NE(lfo, nullptr);
    ASSERT_NE(env, nullptr);
    // The attribute is an expression: "2 + 1" is evaluated to 3.
    EXPECT_EQ(lfo->GetSourceIndex(), 3);
    EXPECT_TRUE(lfo->GetDragAttributes().mShowDisplayOnHover);
    EXPECT_FALSE(env->GetDragAttributes().mShowDisplayOnHover);
    // The container runs the drags of the buttons below it, at any depth, and only of those.
    EXPECT_EQ(lfo->GetContainer(), container);
    // Env stands beside the container in the description and not below it, so no container is
    // linked to it.
    EXPECT_EQ(env->GetContainer(), nullptr);
    // The display knows its button and waits hidden.
    ASSERT_NE(lfo->GetDisplay(), nullptr);
    EXPECT_EQ(lfo->GetDisplay(), rig.Find("Lfo Display"));
    EXPECT_EQ(lfo->GetDisplay()->GetButton(), lfo);
    EXPECT_FALSE(lfo->GetDisplay()->isVisible());
    EXPECT_EQ(lfo->GetDisplay()->GetSourceIndex(), 3);
    // A name that is no destination editor links none.
    EXPECT_EQ(lfo->GetDestinationEditor(), nullptr);

    // The view attribute selects the base class of the target, and without it the target is a
    // Button. Each cast names the exact template instance, so a wrong choice gives null and stops
    // the test at the checks below.
    auto* page = dynamic_cast<ModulationDragTargetT<UI::SmartComponent>*>(rig.Find("Page"));
    auto* group = dynamic_cast<ModulationDragTargetT<UI::SmartComponentMouseGroup>*>(rig.Find("Group"));
    auto* tab = dynamic_cast<ModulationDragTargetT<Button>*>(rig.Find("Tab"));
    ASSERT_NE(page, nullptr);
    ASSERT_NE(group, nullptr);
    ASSERT_NE(tab, nullptr);
    // An explicit 0 is kept as a real delay and isn't mistaken for a missing attribute, which
    // gives 300.
    EXPECT_EQ(page->GetDelay(), 0);
    EXPECT_EQ(group->GetDelay(), 300);
}

TEST(ModulationDragBuildTest, TheBuilderGivesASourceEditorItsSidechainZones)
{
    juce::ScopedJuceInitialiser_GUI gui;
    RegisterWidgets();
    UI::UIBuilderRig rig;
    rig.mGenerator.mParams[100] = {"amt", {}, 0, 0.5f};
    rig.mGenerator.mParams[200] = {"scsrc", {"none", "a", "b"}, 0, 0.0f};
    rig.mGenerator.mParams[300] = {"scamt", {}, 0, 0.5f};
    std::string knobs;
    // The titles are made of the editor's title and a number counted from 1, one amount knob and
    // one sidechain knob for each of the two numbers.
    for (const char* j : {"1", "2"})
        knobs += UI::Box(std::string("Pop Amount ") + j, "param=\"amt\"", "softknob") +
                 UI::Box(std::string("Pop Sidechain ") + j, "param=\"scamt\"", "softknob");
    ASSERT_TRUE(rig.BuildText(UI::Description(UI::Components(
        "<source-editor-with-matrix title=\"Pop\" nb-src=\"2\" nb-dest=\"2\" src-colors=\"FFFF0000,FF00FF00\" "
        "x=\"0\" y=\"0\" w=\"200\" h=\"200\">"
        "<multiple_params title=\"first-amount\" param=\"amt\"/>"
        "<multiple_params title=\"first-sidechain\" param=\"scsrc\"/>"
        "<multiple_params title=\"first-sidechain-amount\" param=\"scamt\"/>"
        "<smartcomponent title=\"Pop Background\" x=\"0\" y=\"0\" w=\"200\" h=\"200\">" +
        knobs + "</smartcomponent></source-editor-with-matrix>" +
        UI::Box("Cutoff", "dest-index=\"1\" source-editor-name=\"Pop\"", "modulation_drag_dest")))))
        << rig.mBuilder->GetLastError();
    auto* editor = dynamic_cast<SourceEditorWithMatrix*>(rig.Find("Pop"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetAmountKnobs().size(), 2u);
    // The set is complete here because the description holds the sidechain parameters as well as a
    // sidechain knob for each amount knob.
    EXPECT_TRUE(editor->IsSidechainSetComplete());
    ASSERT_EQ(editor->GetDropZones().size(), 2u);
    // The description contains no drop zones; the editor makes them itself. Index 1 carries number
    // 2, as the names count from 1. The zone is placed in the background component that holds the
    // knobs, not directly in the editor.
    EXPECT_EQ(editor->GetDropZones()[1]->getName(), "PopDrop Amount 2");
    EXPECT_EQ(editor->GetDropZones()[1]->getParentComponent(), rig.Find("Pop Background"));
    auto* dest = dynamic_cast<ModulationDragDestComponent*>(rig.Find("Cutoff"));
    ASSERT_NE(dest, nullptr);
    // The link is made by title: source-editor-name "Pop" finds the editor built from the same
    // description.
    EXPECT_EQ(dest->GetSourceEditor(), editor);
}

TEST(ModulationDragBuildTest, CreationErrorsNameTheRule)
{
    juce::ScopedJuceInitialiser_GUI gui;
    RegisterWidgets();
    // The index 256 is the first value that doesn't fit the uint8_t returned by GetSourceIndex,
    // where it would wrap to 0. In the case with two displays the second one sits inside a nested
    // component, so the search for displays goes deeper than the direct children.
    const struct
    {
        std::string mComponents;
        std::string mError;
    } cases[] = {
        {UI::Box("Src", "", "modulation_drag_source"), "Src: Attribute (source-index) required not defined"},
        {UI::Box("Src", "source-index=\"256\"", "modulation_drag_source"),
         "Src: attribute source-index too big: 256 (max 255)"},
        {"<modulation_drag_source title=\"Src\" source-index=\"1\" x=\"0\" y=\"0\" w=\"20\" h=\"20\">" +
             UI::Box("A", "", "modulation_drag_source_display") +
             "<smartcomponent title=\"Inner\" x=\"0\" y=\"0\" w=\"20\" h=\"20\">" +
             UI::Box("B", "", "modulation_drag_source_display") + "</smartcomponent></modulation_drag_source>",
         "[ModulationDragSource] Several ModulationDragSourceDisplay have been defined inside the dragsource. There "
         "must be only one"},
        {UI::Box("Knob", "view=\"knob\"", "modulation-drag-target"),
         "[ModulationDragTarget] Unsupported view: knob. You might need to implement it in ModulationDragTarget file "
         "first."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mComponents);
        // A new rig for each case keeps the error text of one build out of the next one's check.
        // The expected text is searched for within the error, so the builder may put words around
        // it.
        UI::UIBuilderRig rig;
        rig.BuildText(UI::Description(UI::Components(c.mComponents)));
        EXPECT_NE(rig.mBuilder->GetLastError().find(c.mError), std::string::npos) << rig.mBuilder->GetLastError();
    }
}

// A source button of index 2 in a 300 x 100 parent, with its display, beside a destination
// editor on the stepped clock.
class ModulationDragSourceTest : public ::testing::Test
{
protected:
    // The order of these steps follows what each one looks up: the display must be a child before
    // UpdateAfterChildrenLoading searches for it, and the editor must be in the component map
    // under "dests" before InitAfterAllGUILoaded resolves that name. Display and editor are added
    // with addChildComponent, so they start hidden.
    ModulationDragSourceTest()
    {
        mParent.setBounds(0, 0, 300, 100);
        mParent.addAndMakeVisible(mSource);
        mSource.setBounds(100, 40, 40, 20);
        mSource.addChildComponent(mDisplay);
        mSource.UpdateAfterChildrenLoading();
        mParent.addChildComponent(mEditor);
        mShared.mComponents["dests"] = &mEditor;
        mSource.InitAfterAllGUILoaded(mShared);
        for (const char* name : {"IsDragging", "StartDragging", "StopDragging", "IsDraggedOverByASource"})
        {
            // Watch needs the signal's exact signature, and IsDragging is the one of the four that
            // carries a value.
            const bool watched = std::string(name) == "IsDragging" ? mProbe.Watch<void(int)>(mSource, name)
                                                                   : mProbe.Watch<void()>(mSource, name);
            EXPECT_TRUE(watched) << name;
        }
    }
    // Takes the components apart while all of them are still alive, before the members are
    // destroyed one after another.
    ~ModulationDragSourceTest() override
    {
        mSource.removeAllChildren();
        mParent.removeAllChildren();
    }
    // It is static because it supplies the argument for a member's initialiser and so must not
    // depend on a fixture that is only partly built.
    static ModulationDragSource::Attributes Attributes()
    {
        ModulationDragSource::Attributes attributes;
        attributes.mSourceIndex = 2;
        attributes.mDestinationEditorName = "dests";
        attributes.mShowDisplayOnHover = true;
        return attributes;
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    // The clock comes before the source and the editor, which are given it when they are
    // constructed. The probe and the mouse follow the source they work on and are therefore gone
    // before it.
    T::ManualClock mClock;
    UI::SShared mShared;
    UI::SmartComponent mParent{"parent"};
    ModulationDragSource mSource{"lfo", Attributes(), mClock};
    ModulationDragSourceDisplay mDisplay{"lfo display"};
    EmptyDestinationEditor mEditor{mClock};
    T::SignalProbe mProbe;
    T::MouseSynth mMouse{mSource};
};

TEST_F(ModulationDragSourceTest, ADragStartsAfterOneHundredFiftyMillisecondsOfDragging)
{
    ASSERT_EQ(mSource.GetDestinationEditor(), &mEditor);
    ASSERT_EQ(mSource.GetDisplay(), &mDisplay);
    // Shorter than 150 ms, ended by the release: no drag.
    mMouse.Down({5, 5});
    mMouse.Drag({8, 5});
    mClock.Step(149.0);
    mMouse.Up({8, 5});
    // Steps past the 150 ms mark, so a start timer that survived the release would fire here and
    // be noticed.
    mClock.Step(100.0);
    EXPECT_FALSE(mSource.IsDragging());
    // A release reports the end of dragging even when no drag had begun, so a listener must accept
    // StopDragging without an earlier StartDragging.
    EXPECT_EQ(mProbe.Events(), (std::vector<std::string>{"IsDragging(0)", "StopDragging"}));
    mProbe.Clear();

    // Held: the drag starts 150 ms after the first drag event, not after the later ones.
    mEditor.setVisible(true);
    mDisplay.setVisible(true);
    mMouse.Down({5, 5});
    mMouse.Drag({8, 5});
    mClock.Step(100.0);
    mMouse.Drag({9, 5});
    // 100 + 50 = 150 ms since the first drag event but just 50 ms since the second, so a timer
    // restarted by each event would not have fired yet.
    mClock.Step(50.0);
    EXPECT_TRUE(mSource.IsDragging());
    EXPECT_EQ(mProbe.Events(), (std::vector<std::string>{"IsDragging(1)", "StartDragging"}));
    EXPECT_FALSE(mEditor.isVisible());
    EXPECT_FALSE(mDisplay.isVisible());
    EXPECT_EQ(mSource.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::DraggingHandCursor));
    mProbe.Clear();

    // While dragging, each drag event is the position the targets ask about: inside means
    // 0 <= x < width and 0 <= y < height of the target.
    UI::SmartComponent target("target");
    mParent.addAndMakeVisible(target);
    // Positions are given relative to the source at (100, 40), and the target starts at (150, 40),
    // so 50 is subtracted from x. (50, 0) becomes (0, 0), the first pixel inside; (79, 19) becomes
    // (29, 19), the last one. (80, 10) and (60, 20) become (30, 10) and (10, 20), each just past
    // an edge, and (49, 5) becomes (-1, 5).
    target.setBounds(150, 40, 30, 20);
    const struct
    {
        juce::Point<float> mAt;
        bool mInside;
    } positions[] = {{{50, 0}, true}, {{79, 19}, true}, {{80, 10}, false}, {{60, 20}, false}, {{49, 5}, false}};
    for (const auto& p : positions)
    {
        mMouse.Drag(p.mAt);
        EXPECT_EQ(mSource.IsDragPositionIn(target), p.mInside) << p.mAt.toString();
        // The display answers for its button.
        EXPECT_EQ(mDisplay.IsDragPositionIn(target), p.mInside) << p.mAt.toString();
    }
    // This release is at (10, 5) within the target, yet the answer turns false afterwards: a
    // position counts only while the drag lasts.
    mMouse.Up({60, 5});
    EXPECT_FALSE(mSource.IsDragging());
    EXPECT_FALSE(mSource.IsDragPositionIn(target));
    EXPECT_EQ(mProbe.Events(), (std::vector<std::string>{"IsDragging(0)", "StopDragging"}));
    mParent.removeChildComponent(&target);
}

TEST_F(ModulationDragSourceTest, HoverOpensTheDestinationEditorAndShowsTheDisplay)
{
    // Entering makes the button the popup's owner at once, but the popup itself waits for its show
    // timer. The display appears without a delay because mShowDisplayOnHover is set in the
    // fixture.
    mMouse.Enter();
    EXPECT_EQ(mEditor.GetOwner(), &mSource);
    EXPECT_EQ(mEditor.GetOwnerIndex(), 2);
    // The owner's rectangle in the popup's parent.
    EXPECT_EQ(mEditor.GetOwnerRect(), juce::Rectangle<int>(100, 40, 40, 20));
    EXPECT_TRUE(mEditor.IsTimerRunning(IModulationEditor::kShowTimer));
    EXPECT_TRUE(mDisplay.isVisible());
    mMouse.Exit();
    // Leaving stops the show timer before it has fired and starts the hide timer, so a short pass
    // over the button never opens the popup.
    EXPECT_FALSE(mEditor.IsTimerRunning(IModulationEditor::kShowTimer));
    EXPECT_TRUE(mEditor.IsTimerRunning(IModulationEditor::kHideTimer));
    EXPECT_FALSE(mDisplay.isVisible());

    // The release shows the display again while the button's group is hovered.
    DraggableModulationContainer container("sources");
    // The fixture's button isn't below a container, so the link that the builder would make is set
    // by hand.
    mSource.SetContainer(&container);
    T::SignalProbe focus;
    ASSERT_TRUE(focus.Watch<void(int)>(container, "FocusedSrc"));
    mSource.OnGroupMouseEnter(mMouse.Make({1, 1}, 0));
    EXPECT_TRUE(mSource.IsHovered());
    EXPECT_EQ(focus.Events(), (std::vector<std::string>{"FocusedSrc(2)"}));
    // A release with the pointer off the button (nothing is under a window-less pointer) ends
    // the drag with no source focused.
    mMouse.Up({1, 1});
    EXPECT_TRUE(mDisplay.isVisible());
    mSource.OnGroupMouseExit(mMouse.Make({-1, -1}, 0));
    EXPECT_FALSE(mSource.IsHovered());
    // The value is the source index, 2 here, and -1 stands for no source. It is sent twice at the
    // end, once by the release and once by leaving the group, so a listener has to cope with the
    // repeat.
    EXPECT_EQ(focus.Events(), (std::vector<std::string>{"FocusedSrc(2)", "FocusedSrc(-1)", "FocusedSrc(-1)"}));
    // The container is local and is destroyed before the fixture's button, which must not keep a
    // pointer to it.
    mSource.SetContainer(nullptr);
}

TEST_F(ModulationDragSourceTest, AnotherSourceHeldOverTheButtonSignalsAfterThreeHundredMilliseconds)
{
    OtherSource other;
    const juce::DragAndDropTarget::SourceDetails drag{juce::var(), &other, {1, 1}};
    UI::SmartComponent plain("plain");
    EXPECT_TRUE(mSource.isInterestedInDragSource(drag));
    EXPECT_FALSE(mSource.isInterestedInDragSource({juce::var(), &plain, {1, 1}}));
    mSource.itemDragEnter(drag);
    // Leaves 1 ms before the delay ends; the 500 ms after the exit show that the timer was
    // cancelled and not merely paused.
    mClock.Step(299.0);
    mSource.itemDragExit(drag);
    mClock.Step(500.0);
    EXPECT_TRUE(mProbe.Events().empty());
    mSource.itemDragEnter(drag);
    mClock.Step(300.0);
    // Another 600 ms with the source still held bring no second signal: the timer fires once for
    // each entry.
    mClock.Step(600.0);
    EXPECT_EQ(mProbe.Events(), (std::vector<std::string>{"IsDraggedOverByASource"}));
}

TEST(ModulationDragTargetTest, TargetsSignalADraggedSourceAfterTheirDelay)
{
    juce::ScopedJuceInitialiser_GUI gui;
    ActionTest::Context context;
    OtherSource other;
    const juce::DragAndDropTarget::SourceDetails drag{juce::var(), &other, {1, 1}};
    // The second number is the time after entry at which the signal is due. The last case sets
    // neither view nor delay and so covers the defaults, a button with 300 ms.
    const struct
    {
        std::string mAttributes;
        double mFirstSignalAt;
    } cases[] = {
        {"view='smartcomponent' timer-delay='0'", 0.0},
        {"view='smartcomponentmousegroup' timer-delay='40'", 40.0},
        {"", 300.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mAttributes);
        T::ManualClock clock;
        std::unique_ptr<UI::SmartComponent> target = ModulationDragTarget::Create(
            context.Node("<modulation-drag-target " + c.mAttributes + "/>"), "target", context.mShared, clock);
        // Create returns the common component type. A cast to a reference throws if the object is
        // no drop target, so the test can't go on with a null pointer.
        auto& dropTarget = dynamic_cast<juce::DragAndDropTarget&>(*target);
        T::SignalProbe probe;
        ASSERT_TRUE(probe.Watch<void()>(*target, "IsDraggedOverByASource"));
        UI::SmartComponent plain("plain");
        EXPECT_FALSE(dropTarget.isInterestedInDragSource({juce::var(), &plain, {1, 1}}));
        ASSERT_TRUE(dropTarget.isInterestedInDragSource(drag));
        // Leaving before the delay: nothing.
        if (c.mFirstSignalAt > 0.0)
        {
            // Runs just for real delays: with 0 there is no moment before the signal, and the step
            // below would be -1.
            dropTarget.itemDragEnter(drag);
            clock.Step(c.mFirstSignalAt - 1.0);
            dropTarget.itemDragExit(drag);
            clock.Step(1000.0);
            EXPECT_TRUE(probe.Events().empty());
        }
        // After the early exit the count starts from zero again, so the whole delay has to pass.
        // For the case with delay 0 this is the first entry, and the signal must be there after a
        // step of 0 ms.
        dropTarget.itemDragEnter(drag);
        clock.Step(c.mFirstSignalAt);
        EXPECT_EQ(probe.Events().size(), 1u);
        // Once per entry, and a drop changes nothing.
        clock.Step(1000.0);
        dropTarget.itemDropped(drag);
        EXPECT_EQ(probe.Events().size(), 1u);
        EXPECT_TRUE(dropTarget.shouldDrawDragImageWhenOver());
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
